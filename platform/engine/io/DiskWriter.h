// DiskWriter: the one thread that puts the game's stores on disk (the preference store's commits,
// the save files' atomic writes), running jobs in the order they were handed to it. A store keeps a
// frame's changes in memory and hands them off once, at the end of the frame; the first change of
// a later frame waits until every earlier job has run (AwaitEarlierFrames), so each change is on
// disk before the next one is acknowledged. One thread per process: a forked child starts its own.
// At process exit the thread runs what it was handed before it stops.
#pragma once

#include <functional>

namespace engine {

class DiskWriter {
public:
    // Runs job on the writer thread after every job posted before it. A job reports its own result.
    static void Post(std::function<void()> job);
    // Until every job posted so far has run.
    static void WaitIdle();
    // For a change inside a frame: waits for what earlier frames handed off (nothing is posted
    // within a frame, so after the first change of a frame this costs one lock).
    static void AwaitEarlierFrames();
    // Starts the thread now instead of with the first job. A thread made while a library loads on
    // another thread waits for that whole load (the loader's lock), so start-up makes it first.
    static void Start();
};

}  // namespace engine
