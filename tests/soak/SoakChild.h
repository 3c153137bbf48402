// One client program of the soak as a child process: lines to its standard input, lines from
// its descriptor 3, everything else it prints kept in a log file for when it fails.
#pragma once
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class SoakChild {
public:
    SoakChild(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& environment, const std::string& logPath);
    ~SoakChild();
    SoakChild(const SoakChild&) = delete;
    SoakChild& operator=(const SoakChild&) = delete;

    bool started() const { return _pid > 0; }
    int lineFd() const { return _lineFd; }
    void send(const std::string& line);
    // Reads what is there (call when lineFd is readable); the whole lines are appended.
    // false at the end of the stream.
    bool readLines(std::vector<std::string>* lines);
    // Closes its input (it reads "quit" then) and waits up to the limit; kills it past that.
    // The exit code, or 128 + the signal.
    int finish(int timeoutSeconds);
    std::string logTail(size_t bytes) const;

private:
    pid_t _pid = -1;
    int _inFd = -1;
    int _lineFd = -1;
    std::string _pending;
    std::string _logPath;
    int _status = -1;
};
