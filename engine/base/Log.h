// The one logging function: a plain line on the console.
// Two levels: ordinary lines always go out; debug lines (one per packet, per value, per file)
// only while the debug level is on. The level is the setting QZ_LOG_LEVEL ("debug" or "info",
// the default) unless setLogLevel chose one. Debug lines go through the same writer, so tests
// capture both alike. Tests capture lines through setLogSink; secrets must never be passed here.
#pragma once
#include <functional>
#include <string>

namespace cocos2d {

enum class LogLevel { Info, Debug };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line at the debug level: dropped, unformatted, while the level is Info.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "debug" -> Debug, "info" -> Info; false (and *level untouched) for anything else.
bool parseLogLevel(const std::string& text, LogLevel* level);
LogLevel getLogLevel();
// Overrides the setting (a command-line option, a test).
void setLogLevel(LogLevel level);
// Forgets setLogLevel: the setting QZ_LOG_LEVEL is read again on the next line.
void resetLogLevel();

// Replaces the console writer (nullptr restores it). Used by tests to assert log lines.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace cocos2d

#define CCLOG(...) cocos2d::log(__VA_ARGS__)
