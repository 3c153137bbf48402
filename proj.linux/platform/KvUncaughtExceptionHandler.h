// The crash log: an uncaught exception or a fatal signal writes a report to "Exception.txt" in
// the writable root and ends the program. The file is written beside its place and renamed over
// it, so a reader never sees half a report; the signal path makes only async-signal-safe calls.
#pragma once
#include <exception>
#include <string>

class KvUncaughtExceptionHandler {
public:
    static constexpr const char* kFileName = "Exception.txt";

    // Installs the handlers: std::terminate's and the fatal signals' (SIGSEGV, SIGBUS, SIGFPE,
    // SIGILL, SIGABRT), on a stack of their own so a stack overflow is reported too. False
    // (logged, nothing installed) when the folder's path is too long for the signal path's
    // fixed buffers.
    static bool setDefaultHandler(const std::string& writableRoot);
    // The terminate handler now installed.
    static std::terminate_handler getHandler();
    // The folder the report goes to (ends with "/"); empty before setDefaultHandler.
    static std::string applicationDocumentsDirectory();

    // The report: the header line, then the name, the reason and the call stack.
    static std::string formatReport(const std::string& name, const std::string& reason, const std::string& stack);
    // Writes a report to the file through a temporary file and a rename. False when it failed.
    static bool writeReport(const std::string& report);

private:
    static void uncaughtExceptionHandler();
};
