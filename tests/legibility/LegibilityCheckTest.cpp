// The legibility check on small scenes that each show one fault, or a look-alike that is none:
// what it reports must be what a player would see.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LegibilityCheck.h"
#include <SDL.h>
#include <SDL_image.h>

#include "ScreenTest.h"
#include "renderer/Texture2D.h"
#include "shell/NumberSprite.h"

// Runs a table of small scenes through LegibilityCheck and compares the kinds of finding with
// those the table expects, then checks the contrast formula alone on pairs of colours. The helpers
// build labels, coloured fields and buttons straight into a parent node, so the order of the calls
// in a scene is also its drawing order. The digit pictures are written to disk before any scene is
// built, because the number scenes load them through the shared digitFolder. Scenes that expect
// nothing guard against false alarms, the others against missed faults.
USING_NS_CC;

namespace {

constexpr int kWidth = 320, kHeight = 240;

// The position is the label's centre, in the parent's coordinates: a label placed on an edge lies
// half beyond it, which several scenes rely on.
Label* text(Node* parent, const std::string& words, float size, const Color3B& colour, const Vec2& at)
{
    Label* label = Label::createWithSystemFont(words, "", size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// A layer is placed by its lower left corner, not its centre, so box is taken as it stands, with y
// counted upwards.
LayerColor* field(Node* parent, const Color4B& colour, const Rect& box)
{
    LayerColor* layer = LayerColor::create(colour, box.size.width, box.size.height);
    layer->setPosition(box.origin);
    parent->addChild(layer);
    return layer;
}

// A button of a flat picture, 100 x 40.
MenuItemSprite* button(const Vec2& at)
{
    // Called twice below, since the normal and the selected picture must be separate nodes: a node
    // can have one parent.
    auto picture = [] {
        SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, 100, 40, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(flat, nullptr, SDL_MapRGBA(flat->format, 80, 52, 40, 255));
        auto* texture = new Texture2D();
        texture->initWithSurface(flat);
        texture->autorelease();
        return Sprite::createWithTexture(texture);
    };
    MenuItemSprite* item = MenuItemSprite::create(picture(), picture());
    item->setPosition(at);
    return item;
}

// Digit pictures of a number, written by the test: "whole" ones with a margin, "cut" ones whose
// drawing runs into the picture's top.
std::string digitFolder;

// The margin is the number of empty rows above the face, whose bottom stays at row 20. Margin 3
// gives 18 rows from row 3; margin 0 gives 21 rows that start in the picture's top row, which is
// what the cut scene needs.
void writeDigits(const std::string& folder, int margin)
{
    FileUtils::getInstance()->createDirectory(folder);
    // The pass for -1 writes numbk.png and fills no face, so that picture stays fully transparent.
    for (int digit = -1; digit <= 9; ++digit) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 16, 24, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect face{3, margin, 10, 24 - margin - 3};
        if (digit >= 0) SDL_FillRect(picture, &face, SDL_MapRGBA(picture->format, 240, 210, 70, 255));
        IMG_SavePNG(picture, (folder + "/" + (digit < 0 ? std::string("numbk") : std::to_string(digit)) + ".png").c_str());
        SDL_FreeSurface(picture);
    }
}

const Color4B kLight(235, 228, 200, 255), kDark(30, 34, 52, 255);
// kGrey on white has a ratio of about 3.5, between the 3.0 asked of large text and the 4.5 asked
// of small text, so one colour tests both limits.
const Color3B kWhite(255, 255, 255), kBlack(0, 0, 0), kGrey(137, 137, 137);

struct Case {
    const char* what;
    // Builds the scene; returns the node measured (null: the scene).
    std::function<Node*(Scene*)> build;
    // A multiset, so the number of findings counts too: two overlaps do not match one.
    std::multiset<std::string> found; // the kinds reported
};

const Case kCases[] = {
    {"dark text on a light field",
     [](Scene* s) {
         field(s, kLight, Rect(0, 0, kWidth, kHeight));
         text(s, "Gems 1500", 20, kBlack, Vec2(160, 120));
         return nullptr;
     },
     {}},
    {"white text on a light field",
     [](Scene* s) {
         field(s, kLight, Rect(0, 0, kWidth, kHeight));
         text(s, "Gems 1500", 20, kWhite, Vec2(160, 120));
         return nullptr;
     },
     {"contrast"}},
    {"white text half on a light patch of a dark field",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         field(s, kLight, Rect(160, 0, 160, kHeight));
         // Centred on the patch's left edge at x = 160, so about half the glyph pixels are white
         // on light. An average over the text could hide that; the tenth percentile falls within
         // the bad half.
         text(s, "Sandy Sandy", 20, kWhite, Vec2(160, 120));
         return nullptr;
     },
     {"contrast"}},
    {"grey on white passes as large text only",
     [](Scene* s) {
         field(s, Color4B(255, 255, 255, 255), Rect(0, 0, kWidth, kHeight));
         text(s, "Large", 30, kGrey, Vec2(160, 180));
         text(s, "small", 16, kGrey, Vec2(160, 60));
         return nullptr;
     },
     {"contrast"}},
    {"a label cut by the top edge",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         text(s, "Kills 3/10", 24, kWhite, Vec2(160, kHeight));
         return nullptr;
     },
     {"cut"}},
    {"a label under a panel drawn after it",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         text(s, "Loading 40%", 24, kWhite, Vec2(160, 120));
         // Covers x from 0 to 160, the left half of the label, far more than the 2% share allowed.
         field(s, kDark, Rect(0, 100, 160, 40));
         return nullptr;
     },
     {"hidden"}},
    {"a label under a fully transparent layer",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         text(s, "Loading 40%", 24, kWhite, Vec2(160, 120));
         field(s, Color4B(255, 255, 255, 0), Rect(0, 0, kWidth, kHeight));
         return nullptr;
     },
     {}},
    {"two labels crossing",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         text(s, "Sandy the hero", 20, kWhite, Vec2(150, 120));
         text(s, "account 4242", 20, kWhite, Vec2(170, 126));
         return nullptr;
     },
     {"overlap"}},
    {"a caption on its button, a label across another and two buttons crossing",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         MenuItemSprite* buy = button(Vec2(80, 120));
         MenuItemSprite* code = button(Vec2(240, 120));
         // Spans y from 70 to 110 while code spans 100 to 140, so they share a strip of 100 x 10
         // pixels, well over kCrossPixels.
         MenuItemSprite* next = button(Vec2(240, 90)); // 10 px into the one above
         Menu* menu = Menu::create();
         // A new menu is placed at the screen's centre; at zero its items' positions are scene
         // positions.
         menu->setPosition(Vec2::ZERO);
         for (MenuItemSprite* item : {buy, code, next}) menu->addChild(item);
         s->addChild(menu);
         text(buy, "BUY", 18, kWhite, Vec2(50, 20));
         // Centred on code's left edge at x = 190, so its box is not within that button and the
         // picture counts as a foreign one. BUY lies inside its own button and must not be
         // reported.
         text(s, "CODE CODE", 18, kWhite, Vec2(190, 120));
         return nullptr;
     },
     {"overlap", "overlap"}},
    {"digits dark on a dark field, and light",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         NumberSprite* dim = NumberSprite::create(digitFolder + "whole");
         dim->setNumber("1500");
         dim->setPosition(80, 180);
         s->addChild(dim);
         // The tint multiplies the picture's colour: (240, 210, 70) becomes about (38, 36, 18),
         // close to the dark field. It goes on the digit nodes, so it follows setNumber. Four dark
         // digits must still give one finding, for the number as a whole.
         for (Node* digit : dim->getChildren()) digit->setColor(Color3B(40, 44, 66));
         NumberSprite* bright = NumberSprite::create(digitFolder + "whole");
         bright->setNumber("37");
         bright->setPosition(80, 60);
         s->addChild(bright);
         return nullptr;
     },
     {"contrast"}},
    {"digits drawn beyond their pictures' top",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         NumberSprite* cut = NumberSprite::create(digitFolder + "cut");
         cut->setNumber("4");
         cut->setPosition(160, 120);
         s->addChild(cut);
         return nullptr;
     },
     {"cut"}},
    {"a list row half scrolled out of its clip past the screen's edge",
     [](Scene* s) {
         field(s, kDark, Rect(0, 0, kWidth, kHeight));
         // The clip shows y from 0 to 110. The first row loses its upper half to it, and the
         // second, centred at y = -5, crosses the screen's edge where the clip already hides it,
         // so neither is a cut.
         LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), kWidth, 110);
         ClippingNode* clip = ClippingNode::create(stencil);
         s->addChild(clip);
         text(clip, "Row one", 24, kWhite, Vec2(60, 110));
         text(clip, "Row below the screen", 24, kWhite, Vec2(160, -5));
         return nullptr;
     },
     {}},
    {"only the subject's labels are measured",
     [](Scene* s) -> Node* {
         field(s, kLight, Rect(0, 0, kWidth, kHeight));
         // White on light would be a contrast finding if it were measured, so an empty result
         // shows that labels outside the returned window are left out.
         text(s, "behind the window", 20, kWhite, Vec2(160, 200));
         Node* window = Node::create();
         s->addChild(window);
         field(window, kDark, Rect(40, 40, 240, 100));
         text(window, "in the window", 20, kWhite, Vec2(160, 90));
         return window;
     },
     {}},
};

