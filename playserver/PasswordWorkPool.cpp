/*
 * Runs jobs on worker threads and gives their results back on the thread that calls
 * deliverFinished. A job goes from _queued through a worker to _finished; one mutex guards both
 * lists and the two flags, and no callback runs under it.
 */
#include "PasswordWorkPool.h"

PasswordWorkPool::PasswordWorkPool(int workers, size_t maxQueued, std::function<void()> wakeUp)
    : _maxQueued(maxQueued)
    , _wakeUp(std::move(wakeUp))
{
    for (int i = 0; i < (workers > 0 ? workers : 1); ++i) _threads.emplace_back([this] { workerLoop(); });
}

PasswordWorkPool::~PasswordWorkPool()
{
    {
        // Set under the lock, so a worker about to sleep cannot miss it.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
}

bool PasswordWorkPool::submit(std::function<bool()> work, std::function<void(bool)> done)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_queued.size() >= _maxQueued) return false;
        _queued.push_back(Job{std::move(work), std::move(done)});
    }
    _wake.notify_one();
    return true;
}

void PasswordWorkPool::deliverFinished()
{
    std::vector<std::pair<std::function<void(bool)>, bool>> finished;
    {
        // Swapping empties the list under the lock; the done parts run after it, so one may call
        // submit without a deadlock.
        std::lock_guard<std::mutex> lock(_mutex);
        finished.swap(_finished);
    }
    for (auto& f : finished) f.first(f.second);
}

void PasswordWorkPool::hold(bool on)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _held = on;
    }
    _wake.notify_all();
}

void PasswordWorkPool::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // A stop ends the wait even while the pool is held.
            _wake.wait(lock, [this] { return _stopping || (!_held && !_queued.empty()); });
            if (_stopping) return;
            job = std::move(_queued.front());
            _queued.pop_front();
        }
        const bool result = job.work();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _finished.emplace_back(std::move(job.done), result);
        }
        // Called after the result is in _finished, so the woken loop finds it.
        _wakeUp();
    }
}
