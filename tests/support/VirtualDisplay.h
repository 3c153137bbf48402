// A private X server (Xvfb) for a test that needs a real display, such as the window's
// accelerated renderer; stopped when the object goes. It is started with -displayfd, so the
// test waits for the server to say it is ready instead of sleeping.
//   VirtualDisplay display(320, 240);
//   if (!display.started()) GTEST_SKIP() << display.failure();
//   setenv("DISPLAY", display.name().c_str(), 1);
#pragma once
#include <string>
#include <sys/types.h>

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return !_name.empty(); }
    // ":N" once started.
    const std::string& name() const { return _name; }
    // Why the server is not running, for a skip message.
    const std::string& failure() const { return _failure; }

private:
    void stop();

    pid_t _pid = -1;
    std::string _name;
    std::string _failure;
};
