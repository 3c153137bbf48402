// Runs a program of the build as a child process, for tests of the real program: its exit
// status and everything it wrote to stdout and stderr.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
    bool started = false;
    bool exited = false; // false: killed by a signal (or by the time limit)
    int exitCode = -1;
    int signal = 0;
    std::string output; // stdout and stderr together
};

// environment: variables set (or, with an empty value, removed) on top of this process's own.
// A run longer than timeoutSeconds is killed and reported as killed. onOutput, when given, sees
// the output so far each time more arrives (a benchmark stops its clock at a line).
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         int timeoutSeconds = 120,
                         const std::function<void(const std::string& output)>& onOutput = nullptr);
