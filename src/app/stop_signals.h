#pragma once
// SIGTERM, SIGINT and SIGHUP (a closed terminal) ask the program to close as
// a window close does: the frame loop sees the request before its next
// frame and ends the run in order (scenes saved, an abandoned game paid,
// the summary and the recording's end line written, a replay's temporary
// folder removed). SDL is told to keep its own handlers out, so this holds
// in every mode, with or without a sound device.
//
// The handler only sets a flag (async-signal-safe) and puts the signal's
// default action back, so a second signal of the same kind ends the
// process at once should the close itself hang.
//
// A signal ignored when the program started (nohup) stays ignored.
//
//   StopSignals signals;             // for the length of a run
//   while (!StopSignals::requested()) ...

class StopSignals {
public:
    StopSignals();   // installs the handlers, clears an earlier request
    ~StopSignals();  // puts the handlers found back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool requested();
    static int signalNumber();  // the signal that asked, 0 for none
};
