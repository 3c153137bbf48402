// The real program, started as players start it: headless, and in a window on a virtual display.
#include <gtest/gtest.h>

#include <SDL_image.h>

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
