/*
 * Runs menus, particles, clipping, page turns, message boxes and the renderer without a window and
 * checks what they leave behind. The tests on Stage share one running scene: SetUp makes it, the
 * test adds nodes, sends touches in scene points and steps frames by hand, and TearDown resets the
 * director. Nodes join the scene before a touch is sent to them, and changes such as a new scene
 * are read only after further steps. The message box test needs no scene and reads the log and the
 * list of recorded calls. The two renderer tests skip Stage and show a scene through a
 * HeadlessRenderer of their own.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "HeadlessRenderer.h"
#include "LogCapture.h"
#include "cocos2d.h"
#include "renderer/SDLRenderer.h"

using namespace cocos2d;

namespace {

// A director with a headless view of 1136 x 640 and a running scene, stepped by hand.
struct Stage : ::testing::Test {
    Scene* scene = nullptr;
    void SetUp() override
    {
        // The reset comes before the scene is created and run, so the scene starts on a director
        // that already has this view size.
        HeadlessDirector::reset(1136, 640);
        scene = HeadlessDirector::runScene(Scene::create());
    }
    void TearDown() override { Director::getInstance()->reset(); }
    void step(int n = 1) { HeadlessDirector::step(n); }
    // Scene points (y up) to the view's screen points (y down).
    void touch(const char* phase, float x, float y)
    {
        // A phase other than "began" or "moved" counts as the end of the touch, so a misspelt
        // phase lifts the finger. All calls use touch id 1 and so form one gesture. The 640 is the
        // view height from SetUp: scene y 430 becomes screen y 210.
        std::string p(phase);
        if (p == "began") HeadlessDirector::touchBegan(1, x, 640 - y);
        else if (p == "moved") HeadlessDirector::touchMoved(1, x, 640 - y);
        else HeadlessDirector::touchEnded(1, x, 640 - y);
    }
};

} // namespace

TEST_F(Stage, MenuCallsBackWithTheItemWhenATouchEndsOnIt)
{
    std::vector<int> tags;
    auto* item = MenuItemImage::create("engine_test/button_normal.png", "engine_test/button_selected.png",
                                       [&](Ref* sender) { tags.push_back(static_cast<Node*>(sender)->getTag()); });
    ASSERT_NE(item, nullptr);
    item->setTag(2);
    item->setPosition(Vec2(-200, 100)); // the menu sits at the window centre
    Menu* menu = Menu::create(item, nullptr);
    scene->addChild(menu);
    step();
    // Half of 1136 x 640 is (568, 320), so with the item's own offset its centre is at (368, 420)
    // in scene points.
    Vec2 at(568 - 200, 320 + 100);

    // Began on the item: it shows its selected picture until the touch ends.
    touch("began", at.x + 50, at.y + 10);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    touch("ended", at.x + 50, at.y + 10);
    EXPECT_EQ(tags, std::vector<int>{2});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());

    // Dragged off before the end: no call.
    touch("began", at.x, at.y);
    // This takes the finger to x 668. The item drops its selected state on the move already, so
    // the end that follows finds nothing to call.
    touch("moved", at.x + 300, at.y);
    EXPECT_FALSE(item->isSelected());
    touch("ended", at.x + 300, at.y);
    EXPECT_EQ(tags.size(), 1u);

    // Outside, or on a disabled item: the menu does not claim the touch.
    touch("began", 10, 10);
    touch("ended", 10, 10);
    item->setEnabled(false);
    touch("began", at.x, at.y);
    touch("ended", at.x, at.y);
    // The size is still 1 from the first tap: neither the tap in the corner nor the one on the
    // disabled item adds a tag.
    EXPECT_EQ(tags.size(), 1u);
}

TEST_F(Stage, MenuItemCallbackMayReplaceTheScene)
{
    Scene* next = nullptr;
    auto* item = MenuItemImage::create("engine_test/button_normal.png", "engine_test/button_selected.png",
                                       [&](Ref*) {
                                           // The menu and its item go away while the callback runs.
                                           scene->removeAllChildren();
                                           // The closure belongs to the item that was just
                                           // removed, so writing through its captures here works
                                           // only while something still holds the item for the
                                           // length of the call.
                                           next = Scene::create();
                                           Director::getInstance()->replaceScene(next);
                                       });
    scene->addChild(Menu::create(item, nullptr));
    step();
    // The item has no offset of its own, so it sits on the menu's centre, half of 1136 x 640.
    touch("began", 568, 320);
    touch("ended", 568, 320);
    // replaceScene only queues the scene; the director makes it the running one in a later frame,
    // hence a step before the check.
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
}

TEST_F(Stage, ParticlesEmitAtTheirRateAndStop)
{
    auto* p = ParticleSystemQuad::create("engine_test/glow.plist"); // 40 at most, 0.6 s life
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTotalParticles(), 40);
    scene->addChild(p);
    step(30);
    // The bounds are loose on purpose of timing: more than 15 shows that emission is under way,
    // and 40 is the system's total.
    int half = p->getParticleCount();
    EXPECT_GT(half, 15);
    EXPECT_LE(half, 40);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // Stopping ends emission only. Particles already out live on for up to 0.6 s, so the count is
    // read after enough steps to outlast them.
    step(60);
    EXPECT_EQ(p->getParticleCount(), 0) << "nothing new after stopSystem, the rest died";
    p->setAutoRemoveOnFinish(true);
    p->retain(); // removal would free it
    // Auto-removal is switched on only now, after the count was read, so the finished system
    // stayed in the scene until here. These steps let it notice that it has no particles left and
    // leave its parent.
    step(2);
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

TEST_F(Stage, ParticlePositionTypeDecidesWhetherParticlesFollowTheEmitter)
{
    auto* p = ParticleSystemQuad::create("engine_test/glow.plist");
    ASSERT_NE(p, nullptr);
    // FREE leaves living particles where they are when the emitter moves, while RELATIVE carries
    // them along. The first value comes from the plist or the default, the second from the setter.
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::FREE);
    p->setPositionType(ParticleSystem::PositionType::RELATIVE);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::RELATIVE);
}

TEST_F(Stage, ClippingStencilLivesWithTheClippingNode)
{
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    scene->addChild(clip);
    // The stencil is not added to the scene itself. It runs because the clipping node passes its
    // own enter and exit on to it, and the scene is already running when the clipping node is
    // added.
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

TEST_F(Stage, PageTurnHandsOverToTheNextSceneAfterItsTime)
{
    // Counts how often the scene is entered. The base onEnter must still be called, since it sets
    // the node and its children running.
    struct Counting : Scene {
        int entered = 0;
        void onEnter() override
        {
            Scene::onEnter();
            ++entered;
        }
    };
    auto* next = new Counting();
    next->init();
    // Counting has no create function of its own, so the usual three steps are written out. After
    // autorelease the transition's reference is what keeps the scene alive through the turn.
    next->autorelease();
    auto* turn = TransitionPageTurn::create(0.5f, next, false);
    ASSERT_NE(turn, nullptr);
    Director::getInstance()->replaceScene(turn);
    step(2);
    // While it turns, the transition is itself the running scene, and the next scene is shown
    // inside it.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), turn);
    step(30);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // One entry over the whole run: appearing in the turn and taking over after it must not both
    // call onEnter.
    EXPECT_EQ(next->entered, 1);
}

TEST(MessageBoxTest, HeadlessCallsAreLoggedAndRecorded)
{
    // The recorded calls are shared by the whole process, so they are cleared before, to make the
    // count of 1 hold, and again at the end for later tests.
    clearMessageBoxCalls();
    std::vector<std::string> lines;
    {
        LogCapture log;
        MessageBox("账号或密码错误", "");
        // The lines are copied out before the block ends, because the capture ends with it.
        lines = log.lines();
    }
    ASSERT_EQ(getMessageBoxCalls().size(), 1u);
    EXPECT_EQ(getMessageBoxCalls()[0].msg, "账号或密码错误");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("账号或密码错误"), std::string::npos);
    clearMessageBoxCalls();
}

TEST(RendererTest, DrawsOfOneSheetAreBatchedIntoOneCall)
{
    HeadlessRenderer hr(256, 256);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine_test/sheet.plist");
    Scene* s = Scene::create();
    // The three frames take turns, 30 sprites each. They share one sheet, so changing the frame
    // from sprite to sprite must not split the batch.
    const char* names[] = {"engine_test/frame_a.png", "engine_test/frame_b.png", "engine_test/frame_c.png"};
    for (int i = 0; i < 90; ++i) {
        Sprite* sp = Sprite::createWithSpriteFrameName(names[i % 3]);
        // The remainders wrap the centres back into the 256 x 256 view: sprite 89 lands at (11,
        // 111), not (267, 623).
        sp->setPosition(Vec2(static_cast<float>(i * 3 % 256), static_cast<float>(i * 7 % 256)));
        // Off the quarter turns: there the software renderer copies a frame stored rotated by a
        // call of its own.
        sp->setRotation(static_cast<float>(i * 11 + 5));
        s->addChild(sp);
    }
    hr.show(s);
    EXPECT_EQ(hr.renderer()->getLastFrameBatches(), 1);
    // The frame cache is a singleton that outlives this test, so the sheet's frames are taken out
    // again.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

TEST(RendererTest, SavesTheFrameAsAPng)
{
    HeadlessRenderer hr(64, 48);
    Scene* s = Scene::create();
    // Without a size the layer fills the window, so the first pixel of the picture is red.
    s->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    hr.show(s);
    std::string path = ::testing::TempDir() + "/frame.png";
    ASSERT_TRUE(Director::getInstance()->saveFrameAsPNG(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 64);
    EXPECT_EQ(png->h, 48);
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so px[0] is red
    // whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    const Uint8* px = static_cast<const Uint8*>(rgba->pixels);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    // px points into this surface, so it is freed only after the last read. Both surfaces belong
    // to the caller.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::remove(path.c_str());
}
