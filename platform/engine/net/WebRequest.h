// WebRequest: an HTTP(S) request run by libcurl's multi interface and advanced once a frame by
// PollAll (registered with the ServicePump on the first request), so the game's code only ever
// sees the request from the main thread. The owner polls isDone() and reads the result. curl is
// loaded by the first request (CurlLibrary); a request made while it loads starts once it is ready.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct CurlApi;

// An ordered text form, sent url-encoded.
class WebForm {
public:
    void AddField(std::string name, std::string value);
    std::string Encode() const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return mFields; }

private:
    std::vector<std::pair<std::string, std::string>> mFields;
};

struct WebRequestOptions {
    // <= 0: the "net.timeout" setting (30 s by default).
    double timeoutSeconds = 0;
    // 0: the "net.max_response_bytes" setting (256 MiB by default).
    size_t maxBytes = 0;
    // Large downloads: no total time; the transfer fails when it moves slower than
    // "net.low_speed_bytes" (1024 B/s) for "net.low_speed_seconds" (30 s) in a row.
    bool lowSpeedLimit = false;
};

class WebRequest {
public:
    enum class Method { Get, Head, Post };
    using Options = WebRequestOptions;

    static std::shared_ptr<WebRequest> Get(std::string url, Options options = {});
    static std::shared_ptr<WebRequest> Head(std::string url, Options options = {});
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form, Options options = {});

    bool isDone() const { return mDone; }
    // 0..1 of the announced length (0 while unknown), 1 once done.
    float downloadProgress() const;
    uint64_t downloadedBytes() const { return mReceived; }
    // Empty on success. Transport failures, timeouts, HTTP status >= 400 and oversized replies.
    const std::string& error() const { return mError; }
    long responseCode() const { return mResponseCode; }
    // The failure was the connection (refused, dropped, no answer, too slow), not an answer: worth a retry.
    bool connectionFailed() const { return mConnectionFailed; }
    const std::vector<uint8_t>& bytes() const { return mBody; }
    std::string text() const { return std::string(mBody.begin(), mBody.end()); }
    // Header names are compared without case; empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    const std::string& url() const { return mUrl; }
    // Thread priority of the usual engine call (0 low .. 4 high); kept, curl has no use for it.
    int priority = 2;
    // Stops the transfer and frees its buffers. Also done by the destructor.
    void Dispose();

    // Advances every running request; completions are seen after this call.
    static void PollAll();
    static size_t ActiveCount();
    // The one blocking call: HEAD with the short "net.head_timeout" (5 s by default).
    // The announced content length, or -1 on any failure.
    static int64_t BlockingContentLength(const std::string& url);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

private:
    WebRequest() = default;
    static std::shared_ptr<WebRequest> Send(Method method, std::string url, std::string body,
                                            Options options);
    void Start(const CurlApi& curl);
    void Finish(int curlResult);
    void Fail(std::string error);
    void Release();

    friend struct WebRequestCallbacks;
    std::string mUrl;
    std::string mBodyOut;
    void* mEasy = nullptr;
    void* mHeaderList = nullptr;
    char mErrorBuffer[256] = {};
    Method mMethod = Method::Get;
    double mTimeoutSeconds = 0;
    bool mWaitingForLibrary = false;
    bool mDone = false;
    bool mTooLarge = false;
    bool mLowSpeedLimit = false;
    bool mConnectionFailed = false;
    size_t mMaxBytes = 0;
    uint64_t mReceived = 0;
    uint64_t mAnnounced = 0;
    long mResponseCode = 0;
    std::string mError;
    std::vector<uint8_t> mBody;
    std::map<std::string, std::string> mHeaders;
};

}  // namespace engine
