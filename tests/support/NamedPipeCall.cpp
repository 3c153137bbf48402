#include "NamedPipeCall.h"

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

bool returnsWithoutAPipeWriter(const std::string& path, const std::function<void()>& call,
    std::chrono::milliseconds limit)
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread runner([&] {
        call();
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        changed.notify_all();
    });
    bool inTime;
    {
        std::unique_lock<std::mutex> guard(lock);
        inTime = changed.wait_for(guard, limit, [&] { return done; });
    }
    // Release a blocked reader: a writer that opens and closes gives it end-of-file. Opening
    // fails (ENXIO) until the reader has the pipe open, so it is tried until the call ends.
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock);
            if (changed.wait_for(guard, std::chrono::milliseconds(10), [&] { return done; })) break;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    runner.join();
    return inTime;
}
