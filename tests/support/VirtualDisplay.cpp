/*
 * Starts an Xvfb process and learns its display number through a pipe. The constructor spawns the
 * server, reads one line from the pipe and leaves either a name or a failure text. stop() ends the
 * process, from the destructor or when no usable number came. _pid is -1 while there is no process
 * to stop.
 */
#include "VirtualDisplay.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {
// A server that has not answered by then is taken as hung, not as slow.
const int kReadyTimeoutMs = 30000;
} // namespace

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        _failure = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Only the write end goes to the server: it writes the display number there when ready.
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    // These pointers aim into args, so args must not change before the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its start-up chatter would drown the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        // No child exists after a failed spawn, so stop() must find nothing to signal.
        _pid = -1;
        ::close(fds[0]);
        _failure = std::string("cannot start Xvfb (") + std::strerror(rc) + "); tools/install-deps.sh installs it";
        return;
    }
    std::string number;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, kReadyTimeoutMs) <= 0) {
            _failure = "Xvfb did not report a display in time";
            break;
        }
        char c;
        ssize_t n = ::read(fds[0], &c, 1);
        // End of file also ends the number; it counts as an early exit only if nothing was read.
        if (n <= 0) {
            if (number.empty()) _failure = "Xvfb exited before it was ready";
            break;
        }
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        if (_failure.empty()) _failure = "Xvfb reported no display number";
        stop();
        return;
    }
    _name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop()
{
    // With 0 or -1 kill() would signal a whole group of processes or more.
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    _name.clear();
}
