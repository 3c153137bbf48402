// Small scenes drawn headless by the software renderer and compared with committed pictures
// (tests/data/snapshots). A mismatch writes <name>.actual.png beside the reference.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HeadlessRenderer.h"
#include "SnapshotCompare.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

const int kSnapW = 320, kSnapH = 240;

std::string ref(const char* name) { return std::string(QZ_TEST_DATA_DIR) + "/snapshots/" + name + ".png"; }

// The opaque backdrop gives the translucent nodes a known colour to blend with. The scene is
// autoreleased, as cocos2d's create() functions do, so callers do not delete it.
Scene* sceneOnGrey()
{
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(Color4B(70, 70, 80, 255)));
    return s;
}

void expectSnapshot(HeadlessRenderer& hr, const char* name)
{
    // frame() hands the surface over to the caller, so it is freed below. The check between is an
    // EXPECT, not an ASSERT, so a mismatch still reaches that call.
    SDL_Surface* f = hr.frame();
    SnapshotResult r = compareWithReference(f, ref(name));
    EXPECT_TRUE(r.match) << name << ": " << r.report;
    if (f) SDL_FreeSurface(f);
}

// The caches outlive a test, so they are emptied for the next one to load its images anew. The
// HeadlessRenderer is a local of the test body and is already destroyed when this runs. Frames go
// before textures because they refer to them.
struct SnapshotTest : ::testing::Test {
    void TearDown() override
    {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
};

} // namespace

TEST_F(SnapshotTest, SheetSpritesRotatedScaledFlippedAndTinted)
{
    HeadlessRenderer hr(kSnapW, kSnapH);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine_test/sheet.plist");
    Scene* s = sceneOnGrey();
    Sprite* a = Sprite::createWithSpriteFrameName("engine_test/frame_a.png");
    a->setPosition(Vec2(60, 160));
    a->setRotation(30);
    Sprite* b = Sprite::createWithSpriteFrameName("engine_test/frame_b.png");
    b->setPosition(Vec2(170, 170));
    b->setScale(1.5f, 0.75f);
    Sprite* c = Sprite::createWithSpriteFrameName("engine_test/frame_c.png");
    c->setPosition(Vec2(270, 170));
    c->setFlippedX(true);
    c->setSkewX(20);
    Sprite* tinted = Sprite::create("engine_test/box.png");
    tinted->setPosition(Vec2(80, 60));
    tinted->setColor(Color3B(255, 140, 0));
    tinted->setOpacity(180);
    // A child inherits its parent's transform: a frame on a rotated, scaled parent.
    Node* parent = Node::create();
    parent->setPosition(Vec2(220, 70));
    parent->setRotation(-45);
    parent->setScale(2);
    Sprite* d = Sprite::createWithSpriteFrameName("engine_test/frame_d.png");
    // With the anchor at its bottom left corner, the frame's corner sits on the parent's origin at
    // (220,70), so the parent's turn and doubling both pivot on that corner.
    d->setAnchorPoint(Vec2(0, 0));
    parent->addChild(d);
    // The casts give the braced list one element type, which the loop needs to deduce it. Siblings
    // draw in the order they are added here.
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(tinted), parent})
        s->addChild(n);
    hr.show(s);
    expectSnapshot(hr, "sprites");
}

TEST_F(SnapshotTest, LabelsWithChineseTextAndAWrappedBox)
{
    HeadlessRenderer hr(kSnapW, kSnapH);
    Scene* s = sceneOnGrey();
    Label* title = Label::createWithSystemFont("正在加载 Loading", "", 28);
    title->setPosition(Vec2(160, 190));
    Label* box = Label::createWithSystemFont("这是一段需要自动换行的中文说明文字。", "", 20, Size(200, 90),
                                             TextHAlignment::LEFT, TextVAlignment::TOP);
    // Anchored by its top left corner, the 200x90 box covers x 20 to 220 and y 60 to 150. The
    // 220x100 backdrop added below starts at (10,55), which leaves a margin of 10 at the sides and
    // 5 above and below.
    box->setAnchorPoint(Vec2(0, 1));
    box->setPosition(Vec2(20, 150));
    // This label is coloured through its text colour and the next one through the node's tint, so
    // both ways are in the picture.
    box->setTextColor(Color4B(142, 73, 53, 255));
    Label* tinted = Label::createWithSystemFont("OK", "Arial", 24);
    tinted->setColor(Color3B(255, 255, 0));
    tinted->setPosition(Vec2(280, 40));
    s->addChild(LayerColor::create(Color4B(230, 220, 200, 255), 220, 100));
    // back() is the backdrop only while no other child has been added since. It goes in before the
    // labels so that they draw over it.
    s->getChildren().back()->setPosition(Vec2(10, 55));
    s->addChild(title);
    s->addChild(box);
    s->addChild(tinted);
    hr.show(s);
    expectSnapshot(hr, "labels");
}

