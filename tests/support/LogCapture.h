// Collects every log line while it lives and puts the console writer back when it goes.
// Thread-safe: the network threads log too. One capture at a time.
#pragma once
#include <memory>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Every line, each followed by a line break (for failure messages).
    std::string text() const;
    // Lines that contain the fragment / lines equal to the whole line.
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;
    bool has(const std::string& line) const;
    // Forgets the lines so far.
    void clear();
    // Turns the debug level on while the capture lives (debug lines are off by default).
    void captureDebugLines();

private:
    struct State;
    std::shared_ptr<State> _state; // shared with the sink, which may outlive a late log call
    bool _debugLines = false;
};
