/*
 * Writes a crash report on two separate paths that end in the same file. An uncaught exception
 * reaches the terminate handler, which builds the report from strings and then aborts. A fatal
 * signal reaches onFatalSignal, which writes piece by piece with raw calls and fixed buffers,
 * since the heap may be damaged. setDefaultHandler must run first: it fills the paths and readies
 * the stack and the unwinder that the signal path needs.
 */
#include "KvUncaughtExceptionHandler.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <typeinfo>
#include <unistd.h>

#include "base/Log.h"
#include "common/AtomicFileWriter.h"

namespace {

constexpr char kHeader[] = "=============异常崩溃报告=============\n";
constexpr int kMaxFrames = 64;
constexpr size_t kPathCapacity = 1024;

// Filled once at installation, read by the signal handler: no allocation there.
char g_folder[kPathCapacity];
char g_reportPath[kPathCapacity];
char g_tempPath[kPathCapacity];
// Set by whichever path starts first. The abort that ends the terminate path, or a different fatal
// signal while reporting, then skips the writing.
volatile sig_atomic_t g_crashing = 0;

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// write may take only part of the text, so the loop goes on from where it stopped. An error other
// than an interruption gives up silently.
void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

// Decimal digits without the formatting functions, which are not async-signal-safe.
void writeNumber(int fd, long value)
{
    char digits[24];
    size_t at = sizeof digits;
    bool negative = value < 0;
    // Negated as unsigned, because the lowest long has no positive counterpart. Digits fill the
    // buffer from its end: -12 stores 2, then 1, then the sign.
    unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--at] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) digits[--at] = '-';
    writeAll(fd, digits + at, sizeof digits - at);
}

void writeHex(int fd, uintptr_t value)
{
    // Room for "0x" and two digits a byte, 18 characters for an 8-byte value. The do loop gives a
    // null address one digit: "0x0".
    char digits[2 + 2 * sizeof value];
    size_t at = sizeof digits;
    do {
        digits[--at] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    digits[--at] = 'x';
    digits[--at] = '0';
    writeAll(fd, digits + at, sizeof digits - at);
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    // A second entry writes nothing and goes straight to the default action. The signal raised
    // there stays blocked until this handler returns, and then ends the process.
    if (!g_crashing) {
        g_crashing = 1;
        int fd = ::open(g_tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, kHeader);
            writeText(fd, "name:\n");
            writeText(fd, signalName(sig));
            writeText(fd, "\nreason:\nsignal ");
            writeNumber(fd, sig);
            // A fault the kernel raised carries its address; one sent by raise() or kill() does not.
            if (info && info->si_code > 0 && (sig == SIGSEGV || sig == SIGBUS)) {
                writeText(fd, " at address ");
                writeHex(fd, reinterpret_cast<uintptr_t>(info->si_addr));
            }
            writeText(fd, "\ncallStackSymbols:\n");
            void* frames[kMaxFrames];
            int count = ::backtrace(frames, kMaxFrames);
            ::backtrace_symbols_fd(frames, count, fd);
            ::fsync(fd);
            ::close(fd);
            ::rename(g_tempPath, g_reportPath);
        }
    }
    // The default action ends the process with the signal, as without the handler.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::string demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && readable ? readable.get() : name;
}

std::string callStack()
{
    void* frames[kMaxFrames];
    int count = ::backtrace(frames, kMaxFrames);
    // One allocation holds the pointers and their texts, so a single free is enough. If it fails,
    // each frame becomes "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    std::string stack;
    for (int i = 0; i < count; ++i) {
        if (i > 0) stack += "\n";
        stack += symbols ? symbols.get()[i] : "?";
    }
    return stack;
}

bool copyPath(char (&dest)[kPathCapacity], const std::string& path)
{
    // The terminating zero needs a place too: 1023 characters is the longest path that fits.
    if (path.size() >= kPathCapacity) return false;
    std::memcpy(dest, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

bool KvUncaughtExceptionHandler::setDefaultHandler(const std::string& writableRoot)
{
    std::string folder = writableRoot;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string report = folder + kFileName;
    if (!copyPath(g_folder, folder) || !copyPath(g_reportPath, report) ||
        !copyPath(g_tempPath, folder + "." + kFileName + ".tmp")) {
        cocos2d::log("crash log: the writable folder's path is too long, no crash log will be written");
        g_folder[0] = '\0';
        return false;
    }
    // backtrace loads its unwinder on first use, which may allocate: do it now, not in a handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    // The kernel goes on using this memory after the function returns, so it is static, and a
    // second call keeps the first stack. sigaltstack acts for the calling thread.
    static std::unique_ptr<char[]> altStack;
    if (!altStack) {
        size_t size = SIGSTKSZ > 65536 ? SIGSTKSZ : 65536;
        altStack.reset(new char[size]);
        stack_t st{};
        st.ss_sp = altStack.get();
        st.ss_size = size;
        ::sigaltstack(&st, nullptr);
    }
    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    // SA_ONSTACK selects the stack above: after a stack overflow the ordinary one has no room for
    // the handler. SA_SIGINFO passes the siginfo_t from which the fault address is read.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals) ::sigaction(sig, &action, nullptr);
    std::set_terminate(uncaughtExceptionHandler);
    return true;
}

std::terminate_handler KvUncaughtExceptionHandler::getHandler()
{
    return std::get_terminate();
}

std::string KvUncaughtExceptionHandler::applicationDocumentsDirectory()
{
    return g_folder;
}

std::string KvUncaughtExceptionHandler::formatReport(const std::string& name, const std::string& reason,
                                                     const std::string& stack)
{
    return std::string(kHeader) + "name:\n" + name + "\nreason:\n" + reason + "\ncallStackSymbols:\n" + stack + "\n";
}

bool KvUncaughtExceptionHandler::writeReport(const std::string& report)
{
    // Empty until setDefaultHandler has run: then the result is false, without a log line.
    if (!g_reportPath[0]) return false;
    std::string error;
    if (!AtomicFileWriter::write(g_reportPath, report, 0600, &error)) {
        cocos2d::log("crash log: cannot write %s (%s)", g_reportPath, error.c_str());
        return false;
    }
    return true;
}

void KvUncaughtExceptionHandler::uncaughtExceptionHandler()
{
    g_crashing = 1; // the abort below must not write a second report over this one
    std::string name = "std::terminate";
    std::string reason = "terminate called without an active exception";
    // With no current exception, as when a joinable std::thread is destroyed, the two default
    // texts stay.
    if (std::exception_ptr current = std::current_exception()) {
        if (const std::type_info* type = abi::__cxa_current_exception_type()) name = demangle(type->name());
        // Throwing it again lets the catch clauses sort it by type; a what() text exists only for
        // std::exception and what derives from it.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
            reason = "an exception of a type not derived from std::exception";
        }
    }
    writeReport(formatReport(name, reason, callStack()));
    // Raises SIGABRT; onFatalSignal sees g_crashing set, restores the default action and lets the
    // process end.
    std::abort();
}
