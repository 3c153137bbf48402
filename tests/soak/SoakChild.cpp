/*
 * Starts a program with a pipe to its input and another from its descriptor 3, then exchanges text
 * lines with it until it is reaped. The constructor does the spawning, and a failure there leaves
 * _pid at -1. send and readLines carry the talk, with _pending keeping an unfinished line between
 * reads. finish ends the child and stores its exit status in _status, which stays -1 until then.
 */
#include "SoakChild.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "SpawnVectors.h"

SoakChild::SoakChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment, const std::string& logPath)
    : _logPath(logPath)
{
    SpawnVectors vectors(program, args, environment);

    int in[2], out[2];
    // Close-on-exec keeps these pipe ends out of the children: a stray copy of the write end would
    // stop the child from seeing its input end. The dup2 copies made below lose the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the open, so that standard error shares the log and its file offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, vectors.argv(), vectors.envp());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    _pid = pid;
    _inFd = in[1];
    _lineFd = out[0];
    ::fcntl(_lineFd, F_SETFL, ::fcntl(_lineFd, F_GETFL) | O_NONBLOCK);
}

SoakChild::~SoakChild()
{
    // A limit of 0 kills a child that has not exited by the first check, so none is left running
    // or as a zombie.
    if (_pid > 0 && _status < 0) finish(0);
    if (_inFd >= 0) ::close(_inFd);
    if (_lineFd >= 0) ::close(_lineFd);
}

void SoakChild::send(const std::string& line)
{
    if (_inFd < 0) return;
    const std::string text = line + "\n";
    // A child that died makes the write fail; its exit code tells the soak why.
    ::signal(SIGPIPE, SIG_IGN);
    (void)!::write(_inFd, text.data(), text.size());
}

bool SoakChild::readLines(std::vector<std::string>* lines)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(_lineFd, buffer, sizeof buffer);
        if (n > 0) {
            _pending.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && (errno == EINTR)) continue;
        size_t end;
        while ((end = _pending.find('\n')) != std::string::npos) {
            lines->push_back(_pending.substr(0, end));
            _pending.erase(0, end + 1);
        }
        // Zero means the child's end is closed; -1 is usually just an empty pipe. After "room
        // 7\nbat", "room 7" is handed over and "bat" waits in _pending.
        return n < 0;
    }
}

int SoakChild::finish(int timeoutSeconds)
{
    if (_pid <= 0) return -1;
    // The process is reaped only once; later calls get the stored code.
    if (_status >= 0) return _status;
    if (_inFd >= 0) {
        send("quit");
        ::close(_inFd);
        _inFd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(_pid, &status, WNOHANG);
        if (done == _pid) break;
        if (done < 0 && errno != EINTR) return _status = 255;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        // Drain its lines so a full pipe does not hold it up.
        std::vector<std::string> ignored;
        readLines(&ignored);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Exit code 3 gives 3; a child killed at the limit by SIGKILL (9) gives 137.
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return _status;
}

std::string SoakChild::logTail(size_t bytes) const
{
    std::ifstream file(_logPath);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}
