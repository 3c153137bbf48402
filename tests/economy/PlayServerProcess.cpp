/*
 * Spawns the server with its output in a log file, polls that log for the ready line and the
 * ports, and later ends the child by signal and waits for it. A positive _pid means a child not
 * yet waited for. Each path that reaps it sets -1, after which kill() does nothing and stop()
 * returns -1.
 */
#include "PlayServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "SpawnVectors.h"

namespace {
// The port of the first line "<what> server listening on ADDRESS:PORT", or 0.
int listeningPort(const std::string& log, const std::string& what)
{
    const std::string marker = what + " server listening on ";
    const size_t at = log.find(marker);
    if (at == std::string::npos) return 0;
    // The search starts past the marker, so a line ending in ":4000" gives 4000. A colon beyond
    // the line's end belongs to later output and gives 0.
    const size_t colon = log.find(':', at + marker.size());
    const size_t end = log.find('\n', at);
    if (colon == std::string::npos || colon > end) return 0;
    return std::atoi(log.c_str() + colon + 1);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An exit with 3 gives 3; death by SIGKILL (9) gives 137.
int statusCode(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
} // namespace

PlayServerProcess::PlayServerProcess(const std::string& program, const std::string& dataFolder,
                                     const std::string& bundleFolder, const std::vector<std::string>& extraArgs,
                                     const std::string& logPath, int readySeconds)
    : _logPath(logPath)
{
    // Two game ports are requested; _gamePort becomes the one whose line comes first in the log.
    std::vector<std::string> args = {"--data",        dataFolder, "--bundle",     bundleFolder, "--account-port", "0",
                                     "--game-port",   "0",        "--game-port",  "0",          "--update-port",  "0",
                                     "--udp-port",    "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    SpawnVectors vectors(program, args, {});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error shares standard output's open file and its write position, so neither
    // overwrites the other. The open has to come first.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, vectors.argv(), vectors.envp()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn, an early exit and a timeout leave both ports 0, so ready() is false. After a
    // timeout the child still runs and _pid keeps it for the destructor.
    if (_pid <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(readySeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string log = readAll(logPath);
        if (log.find("play server ready") != std::string::npos) {
            // The ports are read once, from this same snapshot, so their lines must precede the
            // ready line in the log.
            _accountPort = listeningPort(log, "account");
            _gamePort = listeningPort(log, "game");
            return;
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PlayServerProcess::~PlayServerProcess()
{
    kill();
}

void PlayServerProcess::kill()
{
    // The system call takes 0 or -1 as a whole set of processes, not as one child.
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
}

int PlayServerProcess::stop(int timeoutSeconds)
{
    if (_pid <= 0) return -1;
    ::kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _pid = -1;
    return statusCode(status);
}

std::string PlayServerProcess::logTail(size_t bytes) const
{
    const std::string log = readAll(_logPath);
    return log.size() > bytes ? log.substr(log.size() - bytes) : log;
}
