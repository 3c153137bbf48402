// The battle input layer's HUD: the rings of the own half, the chat button and the quick chat,
// the score, the end banners, the result scheduled once, leaving by the pause button, the item
// buttons following the server's value sync, and a snapshot of the whole HUD.
#include <gtest/gtest.h>

#include "DispatchTable.h"
#include "Game.pb.h"
#include "HeadlessRenderer.h"
#include "InputTestKit.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "SnapshotCompare.h"
#include "common/ScreenId.h"
#include "effects/EffectSprite.h"
#include "entities/BattleStatusSprite.h"
#include "entities/IronmaulBlood.h"
#include "entities/PlayButtonSprite.h"
#include "entities/RadarSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "net/_NetPacketInfo.h"
#include "result/BattleResultLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/MessageDispatcher.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"

#include <SDL.h>

// The tests put seats, player values and the game type into the globals, build the HUD from them
// with startBattle() or buildHud(), and then look at its nodes through getters. Later changes come
// in by direct calls, by taps, by stepping the director or, for the value sync, by a packet sent
// through the dispatch table. Seats and values must be set before the HUD is built, while GameType
// is read again by several methods and may be switched afterwards. Outgoing messages are checked
// as frames or events, and the last test compares a rendered picture with a stored one.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {

// Fills a seat for somebody other than the local player, whom startBattle() seats. Call it first,
// since the rings are built from the seats at that moment.
void seatPlayer(int seat, int64_t playerId, const char* name)
{
    battleRoomInfo.seats[seat].playerId = playerId;
    battleRoomInfo.seats[seat].heroId = kHeroMudling;
    battleRoomInfo.seats[seat].setName(name);
}

// Looks at direct children only and keeps their order, so a test can check which banners were
// added and in what sequence.
std::vector<int> effectIds(const Node* parent)
{
    std::vector<int> ids;
    for (Node* child : parent->getChildren())
        if (auto* effect = dynamic_cast<EffectSprite*>(child)) ids.push_back(effect->getEffectId());
    return ids;
}

// Counts instead of searching by tag, because a lookup by tag returns one node and would hide a
// second result layer.
int resultLayers(const Node* parent)
{
    int n = 0;
    for (Node* child : parent->getChildren())
        if (dynamic_cast<BattleResultLayer*>(child)) ++n;
    return n;
}

} // namespace

// The local player sits on seat 1 between seats 0 and 3, while seat 5 belongs to the other half
// and gets no ring. The list keeps the seat order; being first is a matter of place and size on
// the screen.
TEST_F(InputTest, TheRingsShowTheOwnHalfWithTheOwnRingFirst)
{
    seatPlayer(0, 501, "left");
    seatPlayer(3, 503, "right");
    seatPlayer(5, 505, "other side");
    startBattle(kGameTypePvpRoom, 1);
    const Vector<IronmaulBlood*>& bars = input->getBloodBars();
    ASSERT_EQ(bars.size(), 3u);
    const float h = 640;
    EXPECT_EQ(bars.at(0)->getPlayerId(), 501);
    // The other rings stand in a column below the own one, 100 apart: y is 640 - 170 = 470 here
    // and 640 - 270 = 370 for the next.
    EXPECT_EQ(bars.at(0)->getPosition(), Vec2(20, h - 170));
    EXPECT_FLOAT_EQ(bars.at(0)->getScale(), 0.4f);
    EXPECT_EQ(bars.at(0)->getNameLabel()->getString(), "left");
    EXPECT_EQ(bars.at(1)->getPlayerId(), kLocalPlayerId);
    // Second in the list yet topmost, at y = 570, and drawn at 0.9 instead of 0.4.
    EXPECT_EQ(bars.at(1)->getPosition(), Vec2(0, h - 70));
    EXPECT_FLOAT_EQ(bars.at(1)->getScale(), 0.9f);
    EXPECT_EQ(bars.at(2)->getPlayerId(), 503);
    EXPECT_EQ(bars.at(2)->getPosition(), Vec2(20, h - 270));
    EXPECT_TRUE(input->isOwnSideFirst());

    // Zero blood marks the ring of that player id as dead; the ring of 501 checks that no other is
    // touched.
    input->setHeroBloodPercent(503, 0, 0);
    EXPECT_TRUE(bars.at(2)->isDead());
    EXPECT_FALSE(bars.at(0)->isDead());
}

