// glimmora-content: draws, writes and synthesises the whole content tree.
//   glimmora-content [--out DIR] [--stamp FILE] [--manifest FILE] [--threads N]
//                    [--contact-sheet FILE [--only TEXT]]
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "canvas.h"
#include "contact_sheet.h"
#include "job.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

// Writes only when the bytes differ, so unchanged files keep their times.
bool writeIfChanged(const fs::path& path, const std::string& bytes) {
    // The error_code overloads never throw. If the size can't be read, file_size returns the
    // largest uintmax_t, which matches no buffer, so control falls through to the write. Comparing
    // sizes first avoids reading a file that must differ anyway.
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (s.str() == bytes) return true;
    }
    // The error is dropped here because a missing directory makes the open below fail, and the
    // returned stream state then reports it.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The order in which jobs are added is the order of the manifest lines, whichever thread finishes
// first.
std::vector<Job> buildJobs() {
    std::vector<Job> jobs;
    for (TexturePlan& t : allTextures()) {
        // The plan is captured by value, since the job runs long after this loop variable is gone.
        jobs.push_back({t.path, [t] {
                            cairo_surface_t* s = renderTexture(t);
                            std::string png = encodePng(s);
                            cairo_surface_destroy(s);
                            return std::vector<OutputFile>{{t.path, png}};
                        }});
    }
    addParticleJobs(jobs);
    addSkeletonJobs(jobs);
    addSoundJobs(jobs);
    addMusicJobs(jobs);
    addFontJobs(jobs);
    return jobs;
}

// Returns the exit code for a bad command line, so main can return the call itself; --help
// discards it and exits with 0.
int usage() {
    std::fprintf(stderr,
                 "usage: glimmora-content [--out DIR] [--stamp FILE] [--manifest FILE] [--threads N]\n"
                 "                        [--contact-sheet FILE [--only TEXT]]\n"
                 "  --out DIR             content root to write (default ./content)\n"
                 "  --stamp FILE          touched after a successful run (for the build)\n"
                 "  --manifest FILE       every file written, one a line (for the build)\n"
                 "  --contact-sheet FILE  draw every texture with its name on one PNG and exit\n"
                 "  --only TEXT           with --contact-sheet: only textures whose path contains TEXT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir = "content";
    std::string stamp, manifest, sheet, only;
    // hardware_concurrency may return 0 when the count is unknown, and a pool of no threads would
    // run no jobs.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        // Takes the next argument and moves i past it. It is called only after an option name has
        // matched. When the value is missing it gives nullptr, so that branch fails, no later one
        // matches, and the run ends in usage().
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--out") && (v = value()))
            outDir = v;
        else if (!std::strcmp(argv[i], "--stamp") && (v = value()))
            stamp = v;
        else if (!std::strcmp(argv[i], "--manifest") && (v = value()))
            manifest = v;
        else if (!std::strcmp(argv[i], "--contact-sheet") && (v = value()))
            sheet = v;
        else if (!std::strcmp(argv[i], "--only") && (v = value()))
            only = v;
        else if (!std::strcmp(argv[i], "--threads") && (v = value()))
            threads = std::max(1, std::atoi(v));
        else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return usage(), 0;
        else
            return usage();
    }
    // The sheet replaces the normal run: no job is built and neither manifest nor stamp is
    // written. --only is a case-sensitive substring test on the path.
    if (!sheet.empty()) {
        std::vector<TexturePlan> textures;
        for (TexturePlan& t : allTextures())
            if (only.empty() || t.path.find(only) != std::string::npos) textures.push_back(t);
        return writeContactSheet(textures, sheet) ? 0 : 1;
    }

    std::vector<Job> jobs = buildJobs();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex logMutex;
    std::vector<std::vector<std::string>> written(jobs.size());  // per job, so the manifest keeps job order
    auto worker = [&] {
        // The atomic increment hands each index to one worker. With 3 jobs and 2 threads, 0, 1 and
        // 2 are claimed once each, then 3 and 4 end the two loops.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                for (const OutputFile& f : jobs[i].run()) {
                    // Each worker writes only to the slot of the job it claimed, and the outer
                    // vector never grows, so this needs no lock.
                    written[i].push_back(f.path);
                    if (!writeIfChanged(outDir / f.path, f.bytes)) {
                        std::lock_guard<std::mutex> lock(logMutex);
                        std::fprintf(stderr, "glimmora-content: cannot write %s\n",
                                     (outDir / f.path).c_str());
                        failed = true;
                    }
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread function would terminate the process. Caught here,
                // it costs only this job, and the worker goes on to the next.
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "glimmora-content: %s: %s\n", jobs[i].name.c_str(), e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // The workers use main's locals by reference, so all must finish before written is read or
    // main returns.
    for (auto& t : pool) t.join();
    if (failed) return 1;
    // Reached only when every job succeeded. Paths are relative to the output directory and
    // include files left untouched because their bytes matched.
    if (!manifest.empty()) {
        std::ofstream out(manifest, std::ios::trunc);
        for (const auto& files : written)
            for (const std::string& path : files) out << path << "\n";
        if (!out) {
            std::fprintf(stderr, "glimmora-content: cannot write %s\n", manifest.c_str());
            return 1;
        }
    }
    // Written last, and rewritten even if no output changed, so its time marks the latest full
    // success.
    if (!stamp.empty()) {
        std::ofstream(stamp, std::ios::trunc) << jobs.size() << " jobs\n";
    }
    return 0;
}
