#include "platform/engine/net/CurlLibrary.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/engine/app/SharedLibrary.h"
#include "platform/engine/io/DiskWriter.h"

namespace engine {
namespace {

enum class State { NotStarted, Loading, Ready, Failed };

// The worker fills api and error, then publishes the state; readers look only after the state.
struct Loader {
    std::mutex startLock;
    std::thread worker;
    std::atomic<State> state{State::NotStarted};
    SharedLibrary lib;
    CurlApi api;
    std::string error;

    void Join() {
        std::lock_guard<std::mutex> lock(startLock);
        if (worker.joinable()) worker.join();
    }

    void Load() {
        // The lowest priority: on a core it shares with the main thread the frames go first, and
        // the scheduler moves it to an idle core where there is one.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        bool ok = lib.Open({"libcurl.so.4", "libcurl-gnutls.so.4"});
        ok = ok && lib.Bind(api.global_init, "curl_global_init") &&
             lib.Bind(api.easy_init, "curl_easy_init") && lib.Bind(api.easy_setopt, "curl_easy_setopt") &&
             lib.Bind(api.easy_getinfo, "curl_easy_getinfo") &&
             lib.Bind(api.easy_perform, "curl_easy_perform") &&
             lib.Bind(api.easy_cleanup, "curl_easy_cleanup") &&
             lib.Bind(api.easy_strerror, "curl_easy_strerror") &&
             lib.Bind(api.multi_init, "curl_multi_init") &&
             lib.Bind(api.multi_add_handle, "curl_multi_add_handle") &&
             lib.Bind(api.multi_remove_handle, "curl_multi_remove_handle") &&
             lib.Bind(api.multi_perform, "curl_multi_perform") &&
             lib.Bind(api.multi_info_read, "curl_multi_info_read") &&
             lib.Bind(api.slist_append, "curl_slist_append") &&
             lib.Bind(api.slist_free_all, "curl_slist_free_all");
        if (ok && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            ok = false;
            error = "curl_global_init failed";
        }
        if (ok && !(api.multi = api.multi_init())) {
            ok = false;
            error = "curl_multi_init failed";
        }
        if (!ok && error.empty()) error = lib.error();
        state.store(ok ? State::Ready : State::Failed, std::memory_order_release);
    }
};

// Never destroyed: requests released by static destructors at exit still find the functions.
Loader& TheLoader() {
    static Loader* loader = new Loader;
    return *loader;
}

// A process that ends while curl loads must wait for the worker before any exit handler runs:
// OpenSSL registers its clean-up with atexit during curl's initialisation, and running it under
// the worker's feet crashes or deadlocks. exit() runs the calling thread's thread_local destructors
// first, so the thread that starts the load (the main thread) holds one of these; a static one
// covers an exit from another thread as well as it can.
struct JoinAtExit {
    ~JoinAtExit() { TheLoader().Join(); }
};

}  // namespace

void CurlLibrary::StartLoading() {
    Loader& l = TheLoader();
    if (l.state.load(std::memory_order_acquire) != State::NotStarted) return;
    std::lock_guard<std::mutex> lock(l.startLock);
    if (l.state.load(std::memory_order_acquire) != State::NotStarted) return;
    static JoinAtExit joinAtExit;
    thread_local JoinAtExit joinAtThisThreadsExit;
    l.state.store(State::Loading, std::memory_order_release);
    // A thread made while the worker's dlopen holds the loader's lock waits for the whole load, so
    // the disk writer, which the first frames use, starts first.
    DiskWriter::Start();
    l.worker = std::thread([&l] { l.Load(); });
}

const CurlApi* CurlLibrary::Ready() {
    Loader& l = TheLoader();
    return l.state.load(std::memory_order_acquire) == State::Ready ? &l.api : nullptr;
}

bool CurlLibrary::Failed() {
    return TheLoader().state.load(std::memory_order_acquire) == State::Failed;
}

std::string CurlLibrary::error() {
    return Failed() ? TheLoader().error : std::string();
}

const CurlApi* CurlLibrary::Wait() {
    StartLoading();
    TheLoader().Join();
    return Ready();
}

}  // namespace engine
