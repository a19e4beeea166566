/*
 * Serves the files below a root folder over HTTP on the loopback address, with latency, throttling
 * and failures that can be switched while it runs. Start binds the port and runs the accept loop
 * on its own thread; every GET goes to Handle, which counts it and copies the options under the
 * mutex, then works from that copy. A changed setting therefore applies to later requests, not to
 * one already under way. All deliberate waits go through Sleep, which Stop wakes, so that slow or
 * stalled requests do not hold up shutdown.
 */
#include "tools/content-server/ContentServer.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace tools {
namespace fs = std::filesystem;

namespace {

// The request path as a file under root, or empty when it would leave root or is no file.
std::optional<fs::path> Resolve(const fs::path& root, const std::string& path) {
    // Backslashes are separators on some platforms, and an embedded NUL would cut the path short
    // in system calls.
    if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return std::nullopt;
    // The leading slash is dropped because joining an absolute path would replace the root.
    // Normalising turns "a/../b" into "b", whereas "../b" keeps its ".." and is refused by the
    // loop below.
    fs::path rel = fs::path(path.substr(1)).lexically_normal();
    for (auto& part : rel)
        if (part == ".." || part == ".") return std::nullopt;
    std::error_code ec;
    // Resolves symbolic links on both sides, so a link inside root that leads elsewhere fails the
    // comparison below.
    fs::path full = fs::weakly_canonical(root / rel, ec);
    fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    // Compares whole path components: with a base of /srv/data, /srv/data2/x does not match,
    // although it would as a string prefix.
    auto [a, b] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (a != base.end() || !fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

}  // namespace

ContentServer::ContentServer(ContentServerOptions options) : mOptions(std::move(options)) {}

// The thread must be joined before the members it uses are destroyed.
ContentServer::~ContentServer() {
    Stop();
}

std::optional<ContentFailure> ContentServer::FailureFromName(const std::string& name) {
    return engine::EnumFromName<ContentFailure>(name);
}

bool ContentServer::Start() {
    mServer = std::make_unique<httplib::Server>();
    // One catch-all route; choosing between the reachability answer, failures and files is left to
    // Handle.
    mServer->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(&req, &res); });
    // The keep-alive timeout also bounds the wait for a connection's first request, so "no
    // keep-alive" is one request per connection, never a zero wait (which drops slow clients).
    if (mOptions.keepAliveSeconds > 0) {
        mServer->set_keep_alive_max_count(100);
        mServer->set_keep_alive_timeout(mOptions.keepAliveSeconds);
    } else {
        mServer->set_keep_alive_max_count(1);
        mServer->set_keep_alive_timeout(5);
    }
    // The library's default adds SO_REUSEPORT, which lets two servers share one port (tests run in
    // parallel processes); keep only SO_REUSEADDR so a port belongs to one server.
    mServer->set_socket_options([](auto sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
    });
    // A port of 0 or less asks the system for a free one. Binding here, before the thread starts,
    // means that the port is known and a failure can be returned when Start ends.
    mPort = mOptions.port > 0 ? (mServer->bind_to_port("127.0.0.1", mOptions.port) ? mOptions.port : -1)
                              : mServer->bind_to_any_port("127.0.0.1");
    if (mPort <= 0) {
        mServer.reset();
        return false;
    }
    mThread = std::thread([this] { mServer->listen_after_bind(); });
    // A stop() before the loop runs would be lost and the join would never return.
    while (!mServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ContentServer::Stop() {
    // Makes repeated calls harmless, such as an explicit Stop followed by the destructor.
    if (!mServer) return;
    {
        // The flag is set under the mutex so that a thread in Sleep cannot check it, miss the
        // notification and then wait anyway.
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    mServer->stop();
    if (mThread.joinable()) mThread.join();
    mServer.reset();
}

std::string ContentServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(mPort);
}

// An empty path asks for the total. Paths are counted as requested, with any prefix still on them.
int ContentServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (path.empty()) return mTotal;
    auto it = mCounts.find(path);
    return it == mCounts.end() ? 0 : it->second;
}

void ContentServer::ResetCounts() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCounts.clear();
    mTotal = 0;
}

