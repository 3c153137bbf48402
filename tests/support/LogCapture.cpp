/*
 * Gathers log lines through a sink that appends to a mutex-guarded list, which the query methods
 * read under the same lock. Creating the object installs the sink and destroying it removes it.
 */
#include "LogCapture.h"

#include <algorithm>
#include <mutex>

#include "base/Log.h"

struct LogCapture::State {
    std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture()
    : _state(std::make_shared<State>())
{
    // The sink captures this shared pointer and not the object, so a call still running on another
    // thread keeps the list and its mutex alive.
    std::shared_ptr<State> state = _state;
    cocos2d::setLogSink([state](const std::string& line) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->lines.push_back(line);
    });
}

LogCapture::~LogCapture()
{
    cocos2d::setLogSink(nullptr);
    // The level is reset only if this capture raised it.
    if (_debugLines) cocos2d::resetLogLevel();
}

void LogCapture::captureDebugLines()
{
    _debugLines = true;
    cocos2d::setLogLevel(cocos2d::LogLevel::Debug);
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> guard(_state->mutex);
    return _state->lines;
}

std::string LogCapture::text() const
{
    std::string all;
    // lines() locks and returns a copy; holding the lock here as well would deadlock, since
    // std::mutex is not recursive.
    for (const std::string& line : lines()) all += line + "\n";
    return all;
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const
{
    std::lock_guard<std::mutex> guard(_state->mutex);
    // Counts matching lines, not occurrences: a line holding the fragment twice adds one.
    return static_cast<int>(std::count_if(_state->lines.begin(), _state->lines.end(),
        [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
}

bool LogCapture::has(const std::string& line) const
{
    std::lock_guard<std::mutex> guard(_state->mutex);
    return std::find(_state->lines.begin(), _state->lines.end(), line) != _state->lines.end();
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> guard(_state->mutex);
    _state->lines.clear();
}