// From seat 4 on the second half counts as the own one, so the player on seat 0 is left out and
// two rings remain.
TEST_F(InputTest, ASeatOfTheSecondHalfShowsThatHalf)
{
    seatPlayer(0, 501, "left");
    seatPlayer(7, 507, "mate");
    startBattle(kGameTypeBossWar, 4);
    const Vector<IronmaulBlood*>& bars = input->getBloodBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FALSE(input->isOwnSideFirst());
    EXPECT_EQ(bars.at(0)->getPlayerId(), kLocalPlayerId);
    EXPECT_EQ(bars.at(1)->getPlayerId(), 507);
}

// Each case builds a layer of its own, because the decision about the button falls in buildHud()
// and is visible as a null or non-null pointer.
TEST_F(InputTest, TheChatButtonNeedsAnOnlineBattleAndTheThreshold)
{
    struct ChatCase {
        int gameType;
        int value1;
        bool shown;
    };
    const ChatCase kCases[] = {
        {kGameTypeTraining, 9, false}, {kGameTypePvpRoom, 1, false}, {kGameTypePvpRoom, 2, true},
        {kGameTypeUnionPve, 3, true},
    };
    // The rule, whatever the sample tables set the threshold to.
    const int sampleThreshold = talkThreshold;
    // With 2 as the limit the online cases lie below (1), on (2) and above it (3); a value equal
    // to the limit is enough. Training gets no button even with 9.
    talkThreshold = 2;
    for (const ChatCase& c : kCases) {
        GameType = c.gameType;
        playerInfo.values[_PlayerInfo::kValueVipLevel] = c.value1;
        InputLayer* layer = InputLayer::create();
        scene->addChild(layer);
        layer->buildHud();
        EXPECT_EQ(layer->getChatButton() != nullptr, c.shown) << "type " << c.gameType << " value " << c.value1;
        layer->removeFromParent();
    }
    // Put back for the tests that follow. The loop uses EXPECT and not ASSERT, so a failed case
    // cannot skip this line.
    talkThreshold = sampleThreshold;
}

TEST_F(InputTest, TheQuickChatListsThePhrasesAndSendsThePickedOne)
{
    // Exactly the threshold, the lowest value that still gives a chat button.
    playerInfo.values[_PlayerInfo::kValueVipLevel] = talkThreshold;
    battleRoomInfo.roomId = 321;
    startBattle(kGameTypePvpRoom, 3);
    ASSERT_NE(input->getChatButton(), nullptr);
    tapNode(input->getChatButton());
    DialogLayer* panel = input->getChatPanel();
    ASSERT_NE(panel, nullptr);
    // Open, the panel stands at 1136 - 237 = 899 and 320 - 174 = 146.
    EXPECT_EQ(panel->getPosition(), Vec2(1136 - 237, 320 - 174));
    CellListCtronller* list = input->getChatList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 8u);
    // Tags count from 1 while the list counts from 0, so the item at index 7 has tag 8.
    EXPECT_EQ(list->getItem(0)->node->getTag(), 1);
    EXPECT_EQ(list->getItem(7)->node->getTag(), 8);
    // Gathers the labels of all cells in list order, so the first and last text prove the order of
    // the phrases.
    std::vector<std::string> texts;
    for (size_t i = 0; i < list->getItemCount(); ++i)
        for (Node* child : list->getItem(i)->node->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
    EXPECT_EQ(texts.front(), "加油！");
    EXPECT_EQ(texts.back(), "谢谢！");

    // Called directly in place of a tap on the cell; the number 6 goes into the message unchanged.
    EXPECT_EQ(input->onListCellTouched(6), 0);
    const std::vector<SentFrame> frames = takeSent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].msgId, 2526);
    EXPECT_EQ(frames[0].roomId, 321);
    // Field 1 is the room (321), field 2 the picked phrase (6) and field 3 the sender's seat (3).
    EXPECT_EQ(dumpWireFields(frames[0].body), "1:321 2:6 3:3");
    EXPECT_EQ(panel->getPositionX(), 1136) << "the panel waits just off the right edge";

    // The button brings the same panel back.
    tapNode(input->getChatButton());
    // The same pointer shows that closing moved the panel away and did not destroy it, so a second
    // opening just moves it back.
    EXPECT_EQ(input->getChatPanel(), panel);
    EXPECT_EQ(panel->getPositionX(), 1136 - 237);
}

TEST_F(InputTest, TheScoreShowsOnlyWhereMonstersAreCounted)
{
    startBattle(kGameTypePveStage);
    // Walks through the game types by number, which relies on their values being consecutive.
    for (int type = kGameTypePveStage; type <= kGameTypeUnionPve; ++type) {
        GameType = type;
        input->showBattleScore(3, 10);
        const bool shown = type == 0 || type == 1 || type == 5 || type == 6;
        // The score node exists for hidden types too; visibility is what depends on the type.
        ASSERT_NE(input->getScore(), nullptr);
        EXPECT_EQ(input->getScore()->isVisible(), shown) << "type " << type;
    }
    BattleStatusSprite* score = input->getScore();
    input->showBattleScore(4, 10);
    // A further call must update the node it already has, or scores would pile up on each other.
    EXPECT_EQ(input->getScore(), score) << "made once";
}

TEST_F(InputTest, EndBannersByKindAndNoneInTraining)
{
    startBattle(kGameTypeTraining);
    input->showEndBanner(1);
    input->showEndBanner(2);
    EXPECT_TRUE(effectIds(input).empty());
    // Switched on the running layer: the type is looked up when a banner is shown, not when the
    // HUD is built.
    GameType = kGameTypePvpRoom;
    input->showEndBanner(1);
    // Kind 1 adds two effects, 1100 and 1103. Kind 2 then adds 1101 and kind 3 nothing, which
    // gives the list of three below.
    EXPECT_EQ(effectIds(input), (std::vector<int>{1100, 1103}));
    input->showEndBanner(2);
    input->showEndBanner(3);
    EXPECT_EQ(effectIds(input), (std::vector<int>{1100, 1103, 1101}));
}

