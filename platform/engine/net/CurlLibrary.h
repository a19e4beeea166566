// CurlLibrary: the libcurl functions the web requests use, from "libcurl.so.4" opened with dlopen
// on a worker thread when the first request is made. curl brings some thirty libraries (TLS, ssh,
// LDAP, Kerberos, HTTP/2, IDN); loading them takes about 10 ms, which the start-up's main thread
// never waits for: a request made meanwhile waits in WebRequest::PollAll until Ready().
#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlApi {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* easy) = nullptr;
    void (*easy_cleanup)(CURL* easy) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multi_perform)(CURLM* multi, int* running) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
    CURLM* multi = nullptr;  // the one multi handle, made with the load
};

class CurlLibrary {
public:
    // Starts the load on a worker thread; later calls do nothing.
    static void StartLoading();
    // The functions once loaded; null while loading, before StartLoading and after a failure.
    static const CurlApi* Ready();
    // True once the load ended without the library (see error()).
    static bool Failed();
    static std::string error();
    // Starts the load if needed and waits for its end; null when it failed.
    static const CurlApi* Wait();
};

}  // namespace engine
