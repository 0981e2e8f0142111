/*
 * Shares the bands of one job between the calling thread and helper threads that sleep between
 * jobs. Run publishes the job under the mutex, then takes bands through Take just as the helpers
 * do in Work, unlocking while a band is composed. The destructor raises the stop flag, wakes the
 * helpers and joins them.
 */
#include "platform/render/BandWorkers.hpp"

#include <algorithm>

namespace Platform::Render {

BandWorkers::BandWorkers(int threads) : _threads(std::max(1, threads)) {}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (auto& t : _workers)
        t.join();
}

int BandWorkers::Take() { return _run && _next < _count ? _next++ : -1; }

void BandWorkers::Run(int count, const std::function<void(int)>& run) {
    if (count <= 0) return;
    if (_threads == 1 || count == 1) {
        for (int band = 0; band < count; ++band)
            run(band);
        return;
    }
    std::unique_lock lock(_mutex);
    if (_workers.empty())
        for (int i = 1; i < _threads; ++i)
            _workers.emplace_back([this] { Work(); });
    ++_job;
    _run = &run;
    _count = count;
    _next = 0;
    _finished = 0;
    lock.unlock();
    _wake.notify_all();
    lock.lock();
    for (int band; (band = Take()) >= 0;) {
        lock.unlock();
        run(band);
        lock.lock();
        ++_finished;
    }
    // The helpers call through a pointer to the caller's function, so it must outlive the last
    // running band.
    _done.wait(lock, [&] { return _finished == _count; });
    _run = nullptr;
}

void BandWorkers::Work() {
    std::unique_lock lock(_mutex);
    uint64_t seen = 0;
    for (;;) {
        // The job number keeps a helper from rejoining a job it has already worked on.
        _wake.wait(lock, [&] { return _stop || (_run && _job != seen); });
        if (_stop) return;
        seen = _job;
        const auto* run = _run;
        for (int band; (band = Take()) >= 0;) {
            lock.unlock();
            (*run)(band);
            lock.lock();
            if (++_finished == _count) _done.notify_one();
        }
    }
}

} // namespace Platform::Render
