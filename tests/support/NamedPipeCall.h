// Runs a call that might block on a named pipe, without letting a fault hang the test run.
#pragma once
#include <chrono>
#include <functional>
#include <string>

// True when the call returns within the limit although nobody writes to the pipe at path.
// When it does not, the pipe is opened for writing and closed again, so a blocked open or
// read ends at end-of-file and the call can still be joined; the result is then false.
bool returnsWithoutAPipeWriter(const std::string& path, const std::function<void()>& call,
    std::chrono::milliseconds limit = std::chrono::seconds(2));
