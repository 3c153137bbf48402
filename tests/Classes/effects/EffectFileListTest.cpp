// The pictures an effect will show, listed for the battle's preload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectTestKit.h"
#include "common/ResourcePath.h"
#include "effects/EffectFileList.h"

namespace {

// Builds picture lists from effect ids and compares them with the names expected. Each test puts
// effect tables in place first, because AddEffectFiles works from them, then adds ids and reads
// the list back by index through all(). The expected short names go through resolveGameEffectPath
// in resolved(), so both sides are full paths. Whole vectors are compared, which makes order and
// repeated names part of the check.
class EffectFiles : public EffectTest {
protected:
    static std::vector<std::string> all(const EffectFileList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetFile(i));
        return out;
    }
    static std::vector<std::string> resolved(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const auto& n : names) out.push_back(resolveGameEffectPath(n));
        return out;
    }
};

} // namespace

TEST_F(EffectFiles, AKnownSampleEffectListsItsBurstsAndFramesButNotItsParticles)
{
    loadEffectTables(); // the bundle's: 948 plays a burst, a spark and a second burst
    EffectFileList list;
    list.AddEffectFiles(948);
    EXPECT_EQ(all(list), resolved({"fx_948.png", "fx_948_0.png", "fx_948_1.png", "fx_948_2.png", "fx_948_3.png",
                                   "fx_1202.png", "fx_1202_0.png", "fx_1202_1.png", "fx_1202_2.png", "fx_1202_3.png"}));
    // The comparison above relies on resolveGameEffectPath for its expected side; this one spells
    // out the folder, so a wrong folder there would show here.
    EXPECT_EQ(list.GetFile(0), cocos2d::FileUtils::getInstance()->fullPathForFilename("data/res/gameEffect/fx_948.png"));
}

TEST_F(EffectFiles, EachPartTypeListsThePicturesItMayShowInEntryOrder)
{
    useEffects({{.id = 1, .type = 2, .res = "a", .frames = 2, .facingMode = 1},
                {.id = 2, .type = 2, .res = "b", .frames = 2, .facingMode = 2},
                {.id = 3, .type = 2, .res = "c", .frames = 3, .facingMode = 4},
                {.id = 4, .type = 11, .res = "d", .facingMode = 2},
                {.id = 5, .type = 11, .res = "e", .facingMode = 1},
                {.id = 6, .type = 19, .res = "f"},
                {.id = 7, .type = 1, .res = "g"},
                {.id = 8, .type = 0, .res = "h"},
                {.id = 9, .type = 2, .res = "i", .frames = 0, .facingMode = 2},
                {.id = 10, .type = 20, .res = "j"}},
               {{.id = 90, .lifetime = 10,
                 .entries = {{.part = 1}, {.part = 2}, {}, {.part = 3}, {.part = 4}, {.part = 555}, {.part = 5},
                             {.part = 6}, {.part = 7}, {.part = 8}}},
                {.id = 91, .lifetime = 10, .entries = {{.part = 9}, {.part = 10}}}});
    EffectFileList list;
    list.AddEffectFiles(90);
    list.AddEffectFiles(91);
    list.AddEffectFiles(7777); // no such effect
    // Part 2 has two frames and facing mode 2, so it gives its base plus two frames for left, up
    // and down: seven names. Held part 4 names its left picture twice. The empty entry, the
    // unknown part 555 and types 0, 1 and 20 add nothing, and part 9 has no frames, so only its
    // base is listed.
    EXPECT_EQ(all(list), resolved({"a.png", "a_0.png", "a_1.png",
                                   "b.png", "b_left_0.png", "b_left_1.png", "b_up_0.png", "b_up_1.png", "b_down_0.png",
                                   "b_down_1.png",
                                   "c.png",
                                   "d.png", "d_left.png", "d_left.png", "d_up.png", "d_down.png",
                                   "e.png",
                                   "f.png",
                                   "i.png"}));
}

TEST_F(EffectFiles, OutOfRangeIndexesGiveEmptyNamesAndAnEffectAddedTwiceIsListedTwice)
{
    loadEffectTables();
    EffectFileList list;
    // Nothing has been added yet, so even index 0 is out of range.
    for (int i : {-1, 0, 1}) EXPECT_EQ(list.GetFile(i), "") << i;
    list.AddEffectFiles(1105);
    list.AddEffectFiles(1105);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetFile(0), list.GetFile(1));
    // Index 2 equals the count, the first position past the end.
    EXPECT_EQ(list.GetFile(2), "");
    EXPECT_EQ(list.GetFile(-1), "");
}
