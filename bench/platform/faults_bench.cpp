// Two figures of the platform layer under faults.
//
// BM_SetWhileLocked: one store set while another process holds the write
// lock: the time the caller (a frame) is held. The set fails and is kept for
// a later retry.
// BM_ManyLargeAnswers: 100 requests at once for answers of almost 8 MiB from
// a server in another process; counters give the most response bytes held
// at once and the process's peak resident memory.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/platform/user_store.h"

namespace {

namespace fs = std::filesystem;

std::string freshDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void BM_SetWhileLocked(benchmark::State& state) {
    const std::string dir = freshDir("glimmora-bench-lock-");
    const std::string path = dir + "/glimmora.sqlite";
    {
        engine::UserStore seed;
        seed.open(path);
        seed.setIntegerForKey("life", 3);
    }
    int ready[2];
    if (pipe(ready) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES ('child', 1);", nullptr, nullptr,
                     nullptr);
        char c = 'r';
        (void)!write(ready[1], &c, 1);
        pause();  // holds the lock until killed
        _exit(0);
    }
    char c;
    (void)!read(ready[0], &c, 1);
    engine::UserStore store;
    store.setReporter([](const std::string&) {});
    store.open(path);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.setIntegerForKey("life", ++i));
    state.counters["unsaved"] = double(store.unsavedCount());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    store.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SetWhileLocked)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ManyLargeAnswers(benchmark::State& state) {
    httplib::Server server;
    const std::string big((8u << 20) - 4096, 'x');
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    server.new_task_queue = [] { return new httplib::ThreadPool(100); };
    const int port = server.bind_to_any_port("127.0.0.1");
    const pid_t child = fork();
    if (child == 0) {
        server.listen_after_bind();
        _exit(0);
    }
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setTimeoutMs(120000);
    client->resetPeakBufferedBytes();
    int ok = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            engine::AutoreleasePool::PoolScope pool;
            engine::HttpRequest* r = engine::HttpRequest::create();
            r->setUrl("http://127.0.0.1:" + std::to_string(port) + "/big");
            r->setResponseCallback(
                [&](engine::HttpClient*, engine::HttpResponse* resp) { ok += resp->isSucceed(); });
            client->send(r);
        }
        while (client->pendingCount() > 0) {
            client->wait(25);
            client->poll();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["answered"] = double(ok) / double(state.iterations());
    state.counters["peak_buffered_MiB"] = double(client->peakBufferedBytes()) / (1 << 20);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
BENCHMARK(BM_ManyLargeAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