// A second request is made while the first is waiting and a third after the result is up; neither
// may add a layer.
TEST_F(InputTest, TheResultIsScheduledOnceAndEndsTheCommands)
{
    startBattle(kGameTypePvpRoom);
    input->scheduleBattleResult();
    HeadlessDirector::step(30);
    input->scheduleBattleResult(); // within the 1.5 s
    // At 60 steps a second, 30 + 50 steps are about 1.33 s, still short of the delay.
    HeadlessDirector::step(50);
    EXPECT_EQ(resultLayers(input), 0) << "not before 1.5 s";
    EXPECT_FALSE(input->isResultShown());
    // Now 140 steps, about 2.33 s, have passed. A second timer started at step 30 would have run
    // out too, at about 2 s, so a count of one shows that there was none.
    HeadlessDirector::step(60);
    EXPECT_EQ(resultLayers(input), 1);
    ASSERT_NE(input->getResultLayer(), nullptr);
    EXPECT_EQ(input->getChildByTag(kTagBattleResult), input->getResultLayer());
    EXPECT_TRUE(input->isResultShown());
    input->scheduleBattleResult();
    HeadlessDirector::step(120);
    EXPECT_EQ(resultLayers(input), 1);

    // Both sources of commands are tried, the stick and a direct fire, and neither may send once
    // the result is shown.
    holdStick(Vec2(-100, 0));
    input->sendControlCommand(kBattleEventFire, 1, nullptr);
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(InputTest, ThePauseButtonLeavesTheBattleByGameType)
{
    // The type decides the message: the stage and training send 2524 with the item slots, co-op
    // sends 1012 with the room.
    struct LeaveCase {
        int gameType;
        int msgId;
        const char* fields;
        int target;
    };
    const LeaveCase kCases[] = {
        {kGameTypePveStage, 2524, "1:0 2:0 3:0 4:65538 4:0 4:0 6:0", kScreenStageChoice},
        {kGameTypeTraining, 2524, "1:1 2:0 3:0 4:65538 4:0 4:0 5:0", kScreenTown},
        {kGameTypeCoopPve, 1012, "1:2 2:77", kScreenTown},
    };
    for (const LeaveCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.gameType);
        // Shows up as 2:77 in the co-op message; the other two do not carry it.
        battleRoomInfo.roomId = 77;
        // The id sits in the upper half and the count in the lower: 1 * 65536 + 2 = 65538, the
        // first of the three entries of field 4.
        playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(1, 2);
        InputLayer* layer = InputLayer::create();
        scene->addChild(layer);
        sitLocalPlayer(2, false, c.gameType);
        battleRoomInfo.seats[2].heroId = kHeroLumo;
        playerInfo.heroId = kHeroLumo;
        layer->buildHud();
        layer->onStartEffectDone();
        ASSERT_NE(layer->getPauseButton(), nullptr);
        tapNode(layer->getPauseButton(), 1);
        EXPECT_TRUE(fakes.battle->quitting);
        EXPECT_TRUE(layer->isHudHidden());
        const std::vector<SentFrame> frames = takeSent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].msgId, c.msgId);
        EXPECT_EQ(dumpWireFields(frames[0].body), c.fields);
        EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending());

        // The HUD no longer follows the battle.
        layer->setHeroBloodPercent(static_cast<uint32_t>(kLocalPlayerId), 0, 0);
        for (IronmaulBlood* bar : layer->getBloodBars()) EXPECT_FALSE(bar->isDead());
        layer->removeFromParent();
        // Leaving has started a screen switch, so the next case needs a clean director. The sprite
        // frames are loaded again before a new scene with new fakes is made, and both fixture
        // members are replaced because the next round uses them.
        HeadlessDirector::reset();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist");
        scene = Scene::create();
        fakes = installBattleFakes(scene);
        HeadlessDirector::runScene(scene);
    }
}

