/*
 * Runs HTTP transfers on one shared curl multi handle, driven from PollAll without blocking. Send
 * checks the request, puts it in the active list and starts it, or leaves it waiting until curl is
 * loaded. During multi_perform the callbacks fill the request's body, headers and progress; a
 * finished transfer goes to Finish, which sets the result and calls Release. The list holds raw
 * pointers while callers own the requests, so Release has to take a request out before it dies.
 * BlockingContentLength stands apart, with its own handle and a wait.
 */
#include "platform/engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Checked.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/CurlLibrary.h"

namespace engine {
namespace {

// 256 * 1048576 = 268435456 bytes, which fits an int and lies below the setting's upper limit of 1
// << 30.
constexpr size_t kDefaultMaxBytes = 256u << 20;

// Never destroyed: a request held by a static (the reachability check's) is released after the
// other statics are gone, at the end of a process that ends with it still running.
std::vector<WebRequest*>& Active() {
    static auto* v = new std::vector<WebRequest*>;
    return *v;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 0x7f can
    // be.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scheme must be in lower case. Spaces and control characters are refused anywhere in the URL;
// bytes above 0x7f pass.
bool PlainUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

long Millis(double seconds) {
    // At least 1 ms, because curl reads a CURLOPT_TIMEOUT_MS of 0 as no time limit at all.
    return std::max(1L, CheckedConvert<long>(seconds * 1000.0, "WebRequest: timeout"));
}

// Seconds settings: a value outside the range (or not finite) is refused with a log line.
double Seconds(const char* key, double fallback) {
    return Settings::GetDouble(key, fallback, 0.001, 24 * 3600.0);
}

// Settings shared by every handle: certificate checks on, http(s) only, bounded redirects.
void CommonOptions(const CurlApi& curl, CURL* e, const std::string& url, double timeoutSeconds,
                   bool lowSpeedLimit = false) {
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which isn't safe in a process with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes curl compare the certificate's name with the host, beyond the check of the chain
    // above.
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (auto ca = Settings::GetString("net.ca_file"); !ca.empty())
        curl.easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    // A long download has no total time limit here; it ends when it stays too slow instead. With
    // the defaults that is below 1024 bytes per second for 30 seconds, so a large file may take
    // many minutes as long as data keeps coming.
    if (lowSpeedLimit) {
        curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, 0L);
        curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT,
                         long(Settings::GetInt("net.low_speed_bytes", 1024, 1, 1 << 30)));
        curl.easy_setopt(
            e, CURLOPT_LOW_SPEED_TIME,
            std::max(1L, CheckedConvert<long>(Seconds("net.low_speed_seconds", 30), "WebRequest: window")));
    } else {
        curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(timeoutSeconds));
    }
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(Seconds("net.connect_timeout", 10)));
}

std::string LibraryError() {
    return "the network library could not be loaded (" + CurlLibrary::error() + ")";
}

}  // namespace

// The functions curl calls during multi_perform, on the thread that runs PollAll. `user` is the
// WebRequest that Start registered. Write and Header must return the full byte count, or curl
// aborts the transfer.
struct WebRequestCallbacks {
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        size_t n = size * count;
        // Checked before the append, so the body never grows past the limit: with a limit of 4096
        // and 4000 bytes held, a block of 200 is refused. Returning 0 stops the transfer, and
        // mTooLarge lets Finish name the real cause.
        if (r->mBody.size() + n > r->mMaxBytes) {
            r->mTooLarge = true;
            return 0;
        }
        r->mBody.insert(r->mBody.end(), data, data + n);
        r->mReceived = r->mBody.size();
        return n;
    }
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        // The data isn't null-terminated, so the length has to come from the arguments.
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            r->mHeaders.clear();  // a new response after a redirect
        } else if (auto colon = line.find(':'); colon != std::string::npos && r->mHeaders.size() < 200) {
            // "Content-Type:  text/plain" is stored as "content-type" with the value "text/plain".
            // A repeated name keeps its last value, and a blank value becomes empty because erase
            // then gets npos.
            auto value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            r->mHeaders[Lower(line.substr(0, colon))] = value;
        }
        return size * count;
    }
    static int Progress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* r = static_cast<WebRequest*>(user);
        // curl passes 0 while the size is unknown; skipping it keeps mAnnounced at its last known
        // value.
        if (dltotal > 0) r->mAnnounced = uint64_t(dltotal);
        return 0;
    }
};

