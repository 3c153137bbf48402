/*
 * Checks where a game window goes and how running windows share a display. WindowPlacement::place
 * is tested as plain arithmetic on rectangles, with no window opened. WindowSlot supplies the
 * place number through lock files in a temporary folder, and that number is the kind of value
 * place takes: 0 and 1 select the two halves, and -1 is treated like 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "TempFolder.h"
#include "cocos2d.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowSlot.h"

USING_NS_CC;

namespace {
// The casts drop fractions, so a height of 360.56 reads as 360 in the expected strings.
std::string text(const Rect& r)
{
    return std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + " " +
        std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height));
}

// Shared edges count as apart: one window may end at x 640 where the next begins.
bool apart(const Rect& a, const Rect& b)
{
    return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
        b.getMaxY() <= a.getMinY();
}

bool inside(const Rect& r, const Rect& usable)
{
    return r.getMinX() >= usable.getMinX() && r.getMinY() >= usable.getMinY() && r.getMaxX() <= usable.getMaxX() &&
        r.getMaxY() <= usable.getMaxY();
}
} // namespace

TEST(WindowPlacement, AProfilesWindowTakesItsHalfAndALoneWindowStaysCentred)
{
    const Size frame(1136, 640);
    struct Case {
        const char* what;
        Rect usable;
        Size frame;
        // When true, the frame size is kept even if it is larger than the half.
        bool chosen;
        int place;
        bool profile;
        const char* placed;
    };
    // On 1280x900 a half is 640 wide; 1136x640 scaled to that width is 640x360, centred at y (900
    // - 360) / 2 = 270. Place 2 returns to the first half, shifted by 32 both ways. The chosen
    // 800x600 would be centred in the right half at x 560 and end at 1360, so it moves back to
    // 480.
    const Case cases[] = {
        {"alone, no profile", Rect(0, 0, 1280, 900), frame, false, 0, false, "72,130 1136x640"},
        {"first profile", Rect(0, 0, 1280, 900), frame, false, 0, true, "0,270 640x360"},
        {"second profile", Rect(0, 0, 1280, 900), frame, false, 1, true, "640,270 640x360"},
        {"second window of no profile", Rect(0, 0, 1280, 900), frame, false, 1, false, "640,270 640x360"},
        {"third: the first half again, a step on", Rect(0, 0, 1280, 900), frame, false, 2, true, "32,302 640x360"},
        {"no place number: as the first", Rect(0, 0, 1280, 900), frame, false, -1, true, "0,270 640x360"},
        {"a panel at the top", Rect(0, 27, 1920, 1053), frame, false, 1, true, "960,283 960x540"},
        {"an upright display: top and bottom", Rect(0, 0, 900, 1600), frame, false, 1, true, "0,946 900x507"},
        {"a large display: never grown", Rect(0, 0, 3840, 2160), frame, false, 1, true, "2312,760 1136x640"},
        {"a chosen size is kept", Rect(0, 0, 1280, 900), Size(800, 600), true, 1, true, "480,150 800x600"},
        {"a second display on the right", Rect(1920, 0, 1920, 1080), frame, false, 0, true, "1920,270 960x540"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(WindowPlacement::place(c.usable, c.frame, c.chosen, c.place, c.profile)), c.placed) << c.what;
}

TEST(WindowPlacement, TwoPlayersWindowsNeverOverlapAndStayOnTheDisplay)
{
    const Rect displays[] = {Rect(0, 0, 1280, 900),  Rect(0, 0, 1366, 768), Rect(0, 32, 1920, 1048),
                             Rect(0, 0, 2560, 1440), Rect(0, 0, 1080, 1920), Rect(0, 0, 800, 600)};
    for (const Rect& usable : displays) {
        const Rect first = WindowPlacement::place(usable, Size(1136, 640), false, 0, true);
        const Rect second = WindowPlacement::place(usable, Size(1136, 640), false, 1, true);
        EXPECT_TRUE(apart(first, second)) << text(usable) << ": " << text(first) << " and " << text(second);
        EXPECT_TRUE(inside(first, usable) && inside(second, usable)) << text(usable);
        // Neither player may get the smaller window.
        EXPECT_EQ(first.size, second.size) << text(usable);
    }
}

TEST(WindowSlot, EachRunningWindowHoldsTheLowestFreePlaceOfItsDisplay)
{
    TempFolder folder;
    const std::string locks = folder.path() + "locks/";
    // Held by pointer so that the test can end this window while the others keep running.
    auto first = std::make_unique<WindowSlot>(locks, ":5");
    auto second = std::make_unique<WindowSlot>(locks, ":5");
    WindowSlot otherDisplay(locks, ":6");
    EXPECT_EQ(first->place(), 0);
    EXPECT_EQ(second->place(), 1);
    EXPECT_EQ(otherDisplay.place(), 0);
    // The first game ends (or crashes): its place is free for the next one, the second keeps its own.
    first.reset();
    WindowSlot third(locks, ":5");
    EXPECT_EQ(third.place(), 0);
    WindowSlot fourth(locks, ":5");
    // Places 0 and 1 are held by third and second, so the next free one is 2.
    EXPECT_EQ(fourth.place(), 2);
    // A display name is a file word only.
    WindowSlot odd(locks, "../../x");
    // The slashes become underscores, so the lock file stays inside the folder. As a display of
    // its own, it starts at place 0.
    EXPECT_EQ(odd.place(), 0);
    struct stat info {};
    EXPECT_EQ(::lstat((locks + "window-.._.._x-0.lock").c_str(), &info), 0);
}

TEST(WindowSlot, WithoutAFolderToLockInTheWindowIsPlacedAsTheFirst)
{
    TempFolder folder;
    const std::string file = folder.path() + "file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    // A path below a regular file cannot be created, and the next check passes the file itself as
    // the folder. Both must give -1 instead of a place.
    EXPECT_EQ(WindowSlot(file + "/locks/", ":0").place(), -1);
    EXPECT_EQ(WindowSlot(file, ":0").place(), -1);
}
