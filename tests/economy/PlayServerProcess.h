// The play server program as a child process of a test, for what an in-process server cannot
// show: a kill in the middle of its work. Its output goes to a log file of its own (one per
// run); every port is a free one, read from the lines it logs when it listens.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

class PlayServerProcess {
public:
    // Starts the program with --data and --bundle and free ports, plus the extra arguments, and
    // waits up to the limit for it to say it is ready.
    PlayServerProcess(const std::string& program, const std::string& dataFolder, const std::string& bundleFolder,
                      const std::vector<std::string>& extraArgs, const std::string& logPath, int readySeconds = 60);
    // Kills it when it still runs.
    ~PlayServerProcess();
    PlayServerProcess(const PlayServerProcess&) = delete;
    PlayServerProcess& operator=(const PlayServerProcess&) = delete;

    bool ready() const { return _accountPort > 0 && _gamePort > 0; }
    int accountPort() const { return _accountPort; }
    int gamePort() const { return _gamePort; }

    // SIGKILL: nothing of it runs after this returns (it has been waited for).
    void kill();
    // SIGTERM and a wait of up to the limit: its exit code, or 128 + the signal (a kill past
    // the limit).
    int stop(int timeoutSeconds = 30);
    std::string logTail(size_t bytes) const;

private:
    pid_t _pid = -1;
    std::string _logPath;
    int _accountPort = 0;
    int _gamePort = 0;
};
