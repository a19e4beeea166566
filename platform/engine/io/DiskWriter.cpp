#include "platform/engine/io/DiskWriter.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Counts forks in the child, so a child knows the writer it inherited is its parent's.
std::atomic<unsigned> gForks{0};

class Writer {
public:
    Writer() : mForks(gForks.load()), mThread([this] { Run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        mThread.join();
    }

    // One per process: a forked child's copy belongs to the parent's thread, which the child lacks.
    static Writer& Get() {
        static std::unique_ptr<Writer> writer;
        static const bool watched = ::pthread_atfork(nullptr, nullptr, [] { gForks.fetch_add(1); }) == 0;
        (void)watched;
        if (!writer || writer->mForks != gForks.load(std::memory_order_relaxed)) {
            (void)writer.release();  // a parent's writer is not ours to stop
            writer = std::make_unique<Writer>();
        }
        return *writer;
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mMutex);
            mJobs.push_back(std::move(job));
        }
        mWake.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(mMutex);
        mIdle.wait(lock, [&] { return mJobs.empty() && !mBusy; });
    }

private:
    void Run() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWake.wait(lock, [&] { return mStop || !mJobs.empty(); });
            if (mJobs.empty()) return;  // stopping, everything run
            std::function<void()> job = std::move(mJobs.front());
            mJobs.pop_front();
            mBusy = true;
            lock.unlock();
            try {
                job();
            } catch (const std::exception& e) {
                DT_LOG_ERROR("DiskWriter: a write failed: {}", e.what());
            }
            job = nullptr;  // what it holds goes before the writer counts as idle
            lock.lock();
            mBusy = false;
            if (mJobs.empty()) mIdle.notify_all();
        }
    }

    unsigned mForks;
    std::mutex mMutex;
    std::condition_variable mWake, mIdle;
    std::deque<std::function<void()>> mJobs;
    bool mBusy = false, mStop = false;
    std::thread mThread;
};

}  // namespace

void DiskWriter::Post(std::function<void()> job) {
    Writer::Get().Post(std::move(job));
}

void DiskWriter::WaitIdle() {
    Writer::Get().WaitIdle();
}

void DiskWriter::AwaitEarlierFrames() {
    Writer::Get().WaitIdle();
}

void DiskWriter::Start() {
    (void)Writer::Get();
}

}  // namespace engine