TEST_F(InputTest, WhileWatchingAnAllyEachTouchMovesTheCameraOn)
{
    startBattle(kGameTypePvpRoom);
    // The own tank is out and another one is being watched; together these turn a touch into a
    // change of camera.
    hero->_removed = 1;
    fakes.battle->watchedTank = hero;
    tapNode(input->getAttackButton());
    tapNode(input->getPauseButton());
    // One pick for each tap, the pause button's included: while watching, that button does not
    // leave the battle.
    EXPECT_EQ(fakes.battle->watchedPicks, 2);
    EXPECT_FALSE(fakes.battle->quitting);
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(InputTest, TheCooldownMasksFollowTheCharges)
{
    // The skill mask needs a skill to belong to, so the id is set before the HUD is built.
    playerInfo.values[_PlayerInfo::kValueSkillId] = 1001;
    startBattle(kGameTypePvpRoom);
    fakes.battle->attackChargePercent = 40;
    fakes.battle->skillChargePercent = 75;
    // The charges were changed after the build; one frame is enough for the masks to take them
    // over.
    HeadlessDirector::step(1);
    ASSERT_NE(input->getAttackMask(), nullptr);
    ASSERT_NE(input->getSkillMask(), nullptr);
    EXPECT_FLOAT_EQ(input->getAttackMask()->getPercentage(), 40);
    EXPECT_FLOAT_EQ(input->getSkillMask()->getPercentage(), 75);
}

// Both conditions are tried one at a time, the flag in the wrong game type and the right type
// without the flag, before they are met together.
TEST_F(InputTest, TheRadarOpensOnlineOnlyInAPvpRoomWithTheFlag)
{
    startBattle(kGameTypeUnionPvp);
    EXPECT_FALSE(input->getRadar()->isVisible());
    input->showRadar(1);
    EXPECT_FALSE(input->getRadar()->isVisible());
    GameType = kGameTypePvpRoom;
    input->showRadar(0);
    EXPECT_FALSE(input->getRadar()->isVisible());
    input->showRadar(1);
    EXPECT_TRUE(input->getRadar()->isVisible());
    // The backdrop of the pause button comes up together with the radar.
    EXPECT_TRUE(input->getPauseBackdrop()->isVisible());
}

// The whole HUD of a PvP battle drawn: stick, attack, skill and item buttons, rings of the own
// half, the chat button, the radar and the pause button.
TEST_F(InputTest, AValueSyncDuringAnOnlineBattleReachesTheItemButtons)
{
    // Slots 1 and 3 start filled and slot 2 empty, so one packet can show a count falling, a slot
    // filling and a slot emptying.
    playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(101, 3);
    playerInfo.values[_PlayerInfo::kValueItemSlot3] = slotWord(101, 1);
    startBattle(kGameTypePvpRoom);
    PlayButtonSprite* buttons[3] = {input->getItemButton(0), input->getItemButton(1), input->getItemButton(2)};
    for (PlayButtonSprite* b : buttons) ASSERT_NE(b, nullptr);
    ASSERT_EQ(buttons[0]->getQuantityLabel()->getString(), "3");
    ASSERT_EQ(buttons[1]->getQuantityLabel()->getString(), "");

    // The server's counts for the three item slots (values 20 to 22), through the game's table.
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    sync.set_field1(0);
    // One bit for each value index, here bits 20, 21 and 22. The entries of field 3 carry no index
    // and follow in the order of the set bits, so adding them in another order would fill the
    // wrong slots.
    sync.add_field2(1 << _PlayerInfo::kValueItemSlot1 | 1 << _PlayerInfo::kValueItemSlot2 |
                    1 << _PlayerInfo::kValueItemSlot3);
    sync.add_field3(slotWord(101, 1));
    sync.add_field3(slotWord(500, 2));
    sync.add_field3(0);
    _NetPacketInfo record;
    record.msgId = ID_ProtocolPlayerBaseAttrSyncPacket_1043;
    ASSERT_TRUE(ProtocolCodec::Serialize(sync, &record.body));
    // Goes through the same table as a received packet, so decoding, storing the values and
    // refreshing the buttons are tested together. The labels must be right at once, as no frame is
    // stepped.
    gameDispatchTable().dispatch(record);

    EXPECT_EQ(buttons[0]->getQuantityLabel()->getString(), "1") << "a count down";
    EXPECT_EQ(buttons[1]->getQuantityLabel()->getString(), "2") << "a slot filled";
    // The slot was empty when the HUD was built, so the sync has to supply the icon as well as the
    // count.
    EXPECT_NE(buttons[1]->getIcon(), nullptr);
    EXPECT_EQ(buttons[2]->getQuantityLabel()->getString(), "") << "a slot emptied";
}

TEST_F(InputTest, HudSnapshot)
{
    // This test draws real pixels, so it builds its own scene for the renderer instead of using
    // the fixture's.
    HeadlessRenderer renderer(1136, 640);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist");
    Scene* hudScene = Scene::create();
    BattleFakes hudFakes = installBattleFakes(hudScene);
    // The input layer that came with the fakes is taken out, and a new one takes its place under
    // the tag kTagBattleInput.
    hudScene->removeChild(hudFakes.input);
    input = InputLayer::create();
    hudScene->addChild(input, 3, kTagBattleInput);
    renderer.show(hudScene);

    playerInfo.values[_PlayerInfo::kValueVipLevel] = talkThreshold;
    playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
    playerInfo.values[_PlayerInfo::kValueSkillId] = 1001;
    playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(101, 3);
    playerInfo.values[_PlayerInfo::kValueItemSlot2] = slotWord(500, 1);
    seatPlayer(1, 501, "ally");
    sitLocalPlayer(0, true, kGameTypePvpRoom);
    battleRoomInfo.seats[0].heroId = kHeroLumo;
    // Built after the values and seats above, as the rings, the buttons and the chat button depend
    // on them.
    input->buildHud();
    input->showRadar(1);
    input->showBattleScore(2, 9);
    renderer.step(2);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/battle_input_hud.png"), 8, 60);
    // The frame is the caller's to free. The result keeps its own report, so the surface can go
    // before the check.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