class LegibilityCheckTest : public ScreenTest {};

TEST_F(LegibilityCheckTest, ReportsWhatAPlayerCannotRead)
{
    // Set before the loop: the scenes read digitFolder when they are built, not when the table is.
    digitFolder = writable + "digits/";
    writeDigits(digitFolder + "whole", 3);
    writeDigits(digitFolder + "cut", 0);
    for (const Case& c : kCases) {
        // The director's frame has to match the size given to LegibilityCheck below, and is set
        // before the scene is built.
        useFrameSize(kWidth, kHeight);
        Scene* scene = Scene::create();
        Node* subject = c.build(scene);
        HeadlessDirector::runScene(scene);
        LegibilityCheck check(kWidth, kHeight);
        std::multiset<std::string> found;
        std::string lines;
        for (const LegibilityFinding& f : check.measure(subject)) {
            found.insert(LegibilityCheck::kindName(f.kind));
            // Collected for the failure message, so a mismatch shows which node was reported and
            // what was measured.
            lines += std::string("\n  ") + LegibilityCheck::kindName(f.kind) + " " + f.node + ": " + f.figure;
        }
        EXPECT_EQ(found, c.found) << c.what << lines;
        // Without this, a scene that expects no findings would also pass if nothing had been
        // measured.
        EXPECT_GT(check.labelsMeasured(), 0) << c.what;
    }
}

TEST(LegibilityContrast, IsWcagsRatio)
{
    struct Pair {
        uint8_t a[3], b[3];
        double ratio;
    };
    // The extremes of the scale, a grey just above the 4.5 limit, and pure red, whose result
    // depends on the weight given to the red channel.
    const Pair pairs[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{118, 118, 118}, {255, 255, 255}, 4.54},
        {{255, 0, 0}, {255, 255, 255}, 4.0},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(LegibilityCheck::contrastRatio(p.a, p.b), p.ratio, 0.01);
        EXPECT_NEAR(LegibilityCheck::contrastRatio(p.b, p.a), p.ratio, 0.01) << "either order";
    }
}

} // namespace
