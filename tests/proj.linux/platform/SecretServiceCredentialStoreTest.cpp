// Runs against a private session bus and keyring daemon started for the test, in a temporary
// home; skipped (with the reason) where those programs are missing or do not come up.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"
#include "platform/SecretServiceCredentialStore.h"

// Handed to posix_spawnp, so both daemons inherit the variables the fixture has set by then.
extern char** environ;

namespace {
const char* const kFolder = "/home/u/.local/share/qandorix/profiles/a/";
// Tries each PATH entry in turn. For "/usr/bin:/bin" the pieces are 0 to 8 and 9 to 13; pos then
// becomes 14, past the size of 13, and the loop ends.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t pos = 0;
    while (pos <= dirs.size()) {
        size_t end = dirs.find(':', pos);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(pos, end - pos) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        pos = end + 1;
    }
    return false;
}

// Starts a program with its stdin and stdout on pipes; returns its pid or -1.
pid_t spawn(const std::vector<std::string>& args, int* toChild, int* fromChild)
{
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the children. A child holding the write
    // end of its own stdin would never see end of file. The copies that dup2 makes on 0 and 1 do
    // not carry the flag, so they survive the exec.
    if (::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call; the cast only satisfies
    // the C signature.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Failure is reported as a non-zero return value and leaves pid unspecified, so it is set back
    // to -1 for the callers' checks.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    *toChild = in[1];
    *fromChild = out[0];
    // The child's pipe ends are closed here by now, so its exit shows as end of file on
    // *fromChild. The two remaining ends belong to the caller, even when pid is -1.
    return pid;
}

// One line from fd, waiting at most `ms`.
std::string readLine(int fd, int ms)
{
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // The remaining time is worked out again for each byte, so output that trickles in cannot
        // stretch the total limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        // Reads single bytes so that nothing after the newline is taken from the pipe.
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    // Time-out, end of file and read errors all end here, and a partly read line is dropped.
    return "";
}

// Asks the daemon to end, and insists if it has not within a few seconds.
void stop(pid_t pid)
{
    // A pid of -1 must not reach kill, which would then signal every process it is allowed to; 0
    // would mean the test's own process group.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Zero means the child is still running. Any other result ends the loop, normally with the
    // child reaped so that no zombie remains.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Builds a private world in a fixed order: environment, bus, keyring daemon, then a connected
// store, each depending on the one before. The environment belongs to the whole process, so every
// change is recorded in _saved and undone in TearDown. TearDown also runs after a skip in SetUp
// and has to cope with a half-built fixture.
class SecretServiceKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before anything is created or changed; GTEST_SKIP returns from SetUp.
        for (const char* program : {"dbus-daemon", "gnome-keyring-daemon"}) {
            if (!onPath(program)) GTEST_SKIP() << program << " is not installed; no keyring to test against";
        }
        _home = std::make_unique<TempFolder>();
        std::string run = _home->path() + "run";
        ::mkdir(run.c_str(), 0700);
        setEnv("HOME", _home->path());
        setEnv("XDG_RUNTIME_DIR", run);
        setEnv("XDG_DATA_HOME", _home->path() + "data");
        setEnv("XDG_CONFIG_HOME", _home->path() + "config");
        unsetEnv("DISPLAY");

        // A bus without service activation: only the daemon started below may answer, so the
        // test never leaves a keyring behind that the bus launched on its own.
        std::string config = _home->path() + "bus.conf";
        {
            std::ofstream(config)
                << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type>"
                   "<listen>unix:path=" << _home->path() << "bus</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        }
        int in = -1, out = -1;
        // --nofork keeps the daemon under the pid returned here, so stop can signal and reap it.
        // --print-address=1 writes the address to stdout, which is the pipe read below.
        _bus = spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"},
                     &in, &out);
        std::string address = _bus > 0 ? readLine(out, 10000) : "";
        ::close(in);
        ::close(out);
        if (address.empty()) GTEST_SKIP() << "a private session bus did not start";
        // Must be set before the keyring daemon is spawned, or the daemon would not find the
        // private bus.
        setEnv("DBUS_SESSION_BUS_ADDRESS", address);

        _keyring = spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, &in, &out);
        // The password goes out without its terminating zero, and closing the pipe afterwards
        // marks the end of the input.
        if (_keyring > 0) {
            // --unlock reads the new login keyring's password from stdin.
            const char password[] = "test-keyring-password";
            (void)!::write(in, password, sizeof password - 1);
        }
        ::close(in);
        ::close(out);
        if (_keyring <= 0) GTEST_SKIP() << "gnome-keyring-daemon did not start";

        // The daemon claims the Secret Service name once it is ready.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Connecting doubles as the readiness check: it is retried every 20 ms for up to 15
        // seconds, and the first store obtained is the one the tests use.
        while (!(_store = SecretServiceCredentialStore::connect(kFolder))) {
            if (std::chrono::steady_clock::now() > deadline)
                GTEST_SKIP() << "the keyring daemon did not offer an unlocked default keyring";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void TearDown() override
    {
        // Takes things down in reverse: the store while its bus still runs, then the keyring, then
        // the bus.
        _store.reset();
        stop(_keyring);
        stop(_bus);
        // Walks backwards so that, if a variable was changed twice, its earliest value is written
        // last and wins.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->had) ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else ::unsetenv(it->name.c_str());
        }
    }

    void remember(const char* name)
    {
        const char* v = std::getenv(name);
        // A null pointer must not be used to build a std::string; the flag records that the
        // variable was unset.
        _saved.push_back({name, v != nullptr, v ? v : ""});
    }
    void setEnv(const char* name, const std::string& value)
    {
        remember(name);
        ::setenv(name, value.c_str(), 1);
    }
    void unsetEnv(const char* name)
    {
        remember(name);
        ::unsetenv(name);
    }

    struct Saved { std::string name; bool had; std::string value; };
    std::vector<Saved> _saved;
    std::unique_ptr<TempFolder> _home;
    // -1 means not started, which stop ignores.
    pid_t _bus = -1;
    pid_t _keyring = -1;
    std::unique_ptr<SecretServiceCredentialStore> _store;
};
} // namespace

