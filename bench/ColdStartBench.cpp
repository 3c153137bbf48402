// Cold start of the real program, headless: from the exec to the line it writes once its first
// frame is drawn (the start of the second frame). Without data (an empty bundle: the process,
// the engine and the libraries alone) and with the sample data, where the first frame is the
// server-selection screen. Aim: under 300 ms.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"

extern char** environ;

namespace {

// Starts the program and reads its output until the marker line (true) or its end (false); the
// timing stops at the marker, before the program is waited for.
bool runToFirstFrame(benchmark::State& state, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = QZ_PROGRAM;
    std::vector<std::string> args{program, "--headless", "--frames", "2"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    bool seen = false;
    if (rc == 0) {
        std::string output;
        char buffer[4096];
        while (!seen) {
            ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            output.append(buffer, static_cast<size_t>(n));
            seen = output.find("qandorix: first frame drawn") != std::string::npos;
        }
    }
    state.PauseTiming();
    ::close(fds[0]);
    if (rc == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    state.ResumeTiming();
    return seen;
}

void BM_ColdStartToFirstFrame(benchmark::State& state, bool sampleData)
{
    TempFolder home, emptyBundle;
    std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QZ_WRITABLE_PATH=" + home.path()};
    if (!sampleData) env.push_back("QZ_RESOURCE_ROOT=" + emptyBundle.path());
    for (auto _ : state) {
        if (!runToFirstFrame(state, env)) {
            state.SkipWithError("the program ended before its first frame");
            break;
        }
    }
}

BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, no_data, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, sample_data_server_selection, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace
