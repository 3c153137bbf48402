// The one lookup of a screen by tag: present, absent, of another class, a later scene, and no
// scene at all.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "common/ScreenId.h"
#include "shell/BaseLayer.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

namespace {
// Adds nothing to BaseLayer but a class of its own, so the lookup can be asked for the exact class
// as well as for the base.
class LookupProbeScreen : public BaseLayer {
public:
    CREATE_FUNC(LookupProbeScreen);
};

class ScreenLookupTest : public EngineTest {};
} // namespace

TEST_F(ScreenLookupTest, FindsTheRunningScenesChildOfTheTagAndClass)
{
    // Asked before any scene runs: the lookups answer null or an empty list and need no check by
    // the caller.
    EXPECT_EQ(findNodeOnScreen(kScreenTown), nullptr) << "no running scene";
    EXPECT_EQ(findOnScreen<BaseLayer>(kScreenTown), nullptr);
    EXPECT_TRUE(screensOnScene().empty());

    Scene* scene = Scene::create();
    LookupProbeScreen* town = LookupProbeScreen::create();
    Layer* plain = Layer::create();
    Node* nested = Node::create();
    scene->addChild(town, 2, kScreenTown);
    scene->addChild(plain, 3, kTagTownOverlay);
    // Carries a screen's tag but sits one level down, so a search that descended into children
    // would find it.
    plain->addChild(nested, 0, kScreenShop);
    HeadlessDirector::runScene(scene);

    struct Case {
        const char* what;
        int tag;
        Node* node;      // findNodeOnScreen
        BaseLayer* base; // findOnScreen<BaseLayer>
    };
    // The plain layer shows the difference between the lookups: by tag alone it is found, but it
    // is no BaseLayer, so the typed lookup gives null and not a wrongly cast pointer.
    const Case kCases[] = {
        {"a screen of the class", kScreenTown, town, town},
        {"a child of another class", kTagTownOverlay, plain, nullptr},
        {"a grandchild is no screen", kScreenShop, nullptr, nullptr},
        {"no child of the tag", kScreenLogin, nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(findNodeOnScreen(c.tag), c.node) << c.what;
        EXPECT_EQ(findOnScreen<BaseLayer>(c.tag), c.base) << c.what;
    }
    EXPECT_EQ(findOnScreen<LookupProbeScreen>(kScreenTown), town);
    EXPECT_EQ(findOnScreen<const BaseLayer>(kScreenTown), town) << "a const view of the screen";
    // Lists direct children whatever their class, here in ascending z-order; the nested node is
    // left out.
    EXPECT_EQ(screensOnScene(), (std::vector<Node*>{town, plain}));

    // The next scene replaces the answer once it runs.
    Scene* next = Scene::create();
    LookupProbeScreen* login = LookupProbeScreen::create();
    next->addChild(login, 2, kScreenLogin);
    HeadlessDirector::runScene(next);
    // Nothing is remembered from the scene before, so a screen that is gone can't be returned.
    EXPECT_EQ(findOnScreen<BaseLayer>(kScreenTown), nullptr);
    EXPECT_EQ(findOnScreen<BaseLayer>(kScreenLogin), login);
}
