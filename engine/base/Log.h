// The one logging function: a plain line on the console, no levels.
// Tests capture lines through setLogSink; secrets must never be passed here.
#pragma once
#include <functional>
#include <string>

namespace cocos2d {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the console writer (nullptr restores it). Used by tests to assert log lines.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace cocos2d

#define CCLOG(...) cocos2d::log(__VA_ARGS__)