void WebForm::AddField(std::string name, std::string value) {
    mFields.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::Encode() const {
    auto escape = [](const std::string& s) {
        static const char* kHex = "0123456789ABCDEF";
        std::string out;
        // Unsigned, so that the shift and mask below give indexes 0 to 15. "a b&c" becomes
        // "a+b%26c".
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += char(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
        return out;
    };
    std::string body;
    for (auto& [k, v] : mFields) {
        if (!body.empty()) body += '&';
        body += escape(k) + '=' + escape(v);
    }
    return body;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
    return Send(Method::Get, std::move(url), {}, options);
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url, Options options) {
    return Send(Method::Head, std::move(url), {}, options);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form, Options options) {
    return Send(Method::Post, std::move(url), form.Encode(), options);
}

// Returns a request in every case: when offline or given a bad URL it is already done with an
// error and never enters the active list. The caller must keep the pointer, since dropping the
// last one cancels the transfer.
std::shared_ptr<WebRequest> WebRequest::Send(Method method, std::string url, std::string body,
                                             Options options) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ServicePump::Register("web-requests", 100, [] { PollAll(); });
    }
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->mUrl = std::move(url);
    r->mMaxBytes = options.maxBytes
                       ? options.maxBytes
                       : size_t(std::max(1, Settings::GetInt("net.max_response_bytes", int(kDefaultMaxBytes),
                                                             1, 1 << 30)));
    if (Settings::GetBool("net.offline")) {
        r->Fail("offline: network access is switched off (net.offline)");
        return r;
    }
    if (!PlainUrl(r->mUrl)) {
        r->Fail("unsupported or malformed URL");
        return r;
    }
    r->mMethod = method;
    r->mBodyOut = std::move(body);
    r->mTimeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : Seconds("net.timeout", 30);
    r->mLowSpeedLimit = options.lowSpeedLimit;
    // Until curl is loaded the request waits in the active list; PollAll starts it.
    r->mWaitingForLibrary = true;
    // Listed before the start, so that a failure in Start can take it out again through Release.
    Active().push_back(r.get());
    CurlLibrary::StartLoading();
    if (const CurlApi* curl = CurlLibrary::Ready()) r->Start(*curl);
    return r;
}

void WebRequest::Start(const CurlApi& curl) {
    // Cleared first, or PollAll would start the same request again on the next frame.
    mWaitingForLibrary = false;
    CURL* e = curl.easy_init();
    if (!e) {
        Release();
        Fail("cannot create a transfer");
        return;
    }
    mEasy = e;
    CommonOptions(curl, e, mUrl, mTimeoutSeconds, mLowSpeedLimit);
    curl.easy_setopt(e, CURLOPT_PRIVATE, this);
    // curl keeps the raw pointers to this object and its buffer, so both must stay in place until
    // Release has cleaned up the handle.
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, mErrorBuffer);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequestCallbacks::Write);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequestCallbacks::Header);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebRequestCallbacks::Progress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, this);
    // Without this curl never calls the progress callback.
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    if (mMethod == Method::Head) curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
    if (mMethod == Method::Post) {
        auto* list = curl.slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        // curl doesn't copy the list; it is kept here so that Release can free it after the
        // handle.
        mHeaderList = list;
        curl.easy_setopt(e, CURLOPT_HTTPHEADER, list);
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mBodyOut.size()));
        // The body isn't copied either, so mBodyOut must stay unchanged while the transfer runs.
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, mBodyOut.c_str());
    }
    if (curl.multi_add_handle(curl.multi, e) != CURLM_OK) {
        Release();
        Fail("cannot start the transfer");
    }
}

// 512 of 2048 announced bytes give 0.25. An unknown size gives 0 until the end, and a failed
// request also reports 1 because it is done.
float WebRequest::downloadProgress() const {
    if (mDone) return 1.0f;
    if (mAnnounced == 0) return 0.0f;
    return std::min(1.0f, float(double(mReceived) / double(mAnnounced)));
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = mHeaders.find(Lower(name));
    return it == mHeaders.end() ? std::string() : it->second;
}

