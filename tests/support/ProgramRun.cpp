/*
 * Starts the child with stdout and stderr on one pipe, collects output until the pipe ends or the
 * deadline passes, then reaps the child and decodes its status. When the pipe or the start fails,
 * started stays false and output carries the reason.
 */
#include "ProgramRun.h"

#include "SpawnVectors.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& environment, int timeoutSeconds,
                         const std::function<void(const std::string& output)>& onOutput)
{
    ProgramResult result;
    SpawnVectors vectors(path, args, environment);

    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2 as
    // 1 and 2 do not carry the flag and stay open there.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.output = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, vectors.argv(), vectors.envp());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        ::close(fds[0]);
        result.output = "cannot start " + path + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    // One deadline for the whole run: a program that keeps writing does not earn more time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.output += "\n[killed: no exit within the time limit]";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that timed out goes round again, and the check at the top then kills the child.
        if (ready <= 0) continue;
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // every writer is gone
        result.output.append(buffer, static_cast<size_t>(n));
        if (onOutput) onOutput(result.output);
    }
    ::close(fds[0]);
    int status = 0;
    // Also runs after a kill, so no zombie is left; the result then has exited false and signal
    // SIGKILL.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}
