#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tsl
{

/**
    Threads that analyse the tracks of one step side by side, for an analysis
    that is not paced by real time (the command line). The calling thread
    works as worker 0; the others wait between steps.

    Each task is given the index of the worker that runs it, so that a worker
    keeps to its own scratch. Denormals are flushed on every worker.
*/
class TrackWorkers
{
public:
    /** count: workers including the calling thread (at least 1). */
    explicit TrackWorkers (int count);
    ~TrackWorkers();

    TrackWorkers (const TrackWorkers&) = delete;
    TrackWorkers& operator= (const TrackWorkers&) = delete;

    int count() const noexcept { return static_cast<int> (threads.size()) + 1; }

    /** Runs task (item, worker) for every item in 0 … items − 1 and returns
        when all are done. Allocates nothing. */
    template <typename Task>
    void forEach (int items, Task& task)
    {
        run (items, [] (void* context, int item, int worker) { (*static_cast<Task*> (context)) (item, worker); }, &task);
    }

private:
    using Call = void (*) (void* context, int item, int worker);
    void run (int items, Call call, void* context);
    void work (int worker);
    void takeItems (int worker);

    std::mutex lock;
    std::condition_variable started, finished;
    Call currentCall = nullptr;
    void* currentContext = nullptr;
    int itemCount = 0;
    int nextItem = 0;
    int busyWorkers = 0;
    uint64_t generation = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace tsl
