// Process start to the main home screen, headless: the built dorvan is started (fork and exec) over
// a data folder whose settings accept the consent panel and end the run on the frame the main home
// screen is first shown (dev.exit_at_main_home); the time is from the fork to the line dorvan
// writes on that frame. The first start (the consent panel) runs once untimed; each timed run is a
// later start. Budget 30 ms.
// The data folder is on /dev/shm where there is one, so the preference store's fsyncs cost what
// a quiet disk costs; the content server setting names a closed local port (requests are refused).
// Counters: shared libraries at exec and at the main home screen (curl's, opened on a worker by
// the first request, come between), frames run, the time dorvan spent in main, and the time to the
// process's exit (which waits for curl's load where it has not ended yet).
// Run on two cores, as a phone has: taskset -c 2,3 build/default/bench/bench_startup
// (DT_DORVAN=<path> times another build of dorvan).
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The dorvan beside this bench, or the one DT_DORVAN names (another build to compare).
std::string Dorvan() {
    if (const char* other = std::getenv("DT_DORVAN"); other && *other) return other;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "dorvan").string();
}

// A local port nothing listens on: bound, read and closed again.
int ClosedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 9;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) ::close(s);
    return port;
}

std::string DataFolder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("dt-bench-startup-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json")
        << "{\"dev.headless_accepts_consent\": true, \"dev.exit_at_main_home\": true, "
           "\"content.server\": \"http://127.0.0.1:"
        << ClosedPort() << "\"}\n";
    return dir.string();
}

struct Run {
    bool ok = false;
    std::string output;
    double toMainHome = 0, toExit = 0;  // seconds from the fork
};

constexpr const char* kMainHomeLine = "main home after";

// dorvan --headless --data-dir dir, its stdout and stderr read through a pipe until it exits.
Run Start(const std::string& dorvan, const std::string& dir) {
    Run run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(dorvan.c_str(), dorvan.c_str(), "--headless", "--data-dir", dir.c_str(), "--frames", "20000",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
        run.output.append(buf, size_t(n));
        if (run.toMainHome == 0 && run.output.find(kMainHomeLine) != std::string::npos)
            run.toMainHome = since();
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.toExit = since();
    run.ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct MainHomeLine {
    double frames = 0, msInMain = 0, librariesAtStart = 0, librariesNow = 0;
};

std::optional<MainHomeLine> ReadLine(const std::string& output) {
    static const std::regex line(
        R"(main home after (\d+) frames, ([0-9.]+) ms in main, (\d+) shared libraries at start, (\d+) now)");
    std::smatch m;
    if (!std::regex_search(output, m, line)) return std::nullopt;
    return MainHomeLine{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

void BM_StartToMainHomeHeadless(benchmark::State& state) {
    const std::string dorvan = Dorvan();
    if (!fs::exists(dorvan)) {
        state.SkipWithError(("no " + dorvan + "; build the dorvan target").c_str());
        return;
    }
    const std::string dir = DataFolder();
    if (!ReadLine(Start(dorvan, dir).output)) {  // the first start: consent accepted, untimed
        state.SkipWithError("dorvan did not reach the main home screen");
        return;
    }
    MainHomeLine last;
    double toExit = 0;
    for (auto _ : state) {
        Run run = Start(dorvan, dir);
        auto line = ReadLine(run.output);
        if (!run.ok || !line) {
            state.SkipWithError("dorvan did not reach the main home screen");
            break;
        }
        state.SetIterationTime(run.toMainHome);
        last = *line;
        toExit += run.toExit;
    }
    state.counters["budget_ms"] = 30;
    state.counters["libraries_at_start"] = last.librariesAtStart;
    state.counters["libraries_at_main_home"] = last.librariesNow;
    state.counters["frames"] = last.frames;
    state.counters["ms_in_main"] = last.msInMain;
    state.counters["ms_to_exit"] = state.iterations() ? 1000 * toExit / double(state.iterations()) : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToMainHomeHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
