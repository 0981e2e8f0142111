#pragma once
// A few threads that compose bands of a frame beside the thread that asks. Bands are taken one at
// a time by whichever thread is free, so a thread the machine is slow to wake holds nothing up.
// The threads are started on first use.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Render {

class BandWorkers {
public:
    // `threads` in all, the caller's included (1: the caller alone).
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int Threads() const { return _threads; }
    // run(band) for every band in [0, count); returns when all of them have run.
    void Run(int count, const std::function<void(int)>& run);

private:
    void Work();
    // The next band of the current job, or -1; under `_mutex`.
    int Take();

    int _threads = 1;
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    uint64_t _job = 0;
    const std::function<void(int)>* _run = nullptr;
    int _count = 0, _next = 0, _finished = 0;
    bool _stop = false;
};

} // namespace Platform::Render
