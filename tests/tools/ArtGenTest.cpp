// The art generator run on a small bundle of its own in a temporary folder: drawings replace
// flat shapes at the row's size (sheet frames keep their rotation), rows without a drawing stay
// flat and are counted, sounds with a recipe come from sox, and the same sources give the same
// bytes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A drawing: its left half blue, its right half empty.
const char kHalfBlue[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\" "
    "preserveAspectRatio=\"none\"><rect width=\"5\" height=\"10\" fill=\"#0000ff\"/></svg>\n";

class ArtGenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = fs::temp_directory_path() / ("artgen_test_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        writeText(_dir / "manifest.csv",
                  "name,width,height,shape,color,text,sheet\n"
                  "pics/drawn.png,40,20,rect,#FF0000,,\n"
                  "pics/flat.png,10,10,rect,#00FF00,,\n"
                  "tall.png,20,40,rect,#FF0000,,sheet.plist\n"
                  "sounds/boom.wav,180,440,tone,#000000,,\n"
                  "sounds/beep.wav,180,440,tone,#000000,,\n");
        writeText(_dir / "svg/pics/drawn.svg", kHalfBlue);
        writeText(_dir / "svg/tall.svg", kHalfBlue);
        writeText(_dir / "sounds.csv", "# one recipe\nsounds/boom.wav,synth 0.1 brownnoise fade 0 0.1 0.05\n");
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the generator into out/ (or another folder); its standard output, "" on failure.
    std::string run(const std::string& out = "out", const std::string& recipes = "sounds.csv")
    {
        // As the build runs it: pango's font cache lives until the generator exits, which the
        // leak checker of a sanitizer build would report.
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(QZ_ARTGEN) + " --out " + (_dir / out).string() +
                          " --svg " + (_dir / "svg").string() + " --sounds " + (_dir / recipes).string() +
                          " --flat-list " + (_dir / (out + "-flat.txt")).string() + " " +
                          (_dir / "manifest.csv").string() + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return "";
        std::string text;
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
        return ::pclose(p) == 0 ? text : "";
    }

    static SDL_Color pixel(SDL_Surface* s, int x, int y)
    {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }

    fs::path _dir;
};

TEST_F(ArtGenTest, ADrawingIsRenderedAtItsRowsSizeAndARowWithoutOneStaysFlatAndIsCounted)
{
    const std::string said = run();
    ASSERT_NE(said, "");
    EXPECT_NE(said.find("2 pictures drawn, 1 flat; 1 sounds from recipes"), std::string::npos) << said;
    EXPECT_EQ(readText(_dir / "out-flat.txt"), "pics/flat.png\n");

    SDL_Surface* loaded = IMG_Load((_dir / "out/pics/drawn.png").c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 20);
    SDL_Color left = pixel(s, 5, 10), right = pixel(s, 35, 10);
    EXPECT_EQ((int)left.b, 255);
    EXPECT_EQ((int)left.r, 0);
    EXPECT_EQ((int)left.a, 255) << "the drawing, stretched to the row";
    EXPECT_EQ((int)right.a, 0) << "and not the row's red rectangle";
    SDL_FreeSurface(s);

    loaded = IMG_Load((_dir / "out/pics/flat.png").c_str());
    ASSERT_TRUE(loaded);
    s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ((int)pixel(s, 5, 5).g, 255) << "the flat shape's fill";
    SDL_FreeSurface(s);

    // A drawn frame taller than wide still lies turned in its sheet, at its own size.
    const std::string plist = readText(_dir / "out/sheet.plist");
    EXPECT_NE(plist.find("<key>tall.png</key>"), std::string::npos);
    EXPECT_NE(plist.find("<key>rotated</key>\n            <true/>"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<string>{20,40}</string>"), std::string::npos) << plist;
}

TEST_F(ArtGenTest, ASoundWithARecipeComesFromSoxAndTheOthersStayTones)
{
    ASSERT_NE(run(), "");
    auto dataBytes = [](const std::string& wav) {
        return wav.size() < 44 ? 0u : static_cast<unsigned>(wav.size() - 44);
    };
    // 0.1 s of the recipe at 22050 Hz, 16 bits; the tone keeps the row's 180 ms.
    EXPECT_EQ(dataBytes(readText(_dir / "out/sounds/boom.wav")), 2205u * 2);
    EXPECT_EQ(dataBytes(readText(_dir / "out/sounds/beep.wav")), 3969u * 2);
}

TEST_F(ArtGenTest, TheSameSourcesGiveTheSameBytesAndARecipeOfOddWordsIsRefused)
{
    ASSERT_NE(run("a"), "");
    ASSERT_NE(run("b"), "");
    for (const char* f : {"pics/drawn.png", "pics/flat.png", "sheet.png", "sheet.plist", "sounds/boom.wav"}) {
        const std::string a = readText(_dir / "a" / f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, readText(_dir / "b" / f)) << f;
    }
    writeText(_dir / "odd.csv", "sounds/boom.wav,synth 0.1 noise ; rm -rf x\n");
    EXPECT_EQ(run("c", "odd.csv"), "") << "a recipe only ever reaches sox's argument list as plain words";
}

} // namespace
