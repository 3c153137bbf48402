// Password hashing off the event loop. Argon2id costs tens of milliseconds and 64 MiB per
// call, so it runs on a few threads of its own; what follows from a result (database, reply)
// runs back on the loop, which calls deliverFinished() each turn after wakeUp has told it.
//
//   pool.submit([=] { return hasher.verify(stored, password); },
//               [this, id](bool ok) { if (ServerConnection* c = server.findConnection(id)) ...; });
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class PasswordWorkPool {
public:
    // wakeUp is called on a worker after each result; it must be safe from any thread.
    PasswordWorkPool(int workers, size_t maxQueued, std::function<void()> wakeUp);
    ~PasswordWorkPool(); // waits for the running work; queued work and undelivered results go
    PasswordWorkPool(const PasswordWorkPool&) = delete;
    PasswordWorkPool& operator=(const PasswordWorkPool&) = delete;

    // False when maxQueued jobs already wait: the caller refuses the request at once.
    bool submit(std::function<bool()> work, std::function<void(bool)> done);
    // On the loop: runs the done part of every finished job, in the order they finished.
    void deliverFinished();

    // Tests: while held, workers start nothing, so a test can see the loop go on meanwhile.
    void hold(bool on);

private:
    struct Job {
        std::function<bool()> work;
        std::function<void(bool)> done;
    };
    void workerLoop();

    const size_t _maxQueued;
    std::function<void()> _wakeUp;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queued;
    std::vector<std::pair<std::function<void(bool)>, bool>> _finished;
    bool _held = false;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};