TEST_F(SnapshotTest, BarAndRadialProgressAtThirtyPercent)
{
    HeadlessRenderer hr(kSnapW, kSnapH);
    Scene* s = sceneOnGrey();
    Sprite* bg = Sprite::create("engine_test/bar_bg.png");
    bg->setPosition(Vec2(160, 180));
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("engine_test/bar_fill.png"));
    bar->setType(ProgressTimer::Type::BAR);
    // The midpoint pins the fill to the left edge and the change rate lets only the width grow, so
    // 30 percent shows the left three tenths of the picture at full height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(30);
    bar->setPosition(Vec2(160, 180));
    ProgressTimer* radial = ProgressTimer::create(Sprite::create("engine_test/dial.png"));
    radial->setType(ProgressTimer::Type::RADIAL);
    // 30 percent of a full turn is a sector of 108 degrees.
    radial->setPercentage(30);
    radial->setPosition(Vec2(160, 80));
    s->addChild(bg);
    s->addChild(bar);
    s->addChild(radial);
    hr.show(s);
    expectSnapshot(hr, "progress");
}

TEST_F(SnapshotTest, InvertedClippingCutsAHoleInADimmedLayer)
{
    HeadlessRenderer hr(kSnapW, kSnapH);
    Scene* s = sceneOnGrey();
    Sprite* under = Sprite::create("engine_test/box.png");
    under->setPosition(Vec2(160, 120));
    under->setScale(3);
    s->addChild(under);
    // The guide's spotlight: a dimmed full-screen layer with a round hole.
    Node* stencil = Node::create();
    Sprite* spot = Sprite::create("engine_test/spot.png");
    spot->setPosition(Vec2(200, 130));
    spot->setScale(0.8f);
    stencil->addChild(spot);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    // Stencil pixels count only above this alpha, about 13 of 255, so the nearly transparent rim
    // of the spot does not become part of the hole.
    clip->setAlphaThreshold(0.05f);
    // Black at alpha 128 roughly halves what is under it: the backdrop's 70,70,80 becomes about
    // 35,35,40.
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 128)));
    s->addChild(clip);
    hr.show(s);
    expectSnapshot(hr, "clipping");
}

// The clip composes only where its stencil drew when it is not inverted, and the whole frame
// when it is: together the two must change every pixel exactly once, to one colour.
TEST_F(SnapshotTest, ClippingAndItsInverseSplitTheFrameBetweenThem)
{
    // Builds the same scene with a renderer of its own for each call, so the two frames differ
    // only by the inverted flag. Without a frame it returns an empty vector, which the size check
    // below catches.
    auto frameWith = [](bool inverted) {
        HeadlessRenderer hr(kSnapW, kSnapH);
        Scene* s = sceneOnGrey();
        Node* stencil = Node::create();
        Sprite* spot = Sprite::create("engine_test/spot.png");
        spot->setPosition(Vec2(200, 130));
        spot->setScale(0.8f);
        stencil->addChild(spot);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setAlphaThreshold(0.05f);
        // Translucent so that drawing twice would show: one pass takes the backdrop's red from 70
        // to about 152, a second would take it to about 182.
        clip->addChild(LayerColor::create(Color4B(200, 40, 40, 160)));
        s->addChild(clip);
        hr.show(s);
        SDL_Surface* drawn = hr.frame();
        // One fixed format of four bytes per pixel lets a pixel be compared as a single uint32_t.
        // The conversion makes a new surface, so both have to be freed.
        SDL_Surface* f = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (drawn) SDL_FreeSurface(drawn);
        std::vector<uint32_t> pixels;
        if (f) {
            for (int y = 0; y < f->h; ++y) {
                // Rows are pitch bytes apart, which can be more than the width needs, so the step
                // is made in bytes and only w pixels are copied.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(f->pixels) + y * f->pitch);
                pixels.insert(pixels.end(), row, row + f->w);
            }
            SDL_FreeSurface(f);
        }
        return pixels;
    };
    const std::vector<uint32_t> inside = frameWith(false), outside = frameWith(true);
    ASSERT_EQ(inside.size(), static_cast<size_t>(kSnapW * kSnapH));
    ASSERT_EQ(outside.size(), inside.size());
    // Pixel 0 is a corner far from the spot, so it shows the bare backdrop in the normal frame and
    // the layer in the inverted one.
    const uint32_t grey = inside[0], tinted = outside[0];
    ASSERT_NE(grey, tinted);
    size_t changedInside = 0;
    for (size_t i = 0; i < inside.size(); ++i) {
        // A pixel that changed in the normal frame must have the layer's colour there and the
        // backdrop's in the other; for the rest it is the reverse. A half-blended edge pixel would
        // match neither colour and fail.
        const bool in = inside[i] != grey;
        changedInside += in;
        ASSERT_EQ(in ? inside[i] : outside[i], tinted) << "pixel " << i % kSnapW << "," << i / kSnapW;
        ASSERT_EQ(in ? outside[i] : inside[i], grey) << "pixel " << i % kSnapW << "," << i / kSnapW;
    }
    // Without this, a stencil that drew nothing would pass the loop: the normal frame would be all
    // backdrop and the inverted one all layer.
    EXPECT_GT(changedInside, 100u) << "the spot shows the layer";
}

