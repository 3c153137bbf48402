/*
 * Puts the real input layer into the fighters' scene and drives it with touches converted from
 * scene points. SetUp creates the layer; startBattle then seats the player, adds the hero and
 * builds the HUD that the touch helpers aim at, so it comes before them. Holding and releasing the
 * stick share one finger id, which lets a release end the hold before it.
 */
#include "InputTestKit.h"

#include "common/ScreenId.h"
#include "entities/JoyStickCtrl.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {
Vec2 toView(const Vec2& scenePoint)
{
    return Director::getInstance()->convertToUI(scenePoint);
}
} // namespace

void InputTest::SetUp()
{
    TankTest::SetUp();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist");
    scene->removeChild(fakes.input);
    fakes.input = nullptr;
    input = InputLayer::create();
    scene->addChild(input, 3, kTagBattleInput);
}

void InputTest::startBattle(int gameType, int seat, int team)
{
    sitLocalPlayer(seat, true, gameType);
    battleRoomInfo.seats[seat].heroId = kHeroLumo;
    playerInfo.heroId = kHeroLumo;
    hero = addTank(kHeroLumo);
    hero->setSeatIndex(seat);
    hero->setTeam(team);
    fakes.battle->ownTank = hero;
    fakes.battle->ownTeam = team;
    input->buildHud();
    input->onStartEffectDone();
}

void InputTest::holdStick(const Vec2& offset, int frames)
{
    const Vec2 p = toView(input->getJoystick()->getPosition() + offset);
    HeadlessDirector::touchBegan(kStickFinger, p.x, p.y);
    HeadlessDirector::step(frames);
}

void InputTest::releaseStick(int frames)
{
    const Vec2 p = toView(input->getJoystick()->getPosition());
    HeadlessDirector::touchEnded(kStickFinger, p.x, p.y);
    HeadlessDirector::step(frames);
}

void InputTest::tapNode(const Node* node, intptr_t finger)
{
    const Vec2 p = toView(centreOf(node));
    HeadlessDirector::tap(finger, p.x, p.y);
}

// The item id takes the upper 16 bits and the count the lower: item 101 with 3 left is 101 * 65536
// + 3 = 6619139. A count above 65535 would change the id.
int32_t InputTest::slotWord(int itemId, int count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(itemId) << 16 | static_cast<uint32_t>(count));
}
