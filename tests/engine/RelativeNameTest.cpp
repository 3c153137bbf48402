// Texture names given by sprite sheets and particle lists: refused only when they could lead
// out of the list's folder, so ordinary file names with two dots in a row still load.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "platform/RelativeName.h"

using namespace cocos2d;

// A name is judged segment by segment between slashes. "..." and "..spark.png" pass because no
// segment is exactly "..", while "fx/.." fails although it would end in the list's own folder. The
// empty name is refused as well.
TEST(RelativeName, RefusesOnlyDotDotSegmentsAndAbsoluteNames)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"spark.png", true},   {"spark..png", true},  {"..spark.png", true}, {"fx/spark..png", true},
        {"...", true},         {"a/b/c.png", true},   {"", false},           {"/etc/spark.png", false},
        {"..", false},         {"../spark.png", false}, {"fx/../../spark.png", false}, {"fx/..", false},
    };
    // The quotes in the message make the empty name visible when its case fails.
    for (const auto& c : cases) EXPECT_EQ(isPlainRelativeName(c.name), c.plain) << '"' << c.name << '"';
    // The slash stays on the folder, so a file name can be appended directly; a bare name gives an
    // empty string, which works in the same concatenation.
    EXPECT_EQ(directoryOf("fx/glow.plist"), "fx/");
    EXPECT_EQ(directoryOf("glow.plist"), "");
}

namespace {
struct TextureNameTest : ::testing::Test {
    TempFolder folder;
    LogCapture log;
    void SetUp() override
    {
        // An 8 by 8 white picture, the size of the frame that sheet() describes. It is the one
        // picture in the folder, so a texture that loads from there must be this file.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, (folder.path() + "spark..png").c_str());
        SDL_FreeSurface(s);
    }
    void TearDown() override
    {
        // Both caches are singletons that outlive a test, and both tests use the frame name f.png;
        // a leftover frame could make the next test pass without loading anything.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before the path is returned.
    std::string write(const std::string& name, const std::string& dictBody)
    {
        std::ofstream(folder.path() + name) << "<plist><dict>" << dictBody << "</dict></plist>";
        return folder.path() + name;
    }
};

std::string particles(const std::string& texture)
{
    return "<key>maxParticles</key><integer>4</integer><key>textureFileName</key><string>" + texture + "</string>";
}

std::string sheet(const std::string& texture)
{
    return "<key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>"
           "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
           texture + "</string></dict>";
}
} // namespace

TEST_F(TextureNameTest, ListsLoadTexturesWithTwoDotsInTheirNames)
{
    auto* fx = ParticleSystemQuad::create(write("fx.plist", particles("spark..png")));
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->getTexture(), nullptr);
    // The name in the list is taken relative to the list's folder, not the working directory.
    EXPECT_EQ(fx->getTexture()->getPath(), folder.path() + "spark..png");

    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(write("sheet.plist", sheet("spark..png")));
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture()->getPath(), folder.path() + "spark..png");
    EXPECT_FALSE(log.contains("refused"));
}

TEST_F(TextureNameTest, NamesLeavingTheListsFolderAreRefused)
{
    // From the list's folder this name leads one level up. The refusal costs the system its
    // texture, but the system itself is still created.
    auto* fx = ParticleSystemQuad::create(write("fx.plist", particles("../spark..png")));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("particles: texture name ../spark..png refused"));

    // A sheet whose name is refused falls back to the texture named after the sheet itself.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(write("spark..plist", sheet("fx/../../spark..png")));
    EXPECT_TRUE(log.contains("texture name fx/../../spark..png refused"));
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
    ASSERT_NE(f, nullptr);
    // The sheet is spark..plist, and swapping its ending gives spark..png, the picture SetUp
    // wrote. That is why the frame exists despite the refusal, and why this sheet is not called
    // sheet.plist.
    EXPECT_EQ(f->getTexture()->getPath(), folder.path() + "spark..png");
}