TEST_F(SnapshotTest, NineSliceStretchesOnlyTheMiddle)
{
    HeadlessRenderer hr(kSnapW, kSnapH);
    Scene* s = sceneOnGrey();
    // The last rectangle is the part that stretches: it starts 16 pixels in from the left and top
    // and is 16 by 16. The borders around it keep their size when the panel grows to 240x120.
    auto* panel = ui::Scale9Sprite::create("engine_test/panel.png", Rect::ZERO, Rect(16, 16, 16, 16));
    ASSERT_NE(panel, nullptr);
    panel->setContentSize(Size(240, 120));
    panel->setPosition(Vec2(160, 120));
    s->addChild(panel);
    s->addChild(ui::Scale9Sprite::create()); // the empty one behind edit boxes draws nothing
    hr.show(s);
    expectSnapshot(hr, "nine_slice");
}

TEST_F(SnapshotTest, AdditiveParticlesAfterHalfASecond)
{
    // An emitter without random spread, so the picture does not hang on rounding.
    HeadlessRenderer hr(kSnapW, kSnapH);
    Scene* s = sceneOnGrey();
    ValueMap d;
    // At 20 particles a second living 0.55 seconds, about 11 are alive at most, so this limit of
    // 12 does not hold emission back.
    d["maxParticles"] = Value(12);
    d["emissionRate"] = Value(20.0);
    d["particleLifespan"] = Value(0.55);
    d["angle"] = Value(30.0);
    d["speed"] = Value(200.0);
    d["gravityy"] = Value(-300.0);
    d["startParticleSize"] = Value(24.0);
    d["finishParticleSize"] = Value(8.0);
    d["startColorRed"] = Value(1.0);
    d["startColorGreen"] = Value(0.6);
    d["startColorBlue"] = Value(0.2);
    d["startColorAlpha"] = Value(1.0);
    d["finishColorRed"] = Value(1.0);
    d["finishColorGreen"] = Value(0.2);
    d["finishColorBlue"] = Value(0.1);
    d["finishColorAlpha"] = Value(0.2);
    // isBlendAdditive() must recognise this pair of factors below.
    d["blendFuncSource"] = Value(770);
    d["blendFuncDestination"] = Value(1);
    auto* p = ParticleSystemQuad::create(d);
    ASSERT_NE(p, nullptr);
    // The map names no picture, so the texture is set by hand before the first frame is drawn.
    p->setTexture(TextureCache::getInstance()->addImage("engine_test/glow.png"));
    EXPECT_TRUE(p->isBlendAdditive());
    p->setPosition(Vec2(60, 80));
    s->addChild(p);
    hr.show(s);
    // Thirty steps make the half second, less than the 0.55 second lifespan: about ten particles
    // are out and none has expired yet.
    hr.step(30);
    EXPECT_GT(p->getParticleCount(), 5);
    expectSnapshot(hr, "particles");
}