void WebRequest::PollAll() {
    if (Active().empty()) return;
    // Null both while the library loads and after it failed; the loop below tells the two apart
    // with Failed().
    const CurlApi* curl = CurlLibrary::Ready();
    // Requests made before curl was loaded start now, or fail once it cannot be.
    std::vector<WebRequest*> waiting;
    for (WebRequest* r : Active())
        if (r->mWaitingForLibrary) waiting.push_back(r);
    for (WebRequest* r : waiting) {
        if (curl) {
            r->Start(*curl);
        } else if (CurlLibrary::Failed()) {
            r->Release();
            r->Fail(LibraryError());
        }
    }
    if (!curl) return;
    int running = 0;
    curl->multi_perform(curl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl->multi_info_read(curl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        // The result is passed by value because Finish removes the handle, after which curl's
        // message is no longer valid.
        if (r) r->Finish(msg->data.result);
    }
}

size_t WebRequest::ActiveCount() {
    return Active().size();
}

void WebRequest::Finish(int curlResult) {
    const CurlApi& curl = *CurlLibrary::Ready();
    auto* e = static_cast<CURL*>(mEasy);
    // The response code and the error text are read before Release, which destroys the handle.
    curl.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &mResponseCode);
    std::string error;
    // Comes before curl's own result, which would just report a failed write.
    if (mTooLarge) {
        error = fmt::format("response larger than {} bytes", mMaxBytes);
    } else if (curlResult != CURLE_OK) {
        error = mErrorBuffer[0] ? std::string(mErrorBuffer) : curl.easy_strerror(CURLcode(curlResult));
        if (curlResult == CURLE_OPERATION_TIMEDOUT && mLowSpeedLimit) error = "timed out: " + error;
        // These codes mean that the connection failed or broke off. An HTTP error status doesn't
        // set the flag, since a server did answer.
        switch (curlResult) {
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
            case CURLE_OPERATION_TIMEDOUT:
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING:
            case CURLE_PARTIAL_FILE:
                mConnectionFailed = true;
                break;
            default:
                break;
        }
    } else if (mResponseCode >= 400) {
        // curl counts a 404 as a completed transfer, so the status is checked separately; the body
        // received stays readable.
        error = fmt::format("HTTP {}", mResponseCode);
    }
    Release();
    mDone = true;
    if (!error.empty()) {
        mError = std::move(error);
        DT_LOG_WARNING("WebRequest: {} failed: {}", mUrl, mError);
    }
}

void WebRequest::Fail(std::string error) {
    mDone = true;
    mError = std::move(error);
    DT_LOG_WARNING("WebRequest: {} failed: {}", mUrl, mError);
}

// Can be called repeatedly: each handle is cleared once freed, and erasing an absent pointer does
// nothing. Finish, Dispose, the failure paths and the destructor rely on this.
void WebRequest::Release() {
    mWaitingForLibrary = false;
    // A transfer handle exists only once curl is loaded.
    if (mEasy) {
        const CurlApi& curl = *CurlLibrary::Ready();
        // The handle must leave the multi handle before its clean-up.
        curl.multi_remove_handle(curl.multi, static_cast<CURL*>(mEasy));
        curl.easy_cleanup(static_cast<CURL*>(mEasy));
        mEasy = nullptr;
    }
    if (mHeaderList) {
        CurlLibrary::Ready()->slist_free_all(static_cast<curl_slist*>(mHeaderList));
        mHeaderList = nullptr;
    }
    auto& a = Active();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

void WebRequest::Dispose() {
    // A request that had already finished keeps its result and error; just a running or waiting
    // one becomes "disposed".
    if ((mEasy || mWaitingForLibrary) && !mDone) {
        mDone = true;
        mError = "disposed";
    }
    Release();
    // The swap gives the memory back, where clear() would keep the capacity. Callers must copy the
    // body before disposing.
    std::vector<uint8_t>().swap(mBody);
    mHeaders.clear();
}

WebRequest::~WebRequest() {
    Release();
}

// Blocks the calling thread for the library load, if needed, and then for the request, up to
// "net.head_timeout". Gives -1 on failure and also when the server names no length.
int64_t WebRequest::BlockingContentLength(const std::string& url) {
    if (Settings::GetBool("net.offline") || !PlainUrl(url)) return -1;
    const CurlApi* api = CurlLibrary::Wait();
    if (!api) {
        DT_LOG_WARNING("WebRequest: HEAD {} failed: {}", url, LibraryError());
        return -1;
    }
    const CurlApi& curl = *api;
    CURL* e = curl.easy_init();
    if (!e) return -1;
    CommonOptions(curl, e, url, Seconds("net.head_timeout", 5));
    // Asks for the headers alone, which makes this a HEAD request.
    curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
    char errors[CURL_ERROR_SIZE] = {};
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, errors);
    CURLcode rc = curl.easy_perform(e);
    long code = 0;
    curl_off_t length = -1;
    curl.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    curl.easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl.easy_cleanup(e);
    if (rc != CURLE_OK || code >= 400) {
        DT_LOG_WARNING("WebRequest: HEAD {} failed: {}", url,
                       rc != CURLE_OK ? errors : fmt::format("HTTP {}", code));
        return -1;
    }
    return length;
}

}  // namespace engine