TEST_F(SecretServiceKeyring, KeepsReplacesAndForgetsASecret)
{
    std::string out;
    EXPECT_FALSE(_store->load("UserPass", out));
    ASSERT_TRUE(_store->save("UserPass", "first, with comma"));
    ASSERT_TRUE(_store->save("Other", "other"));
    ASSERT_TRUE(_store->save("UserPass", "second"));
    ASSERT_TRUE(_store->load("UserPass", out));
    EXPECT_EQ(out, "second");

    // A fresh connection (the next run) finds it.
    auto again = SecretServiceCredentialStore::connect(kFolder);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->load("UserPass", out));
    EXPECT_EQ(out, "second");
    // Another profile's folder keeps its own secrets.
    auto other = SecretServiceCredentialStore::connect("/home/u/.local/share/qandorix/profiles/b/");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->load("UserPass", out));
    // Saves the same name under another folder; the load that follows must still give "second", so
    // the two entries cannot share a key.
    ASSERT_TRUE(other->save("UserPass", "b's"));
    ASSERT_TRUE(again->load("UserPass", out));
    EXPECT_EQ(out, "second");

    ASSERT_TRUE(_store->erase("UserPass"));
    EXPECT_FALSE(_store->load("UserPass", out));
    ASSERT_TRUE(_store->load("Other", out));
    EXPECT_EQ(out, "other");
}

TEST(SecretServiceCredentialStore, IsNotOfferedWithoutASessionBus)
{
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before unsetenv, after which the pointer from getenv may no longer be valid.
    std::string saved = old ? old : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(SecretServiceCredentialStore::connect("/home/u/.local/share/qandorix/"), nullptr);
    if (old) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}
