#pragma once
// The picture downloads' decoder and the off-screen sprites' reloader each
// run one worker thread, owned by its singleton. The worker reads the files'
// root and posts to the main-thread queue, statics that go when the process
// ends, so the program stops both before it returns from main.

namespace host {

// Main thread: stops and joins both workers, then runs what they posted so
// their pictures and requests are released on the main thread as usual.
// Either starts again on its next job.
void stopPictureWorkers();

}  // namespace host
