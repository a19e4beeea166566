#include "platform/engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Checked.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/io/Settings.h"

namespace engine {
namespace {

constexpr size_t kDefaultMaxBytes = 256u << 20;

std::vector<WebRequest*>& Active() {
    static std::vector<WebRequest*> v;
    return v;
}

CURLM* Multi() {
    static CURLM* multi = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return curl_multi_init();
    }();
    return multi;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool PlainUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

long Millis(double seconds) {
    return std::max(1L, CheckedConvert<long>(seconds * 1000.0, "WebRequest: timeout"));
}

// Seconds settings: a value outside the range (or not finite) is refused with a log line.
double Seconds(const char* key, double fallback) {
    return Settings::GetDouble(key, fallback, 0.001, 24 * 3600.0);
}

// Settings shared by every handle: certificate checks on, http(s) only, bounded redirects.
void CommonOptions(CURL* e, const std::string& url, double timeoutSeconds, bool lowSpeedLimit = false) {
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (auto ca = Settings::GetString("net.ca_file"); !ca.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    if (lowSpeedLimit) {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 0L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT,
                         long(Settings::GetInt("net.low_speed_bytes", 1024, 1, 1 << 30)));
        curl_easy_setopt(
            e, CURLOPT_LOW_SPEED_TIME,
            std::max(1L, CheckedConvert<long>(Seconds("net.low_speed_seconds", 30), "WebRequest: window")));
    } else {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(timeoutSeconds));
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(Seconds("net.connect_timeout", 10)));
}

}  // namespace

struct WebRequestCallbacks {
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        size_t n = size * count;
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
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            r->mHeaders.clear();  // a new response after a redirect
        } else if (auto colon = line.find(':'); colon != std::string::npos && r->mHeaders.size() < 200) {
            auto value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            r->mHeaders[Lower(line.substr(0, colon))] = value;
        }
        return size * count;
    }
    static int Progress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* r = static_cast<WebRequest*>(user);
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
    CURL* e = curl_easy_init();
    if (!e) {
        r->Fail("cannot create a transfer");
        return r;
    }
    r->mEasy = e;
    double timeout = options.timeoutSeconds > 0 ? options.timeoutSeconds : Seconds("net.timeout", 30);
    CommonOptions(e, r->mUrl, timeout, options.lowSpeedLimit);
    r->mLowSpeedLimit = options.lowSpeedLimit;
    curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->mErrorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequestCallbacks::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequestCallbacks::Header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebRequestCallbacks::Progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, r.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    if (method == Method::Head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    if (method == Method::Post) {
        r->mBodyOut = std::move(body);
        auto* list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        r->mHeaderList = list;
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->mBodyOut.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->mBodyOut.c_str());
    }
    if (curl_multi_add_handle(Multi(), e) != CURLM_OK) {
        r->Fail("cannot start the transfer");
        return r;
    }
    Active().push_back(r.get());
    return r;
}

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
    int running = 0;
    curl_multi_perform(Multi(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        if (r) r->Finish(msg->data.result);
    }
}

size_t WebRequest::ActiveCount() {
    return Active().size();
}

void WebRequest::Finish(int curlResult) {
    auto* e = static_cast<CURL*>(mEasy);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &mResponseCode);
    std::string error;
    if (mTooLarge) {
        error = fmt::format("response larger than {} bytes", mMaxBytes);
    } else if (curlResult != CURLE_OK) {
        error = mErrorBuffer[0] ? std::string(mErrorBuffer) : curl_easy_strerror(CURLcode(curlResult));
        if (curlResult == CURLE_OPERATION_TIMEDOUT && mLowSpeedLimit) error = "timed out: " + error;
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

void WebRequest::Release() {
    if (mEasy) {
        curl_multi_remove_handle(Multi(), static_cast<CURL*>(mEasy));
        curl_easy_cleanup(static_cast<CURL*>(mEasy));
        mEasy = nullptr;
    }
    if (mHeaderList) {
        curl_slist_free_all(static_cast<curl_slist*>(mHeaderList));
        mHeaderList = nullptr;
    }
    auto& a = Active();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

void WebRequest::Dispose() {
    if (mEasy && !mDone) {
        mDone = true;
        mError = "disposed";
    }
    Release();
    std::vector<uint8_t>().swap(mBody);
    mHeaders.clear();
}

WebRequest::~WebRequest() {
    Release();
}

int64_t WebRequest::BlockingContentLength(const std::string& url) {
    if (Settings::GetBool("net.offline") || !PlainUrl(url)) return -1;
    CURL* e = curl_easy_init();
    if (!e) return -1;
    Multi();  // makes sure the global init ran
    CommonOptions(e, url, Seconds("net.head_timeout", 5));
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errors);
    CURLcode rc = curl_easy_perform(e);
    long code = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_easy_cleanup(e);
    if (rc != CURLE_OK || code >= 400) {
        DT_LOG_WARNING("WebRequest: HEAD {} failed: {}", url,
                       rc != CURLE_OK ? errors : fmt::format("HTTP {}", code));
        return -1;
    }
    return length;
}

}  // namespace engine
