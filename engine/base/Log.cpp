#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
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

// -1: not decided yet (the setting is read on first use); else a LogLevel. Network threads log
// too, so the level is read without the writer's lock.
std::atomic<int> s_level{-1};

void write(const char* format, va_list args)
{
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
    // Network threads log too: one lock keeps lines whole.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
} // namespace

bool parseLogLevel(const std::string& text, LogLevel* level)
{
    if (text == "debug") {
        *level = LogLevel::Debug;
    } else if (text == "info") {
        *level = LogLevel::Info;
    } else {
        return false;
    }
    return true;
}

LogLevel getLogLevel()
{
    int level = s_level.load();
    if (level >= 0) return static_cast<LogLevel>(level);
    LogLevel chosen = LogLevel::Info;
    const char* setting = std::getenv("QZ_LOG_LEVEL");
    bool unknown = setting && *setting && !parseLogLevel(setting, &chosen);
    int expected = -1;
    // Only the first reader reports a bad setting.
    if (s_level.compare_exchange_strong(expected, static_cast<int>(chosen)) && unknown)
        log("log: QZ_LOG_LEVEL \"%.32s\" is neither debug nor info; using info", setting);
    return static_cast<LogLevel>(s_level.load());
}

void setLogLevel(LogLevel level) { s_level.store(static_cast<int>(level)); }

void resetLogLevel() { s_level.store(-1); }

void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write(format, args);
    va_end(args);
}

void logDebug(const char* format, ...)
{
    if (getLogLevel() != LogLevel::Debug) return;
    va_list args;
    va_start(args, format);
    write(format, args);
    va_end(args);
}

} // namespace cocos2d
