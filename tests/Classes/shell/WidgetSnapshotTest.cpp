// What the shared widgets look like, software-rendered: a grid of icons in a list, and the
// hero figure turned to each direction.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "HeadlessRenderer.h"
#include "ScreenTest.h"
#include "SnapshotCompare.h"
#include "shell/CellListCtronller.h"
#include "shell/IconSprite.h"
#include "shell/NumberSprite.h"
#include "shell/TankNBodySprite.h"

// Renders two fixed scenes in software and compares each finished frame with a stored reference
// picture. Each test sets the frame size, makes a renderer of the same size, builds its scene by
// hand and passes the result to the shared comparison, so a change in layout or drawing order
// shows up as a picture difference.
USING_NS_CC;

namespace {

class WidgetSnapshotTest : public ScreenTest {
protected:
    // The frame belongs to the caller and is freed before the expectation, which needs only the
    // result and its report.
    void expectSnapshot(HeadlessRenderer& renderer, const std::string& name)
    {
        SDL_Surface* frame = renderer.frame();
        SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/") + name, 8, 60);
        SDL_FreeSurface(frame);
        EXPECT_TRUE(r.match) << r.report;
    }
};

} // namespace

TEST_F(WidgetSnapshotTest, ListOfIcons)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(90, 70, 50, 255)));
    CellListCtronller* list = CellListCtronller::create(Size(330, 220));
    list->setupTable(22, CellListCtronller::kDirectionVertical, 110, 105, 3);
    list->setPosition(Vec2(40, 50));
    scene->addChild(list);
    const char* icons[] = {"icon_item_101", "icon_item_102", "icon_item_103", "icon_item_104",
                           "icon_item_105", "icon_item_106", "icon_item_107"};
    int tag = 0;
    for (const char* name : icons) {
        IconSprite* icon = IconSprite::create("comm/icon_frame.png", "", "");
        icon->setIcon(name);
        // The counts run 1, 4, 7 up to 19 for tags 0 to 6. The tag is raised in the next
        // statement, so the count has to be set first.
        icon->setCount(tag * 3 + 1);
        icon->setTag(tag++);
        // The cell info holds a plain pointer, so the icon goes to the list with a reference of
        // its own. Neither that reference nor the cell info is released here.
        icon->retain();
        auto* item = new _CellInfo();
        item->node = icon;
        list->addItem(item);
    }
    NumberSprite* number = NumberSprite::create("comm/number");
    number->setNumber("305");
    number->setPosition(Vec2(460, 160));
    scene->addChild(number);
    renderer.show(scene);
    expectSnapshot(renderer, "icon_list.png");
}

TEST_F(WidgetSnapshotTest, HeroFigureInEachDirection)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(120, 150, 180, 255)));
    const int directions[] = {TankNBodySprite::kLeft, TankNBodySprite::kRight, TankNBodySprite::kUp,
                              TankNBodySprite::kDown};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            // The top row is hero 1 as model 0 and the lower row hero 202 as model 1. The columns
            // face left, right, up and down at x 80, 210, 340 and 470. The model type must be set
            // before the pictures are loaded.
            TankNBodySprite* hero = TankNBodySprite::create(row == 0 ? 1 : 202);
            hero->setModelType(row == 0 ? 0 : 1);
            hero->setMoving(0);
            hero->loadPartImages(directions[i]);
            hero->setPosition(Vec2(80 + 130 * i, 230 - 140 * row));
            scene->addChild(hero);
        }
    }
    renderer.show(scene);
    expectSnapshot(renderer, "hero_figures.png");
}
