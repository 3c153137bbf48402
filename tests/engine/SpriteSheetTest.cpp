/*
 * Checks the way from a sprite sheet's plist text to usable frames and textures. The reader tests
 * build plist text in memory and pass it through PlistReader and SpriteSheetReader, so they need
 * no sheet file or picture. The fixture's tests load sheets through SpriteFrameCache, which brings
 * in their textures, and the last test uses TextureCache alone. Both caches are shared by the
 * whole process, so the tests that fill them also empty them. Tests of unused entries drain the
 * autorelease pool first, since a reference pending there would count as a use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/SpriteSheetReader.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "platform/FileUtils.h"
#include "platform/PlistReader.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {

// Wraps the frame entries in a whole document whose metadata names sheet.png, the name the format
// test expects back. framesBody goes in unescaped, so it must already be well-formed XML.
std::string plist(const std::string& framesBody, int format)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + framesBody +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
}

// A plist dict is a run of keys each followed by its value, so results of this function can simply
// be joined to make a sheet with several frames.
std::string frame(const std::string& name, const std::string& keys)
{
    return "<key>" + name + "</key><dict>" + keys + "</dict>";
}

// Faults come back in two places: err for a sheet refused as a whole, and sheet.problems for
// single frames that were left out. The tests judge by these and by the frames, so nothing is
// checked here.
SpriteSheetReader::Sheet readSheet(const std::string& text, std::string* err)
{
    SpriteSheetReader::Sheet sheet;
    ValueMap m = PlistReader::readMap(text.data(), text.size());
    SpriteSheetReader::read(m, &sheet, err);
    return sheet;
}

} // namespace

TEST(SpriteSheetReader, ReadsFramesOfEachFormat)
{
    struct Case {
        const char* name;
        std::string doc;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // Each document holds one frame; the expected values follow as rectangle, rotated, offset and
    // source size. In format 1 the rotated key is ignored and the source size falls back to the
    // frame's own 5 by 6. In format 0 a source width of -10 counts as 10. In the row stored as
    // {6,10}, the spriteSize of {10,6} turns the rectangle to 10 by 6.
    const Case cases[] = {
        {"format 2 plain",
         plist(frame("a.png", "<key>frame</key><string>{{2,4},{30,20}}</string><key>offset</key><string>{0,0}</string>"
                              "<key>rotated</key><false/><key>sourceSize</key><string>{30,20}</string>"),
               2),
         Rect(2, 4, 30, 20), false, Vec2(0, 0), Size(30, 20)},
        {"format 2 rotated and trimmed",
         plist(frame("a.png", "<key>frame</key><string>{{10,0},{16,8}}</string><key>offset</key><string>{-1.5,2}</string>"
                              "<key>rotated</key><true/><key>sourceSize</key><string>{20,14}</string>"),
               2),
         Rect(10, 0, 16, 8), true, Vec2(-1.5f, 2), Size(20, 14)},
        {"format 1 has no rotation",
         plist(frame("a.png", "<key>frame</key><string>{{0,0},{5,6}}</string><key>rotated</key><true/>"), 1),
         Rect(0, 0, 5, 6), false, Vec2(0, 0), Size(5, 6)},
        {"format 0 numbers",
         plist(frame("a.png", "<key>x</key><integer>3</integer><key>y</key><integer>1</integer>"
                              "<key>width</key><integer>7</integer><key>height</key><integer>9</integer>"
                              "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
                              "<key>originalWidth</key><integer>-10</integer><key>originalHeight</key><integer>12</integer>"),
               0),
         Rect(3, 1, 7, 9), false, Vec2(1, -1), Size(10, 12)},
        {"format 3 names",
         plist(frame("a.png", "<key>textureRect</key><string>{{1,1},{8,8}}</string><key>spriteOffset</key><string>{1,0}</string>"
                              "<key>spriteSourceSize</key><string>{10,8}</string><key>textureRotated</key><true/>"),
               3),
         Rect(1, 1, 8, 8), true, Vec2(1, 0), Size(10, 8)},
        // Packers differ on a rotated frame's textureRect: the picture's size or the size as
        // stored. spriteSize settles it, and stands for the source size when that is missing.
        {"format 3 rotated, textureRect as stored",
         plist(frame("a.png", "<key>textureRect</key><string>{{1,1},{6,10}}</string><key>spriteSize</key>"
                              "<string>{10,6}</string><key>textureRotated</key><true/>"),
               3),
         Rect(1, 1, 10, 6), true, Vec2(0, 0), Size(10, 6)},
        {"format 3 rotated, textureRect as the picture",
         plist(frame("a.png", "<key>textureRect</key><string>{{1,1},{10,6}}</string><key>spriteSize</key>"
                              "<string>{10,6}</string><key>textureRotated</key><true/>"
                              "<key>spriteSourceSize</key><string>{14,6}</string>"),
               3),
         Rect(1, 1, 10, 6), true, Vec2(0, 0), Size(14, 6)},
    };
    for (const auto& c : cases) {
        std::string err;
        auto sheet = readSheet(c.doc, &err);
        EXPECT_EQ(err, "") << c.name;
        // Fatal, because frames[0] is read next.
        ASSERT_EQ(sheet.frames.size(), 1u) << c.name;
        const auto& f = sheet.frames[0];
        EXPECT_EQ(f.name, "a.png");
        EXPECT_EQ(f.rect, c.rect) << c.name;
        EXPECT_EQ(f.rotated, c.rotated) << c.name;
        EXPECT_EQ(f.offset, c.offset) << c.name;
        EXPECT_EQ(f.originalSize, c.original) << c.name;
        EXPECT_EQ(sheet.textureFileName, "sheet.png");
    }
}

TEST(SpriteSheetReader, LeavesOutBadFramesAndRefusesNonSheets)
{
    struct Case {
        const char* name;
        std::string frameKeys;
        const char* problem;
        // Rows that leave this out get format 2. The two spriteSize rows set 3, the format whose
        // key names they use.
        int format = 2;
    };
    // The expected texts tell apart values that cannot be used as numbers from values that can but
    // make no sense. A width of -4 or a sprite size of 0 is out of range, while letters, nan and
    // an origin of 1e30 make the whole entry bad.
    const Case bad[] = {
        {"missing rectangle", "<key>offset</key><string>{0,0}</string>", "missing frame"},
        {"garbled rectangle", "<key>frame</key><string>{{1,2},{3}}</string>", "bad frame"},
        {"not a number", "<key>frame</key><string>{{a,b},{c,d}}</string>", "bad frame"},
        {"negative size", "<key>frame</key><string>{{0,0},{-4,4}}</string>", "out of range"},
        {"huge origin", "<key>frame</key><string>{{1e30,0},{4,4}}</string>", "bad frame"},
        {"nan", "<key>frame</key><string>{{nan,0},{4,4}}</string>", "bad frame"},
        {"garbled offset", "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>x</string>", "bad offset"},
        {"garbled sprite size", "<key>textureRect</key><string>{{0,0},{4,4}}</string><key>spriteSize</key><string>{4}</string>",
         "bad spriteSize", 3},
        {"sprite size of nothing", "<key>textureRect</key><string>{{0,0},{4,4}}</string><key>spriteSize</key><string>{0,4}</string>",
         "out of range", 3},
    };
    for (const auto& c : bad) {
        // The good frame has to use the rectangle key of the format under test, or it would be
        // refused along with the bad one.
        const char* rectKey = c.format == 3 ? "textureRect" : "frame";
        std::string good = std::string("<key>") + rectKey + "</key><string>{{0,0},{4,4}}</string>";
        // A bad frame must not cost the sheet its other frames: of these two, one is kept, one is
        // listed as a problem, and err stays empty.
        std::string doc = plist(frame("good.png", good) + frame("bad.png", c.frameKeys), c.format);
        std::string err;
        auto sheet = readSheet(doc, &err);
        EXPECT_EQ(err, "") << c.name;
        ASSERT_EQ(sheet.frames.size(), 1u) << c.name;
        EXPECT_EQ(sheet.frames[0].name, "good.png");
        ASSERT_EQ(sheet.problems.size(), 1u) << c.name;
        EXPECT_NE(sheet.problems[0].find(c.problem), std::string::npos) << c.name << ": " << sheet.problems[0];
    }

    // Faults of the sheet itself: no frame comes back and err gives the reason. The last row has a
    // frames dict, though an empty one, so its error has to come from the format number.
    const struct {
        const char* name;
        std::string doc;
        const char* error;
    } refused[] = {
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no \"frames\""},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>", "no \"frames\""},
        {"unknown format", plist("", 9), "unsupported sheet format 9"},
    };
    for (const auto& c : refused) {
        std::string err;
        auto sheet = readSheet(c.doc, &err);
        EXPECT_TRUE(sheet.frames.empty()) << c.name;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
    }
}

namespace {
// googletest builds a new fixture object for each test, so log starts with that test and holds
// nothing from earlier ones. It is a member, so it is already capturing when the test body begins.
struct FrameCacheTest : ::testing::Test {
    LogCapture log;
    void TearDown() override
    {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
};
} // namespace

TEST_F(FrameCacheTest, LoadsTheGeneratedSheetWithItsTexture)
{
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("engine_test/sheet.plist");
    SpriteFrame* a = cache->getSpriteFrameByName("engine_test/frame_a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getOriginalSize(), Size(48, 64));
    // The frame is stored turned, 64 across and 48 down, but its rectangle still gives the upright
    // size of 48 by 64. The texture must therefore be at least 64 pixels wide, as checked below.
    EXPECT_EQ(a->getRect().size, Size(48, 64));
    EXPECT_TRUE(a->isRotated()) << "the generator stores frames taller than wide turned, as packers do";
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_GE(a->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(cache->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("engine_test/sheet.plist"));

    cache->removeSpriteFramesFromFile("engine_test/sheet.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("engine_test/frame_a.png"), nullptr);
}

TEST_F(FrameCacheTest, MissingOrBrokenSheetsAddNothing)
{
    auto* cache = SpriteFrameCache::getInstance();
    // Three ways to fail: no sheet file, a good sheet whose texture is missing, and a file that is
    // not XML. Each must leave the cache empty and name the file at fault in the log.
    cache->addSpriteFramesWithFile("engine_test/no_such.plist");
    // The second argument is used in place of the texture the sheet names itself.
    cache->addSpriteFramesWithFile("engine_test/sheet.plist", "engine_test/no_such.png");
    cache->addSpriteFramesWithFile(std::string(QZ_TEST_DATA_DIR) + "/sheets/not_xml.plist");
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_TRUE(log.contains("no_such.plist"));
    EXPECT_TRUE(log.contains("no_such.png"));
    EXPECT_TRUE(log.contains("not_xml.plist"));
}

TEST_F(FrameCacheTest, FramesOutsideTheTextureAreRefused)
{
    // The sheet names frames beyond the 32x32 texture it is given: drawing them would read
    // past the pixels, so they are left out.
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(std::string(QZ_TEST_DATA_DIR) + "/sheets/outside.plist", "engine_test/white.png");
    // Refusal is per frame: one that fits stays usable although others in the same sheet do not.
    EXPECT_NE(cache->getSpriteFrameByName("inside.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("outside.png"), nullptr);
    // A turned frame covers its height across and its width down on the texture, which makes it a
    // case of its own for the bounds.
    EXPECT_EQ(cache->getSpriteFrameByName("rotated_outside.png"), nullptr);
    EXPECT_TRUE(log.contains("outside.png lies outside"));
}

TEST_F(FrameCacheTest, RemoveUnusedKeepsFramesInUse)
{
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("engine_test/sheet.plist");
    SpriteFrame* held = cache->getSpriteFrameByName("engine_test/frame_b.png");
    ASSERT_NE(held, nullptr);
    // This reference is what marks the frame as in use: the cache's own does not count.
    held->retain();
    // Until the pool is cleared, autoreleased references may still be pending and could make
    // frame_a look used as well.
    PoolManager::getInstance()->getCurrentPool()->clear(); // as at the end of a frame
    cache->removeUnusedSpriteFrames();
    // Must be the very same object, not one loaded again.
    EXPECT_EQ(cache->getSpriteFrameByName("engine_test/frame_b.png"), held);
    EXPECT_EQ(cache->getSpriteFrameByName("engine_test/frame_a.png"), nullptr);
    // Gives back only the reference taken above. The cache still holds its own, which TearDown
    // drops.
    held->release();
}

// Stands outside the fixture, so it clears the texture cache itself at the end.
TEST(TextureCacheTest, DecodesRealSizesAndRefusesBadImages)
{
    auto* cache = TextureCache::getInstance();
    Texture2D* box = cache->addImage("engine_test/box.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(64, 64));
    EXPECT_EQ(cache->addImage("engine_test/box.png"), box) << "decoded once, shared";
    Texture2D* jpg = cache->addImage("engine_test/photo.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->getContentSize(), Size(40, 30));
    EXPECT_EQ(cache->addImage("engine_test/none.png"), nullptr);
    // This file exists but holds no picture, so it tests the decoding, while the line above tests
    // a missing file. Both must give null.
    EXPECT_EQ(cache->addImage(std::string(QZ_TEST_DATA_DIR) + "/sheets/not_xml.plist"), nullptr);

    // Keeps box in use, while the photo is left with the cache's reference alone once the pool is
    // cleared.
    box->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    cache->removeUnusedTextures();
    // The lookup by key loads nothing. addImage would read the photo again and hide that it had
    // been removed.
    EXPECT_EQ(cache->getTextureForKey("engine_test/box.png"), box);
    EXPECT_EQ(cache->getTextureForKey("engine_test/photo.jpg"), nullptr);
    // Released before the cache is emptied, so that the cache's reference is the last one and the
    // texture goes with it.
    box->release();
    cache->removeAllTextures();
}
