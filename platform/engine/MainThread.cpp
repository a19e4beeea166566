/*
 * Holds posted callbacks in one mutex-guarded queue, each with a countdown of pumps; Pump lowers
 * every count and runs those that reach zero, in posting order.
 */
#include "platform/engine/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Item {
    int frames;
    std::function<void()> fn;
};

std::mutex gMutex;
std::vector<Item> gItems;

}  // namespace

void MainThread::Post(std::function<void()> fn) {
    PostAfterFrames(1, std::move(fn));
}

void MainThread::PostAfterFrames(int frames, std::function<void()> fn) {
    std::lock_guard lock(gMutex);
    gItems.push_back({frames < 1 ? 1 : frames, std::move(fn)});
}

void MainThread::Pump() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(gMutex);
        std::vector<Item> keep;
        for (auto& it : gItems) {
            // A count of 3 goes to 2, 1, then 0, and runs in the third Pump.
            if (--it.frames <= 0)
                due.push_back(std::move(it.fn));
            else
                keep.push_back(std::move(it));
        }
        gItems.swap(keep);
    }
    // The lock is released here, so a callback may Post without deadlock; Clear no longer reaches
    // callbacks already in due.
    for (auto& fn : due) fn();
}

bool MainThread::Empty() {
    std::lock_guard lock(gMutex);
    return gItems.empty();
}

void MainThread::Clear() {
    std::lock_guard lock(gMutex);
    gItems.clear();
}

}  // namespace engine
