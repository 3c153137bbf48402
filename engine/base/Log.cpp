#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace cocos2d {

namespace {
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}
LogSink& sinkSlot()
{
    static LogSink s;
    return s;
}
} // namespace

void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    // Network threads log too: one lock keeps lines whole.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace cocos2d