void ContentServer::SetFailure(ContentFailure failure, std::string pathPart) {
    std::lock_guard<std::mutex> lock(mMutex);
    mOptions.failure = failure;
    mOptions.failPath = std::move(pathPart);
}

void ContentServer::SetLatency(int ms) {
    std::lock_guard<std::mutex> lock(mMutex);
    mOptions.latencyMs = ms;
}

void ContentServer::SetThrottle(size_t chunkBytes, int chunkDelayMs) {
    // Both values change under one lock, so a request never copies a new chunk size with an old
    // delay.
    std::lock_guard<std::mutex> lock(mMutex);
    mOptions.chunkBytes = chunkBytes;
    mOptions.chunkDelayMs = chunkDelayMs;
}

// Waits, but wakes at once when the server stops; false then.
bool ContentServer::Sleep(int ms) {
    std::unique_lock<std::mutex> lock(mMutex);
    // A negative time means waiting until the server stops, which is how a stall is made.
    if (ms < 0) {
        mWake.wait(lock, [this] { return mStopping.load(); });
        return false;
    }
    // wait_for returns the predicate's value, true when stopping, hence the negation. With 0 ms it
    // returns at once.
    return !mWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mStopping.load(); });
}

// The pointers must be the httplib request and response that Start's route passes in; the casts
// cannot check this.
void ContentServer::Handle(const void* request, void* response) {
    auto& req = *static_cast<const httplib::Request*>(request);
    auto& res = *static_cast<httplib::Response*>(response);
    ContentServerOptions o;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Counted before any delay or failure, so refused and stalled requests show up in the
        // counts too.
        ++mCounts[req.path];
        ++mTotal;
        o = mOptions;
    }
    if (o.latencyMs > 0 && !Sleep(o.latencyMs)) return;
    // An empty failPath makes every request fail; otherwise it may match anywhere in the path.
    bool failing = o.failure != ContentFailure::None &&
                   (o.failPath.empty() || req.path.find(o.failPath) != std::string::npos);
    if (failing && o.failure == ContentFailure::Refuse) {
        res.status = 503;
        res.set_content("refused\n", "text/plain");
        return;
    }
    if (failing && o.failure == ContentFailure::Stall) {
        Sleep(-1);
        res.status = 503;
        return;
    }
    // Comes after the refuse and stall cases, so those affect this path as well, but before the
    // prefix is handled, so it is asked for without one.
    if (req.path == "/reachability") {
        res.set_content("ok\n", "text/plain");
        return;
    }
    std::string path = req.path;
    if (!o.prefix.empty()) {
        // With prefix "/cdn", "/cdn/a" becomes "/a". Both "/cdnx/a" and "/cdn" alone give an empty
        // path, which Resolve refuses, so the answer is 404.
        bool under = path.size() > o.prefix.size() && path.compare(0, o.prefix.size(), o.prefix) == 0 &&
                     path[o.prefix.size()] == '/';
        path = under ? path.substr(o.prefix.size()) : std::string();
    }
    auto file = Resolve(fs::path(o.root), path);
    if (!file) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    auto body =
        std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (failing && o.failure == ContentFailure::WrongBytes)
        for (size_t i = 0; i < body->size(); i += 7) (*body)[i] = char((*body)[i] ^ 0x5a);
    if (o.chunkBytes == 0 || req.method == "HEAD") {
        res.set_content(*body, "application/octet-stream");
        return;
    }
    // The provider runs after Handle has returned, so it holds its own reference to the body. It
    // is called with a growing offset: 10 bytes in chunks of 4 go out as 4, 4 and 2. Returning
    // false, after a failed write or when the server stops, ends the transfer early.
    res.set_content_provider(body->size(), "application/octet-stream",
                             [this, body, o](size_t offset, size_t length, httplib::DataSink& sink) {
                                 size_t n = std::min({length, o.chunkBytes, body->size() - offset});
                                 if (!sink.write(body->data() + offset, n)) return false;
                                 return Sleep(o.chunkDelayMs);
                             });
}

}  // namespace tools
