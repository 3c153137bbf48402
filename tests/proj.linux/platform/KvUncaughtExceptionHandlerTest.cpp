// The crash log, written by a child process that crashes (gtest's death tests, forked: the
// child writes into the folder the parent made and reads afterwards).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/KvUncaughtExceptionHandler.h"

namespace {

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Not inlined, so the throw leaves a function that promised not to throw: std::terminate.
[[gnu::noinline]] void throwFromHere(const char* what)
{
    throw std::runtime_error(what);
}
[[gnu::noinline]] void crashWithAnException(const char* what) noexcept
{
    throwFromHere(what);
}

// Recursion until the stack runs out; the optimiser cannot make a loop of it, nor see that the
// floor is never reached.
volatile int g_floor = -1;
struct Deep {
    [[gnu::noinline]] static int down(int n)
    {
        volatile char pad[4096];
        pad[0] = static_cast<char>(n);
        if (n == g_floor) return 0;
        return down(n + 1) + pad[0];
    }
};

class CrashLogTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string report = folder.path() + "Exception.txt";

    // The report replaces an earlier one whole: a second name of the old file keeps the old text.
    void keepEarlierReport()
    {
        std::ofstream(report) << "earlier report";
        ASSERT_EQ(::link(report.c_str(), (folder.path() + "earlier.txt").c_str()), 0);
    }
    void expectNoTemporaryLeft()
    {
        EXPECT_FALSE(std::ifstream(folder.path() + ".Exception.txt.tmp").good());
    }
};

} // namespace

TEST_F(CrashLogTest, ReportFormat)
{
    EXPECT_EQ(KvUncaughtExceptionHandler::formatReport("std::logic_error", "bad state", "#0 a\n#1 b"),
              "=============异常崩溃报告=============\nname:\nstd::logic_error\nreason:\nbad state\n"
              "callStackSymbols:\n#0 a\n#1 b\n");
}

TEST_F(CrashLogTest, UncaughtExceptionWritesItsNameReasonAndStack)
{
    keepEarlierReport();
    EXPECT_EXIT(
        {
            KvUncaughtExceptionHandler::setDefaultHandler(folder.path());
            crashWithAnException("table row 7 is broken");
        },
        ::testing::KilledBySignal(SIGABRT), "");
    std::string text = read(report);
    EXPECT_EQ(text.rfind("=============异常崩溃报告=============\nname:\nstd::runtime_error\nreason:\n"
                         "table row 7 is broken\ncallStackSymbols:\n",
                         0),
              0u)
        << text;
    // The stack, one frame a line, down through the C++ runtime.
    size_t stack = text.find("callStackSymbols:\n");
    ASSERT_NE(stack, std::string::npos);
    EXPECT_GE(std::count(text.begin() + stack, text.end(), '\n'), 4) << text;
    EXPECT_NE(text.find("libstdc++", stack), std::string::npos) << text;
    EXPECT_EQ(read(folder.path() + "earlier.txt"), "earlier report");
    expectNoTemporaryLeft();
}

TEST_F(CrashLogTest, FatalSignalWritesTheReportAndEndsWithTheSignal)
{
    struct Case {
        int sig;
        const char* name;
    };
    const Case cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}};
    for (const auto& c : cases) {
        std::remove(report.c_str());
        ::unlink((folder.path() + "earlier.txt").c_str());
        keepEarlierReport();
        EXPECT_EXIT(
            {
                KvUncaughtExceptionHandler::setDefaultHandler(folder.path());
                std::raise(c.sig);
            },
            ::testing::KilledBySignal(c.sig), "")
            << c.name;
        std::string text = read(report);
        std::string head = std::string("=============异常崩溃报告=============\nname:\n") + c.name + "\nreason:\nsignal " +
                           std::to_string(c.sig);
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        EXPECT_NE(text.find("\ncallStackSymbols:\n"), std::string::npos) << text;
        EXPECT_EQ(read(folder.path() + "earlier.txt"), "earlier report");
        expectNoTemporaryLeft();
    }
}

TEST_F(CrashLogTest, StackOverflowIsReportedToo)
{
    EXPECT_EXIT(
        {
            KvUncaughtExceptionHandler::setDefaultHandler(folder.path());
            Deep::down(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_NE(read(report).find("name:\nSIGSEGV\n"), std::string::npos);
}

TEST_F(CrashLogTest, TooLongAFolderInstallsNothing)
{
    std::terminate_handler before = KvUncaughtExceptionHandler::getHandler();
    EXPECT_FALSE(KvUncaughtExceptionHandler::setDefaultHandler("/" + std::string(2000, 'x') + "/"));
    EXPECT_EQ(KvUncaughtExceptionHandler::getHandler(), before);
    EXPECT_EQ(KvUncaughtExceptionHandler::applicationDocumentsDirectory(), "");
}
