// ContentServer: serves a folder over HTTP on the loopback address only (GET and HEAD, with
// Content-Length), for the game's downloadable content on one machine and for tests. Tests can
// add latency, slow the transfer down and inject failures; every request is counted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/EnumName.h"

namespace httplib {
class Server;
}

namespace tools {

enum class ContentFailure { None, Refuse, WrongBytes, Stall };
ENGINE_ENUM(ContentFailure, "none", "refuse", "wrong-bytes", "stall")

struct ContentServerOptions {
    std::string root;
    int port = 0;  // 0: any free port
    int latencyMs = 0;
    ContentFailure failure = ContentFailure::None;
    std::string failPath;   // failures apply to paths containing this (empty: every path)
    size_t chunkBytes = 0;  // > 0: send the body in chunks of this size ...
    int chunkDelayMs = 0;   // ... with this pause after each
    std::string prefix;  // URL path the folder is mounted at ("/dt3d-live/v_1_0_5/AssetBundles"); empty: "/"
    int keepAliveSeconds = 5;  // 0: close every connection after its reply (tests stop faster)
};

class ContentServer {
public:
    explicit ContentServer(ContentServerOptions options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own. False when the port cannot be bound.
    bool Start();
    void Stop();
    int port() const { return mPort; }
    std::string BaseUrl() const;

    // Requests that reached the server, for one path or all of them (empty).
    int RequestCount(const std::string& path = "") const;
    void ResetCounts();
    void SetFailure(ContentFailure failure, std::string pathPart = "");
    void SetLatency(int ms);
    void SetThrottle(size_t chunkBytes, int chunkDelayMs);

    static std::optional<ContentFailure> FailureFromName(const std::string& name);

private:
    void Handle(const void* request, void* response);
    bool Sleep(int ms);

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    ContentServerOptions mOptions;
    std::map<std::string, int> mCounts;
    int mTotal = 0;
    std::unique_ptr<httplib::Server> mServer;
    std::thread mThread;
    std::atomic<bool> mStopping{false};
    int mPort = 0;
};

}  // namespace tools
