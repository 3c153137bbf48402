// The real program, started as players start it: headless, and in a window on a virtual display.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "VirtualDisplay.h"

namespace {

void expectFrameOfSize(const std::string& path, int width, int height)
{
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << "no frame written at " << path;
    EXPECT_EQ(png->w, width);
    EXPECT_EQ(png->h, height);
    SDL_FreeSurface(png);
}

} // namespace

TEST(QandorixProgram, HeadlessRunReachesServerSelectionAndExitsCleanly)
{
    TempFolder home;
    std::string frame = home.path() + "frame.png";
    ProgramResult r = runProgram(QZ_PROGRAM, {"--headless", "--frames", "30", "--size", "960x640", "--snapshot", frame},
                                 {{"QZ_WRITABLE_PATH", home.path() + "home"}, {"SDL_VIDEODRIVER", "dummy"},
                                  {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", ""}});
    ASSERT_TRUE(r.started) << r.output;
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("qandorix: 30 frames, last on screen 7"), std::string::npos) << r.output;
    expectFrameOfSize(frame, 960, 640);
}

TEST(QandorixProgram, WindowOnAVirtualDisplayReachesServerSelectionAndSavesAFrame)
{
    VirtualDisplay display(1136, 640);
    if (!display.started()) GTEST_SKIP() << "no virtual display: " << display.failure();
    TempFolder home;
    std::string frame = home.path() + "window.png";
    std::vector<std::pair<std::string, std::string>> env{{"QZ_WRITABLE_PATH", home.path() + "home"},
                                                         {"DISPLAY", display.name()},
                                                         {"SDL_VIDEODRIVER", "x11"},
                                                         {"SDL_AUDIODRIVER", "dummy"}};
    // In the sanitizer build: the GL driver keeps allocations of its own to the end of the
    // process; the headless run above is the program's leak check.
    env.push_back({"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"});
    ProgramResult r = runProgram(QZ_PROGRAM, {"--frames", "30", "--snapshot", frame}, env);
    ASSERT_TRUE(r.started) << r.output;
    if (r.output.find("no window could be opened") != std::string::npos)
        GTEST_SKIP() << "the virtual display takes no window here:\n" << r.output;
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window: 1136x640"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("qandorix: 30 frames, last on screen 7"), std::string::npos) << r.output;
    expectFrameOfSize(frame, 1136, 640);
}

namespace {
// "window: 640x360 at 640,180, ..." as x, y, width, height; empty when the output has no window.
std::vector<int> windowOf(const std::string& output)
{
    std::smatch m;
    if (!std::regex_search(output, m, std::regex("window: (\\d+)x(\\d+) at (-?\\d+),(-?\\d+)"))) return {};
    return {std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2])};
}
} // namespace

// The README's two players on one machine: two profiles' games on one display open side by side,
// each titled with its profile, the second's window beside the first's, not on top of it.
TEST(QandorixProgram, TwoProfilesWindowsOpenSideBySideOnOneDisplay)
{
    VirtualDisplay display(1280, 720);
    if (!display.started()) GTEST_SKIP() << "no virtual display: " << display.failure();
    TempFolder home;
    auto environment = [&](const std::string& profile) {
        return std::vector<std::pair<std::string, std::string>>{
            {"QZ_PROFILE", profile},
            {"QZ_WRITABLE_PATH", home.path() + profile + "/"},
            {"XDG_RUNTIME_DIR", home.path()},
            {"QZ_FRAME_SIZE", ""},
            {"DISPLAY", display.name()},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
    };
    // The first stays open (its frames paced at 60 a second) while the second opens.
    std::atomic<bool> firstOpen{false};
    ProgramResult first;
    std::thread firstRun([&] {
        first = runProgram(QZ_PROGRAM, {"--frames", "240"}, environment("ann"), 120,
                           [&](const std::string& output) {
                               if (!windowOf(output).empty()) firstOpen = true;
                           });
        firstOpen = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!firstOpen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ProgramResult second = runProgram(QZ_PROGRAM, {"--frames", "2"}, environment("bob"));
    firstRun.join();
    if (first.output.find("no window could be opened") != std::string::npos)
        GTEST_SKIP() << "the virtual display takes no window here:\n" << first.output;
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(windowOf(first.output), (std::vector<int>{0, 180, 640, 360})) << first.output;
    EXPECT_EQ(windowOf(second.output), (std::vector<int>{640, 180, 640, 360})) << second.output;
}
