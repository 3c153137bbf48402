// The command gate of the battle input layer: which commands reach the battle layer (offline)
// or the wire (online) for each state of the hero and the battle, the fields of a sent command,
// and the offline use of the item slots.
#include <functional>
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "common/ScreenScale.h"
#include "entities/PlayButtonSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

// Commands are pushed into a real InputLayer, by a direct sendControlCommand() or by a tap on a
// button, and the outcome is read at two ends: the actions recorded by the fake battle layer and
// the events handed back by sentEvents(). What decides the outcome lies in shared globals
// (GameType, battleRoomInfo, playerInfo) and in fields of the hero and the fake, so a test fills
// these first and then acts. Values that shape the buttons have to be in place before
// startBattle(). The first test runs a table of cases in one battle; the others look closely at
// event fields and buttons.
USING_NS_CC;

namespace {
// Serves both as the value of a fire and as a weapon id; the bomb cases fire with value 500
// instead.
constexpr int kCommandWeapon = 1;
constexpr int kSkill = 1001;
constexpr int kItem = 101;       // effect type 2
constexpr int kHidingItem = 102; // effect type 20: not while hidden
} // namespace

// The loop checks both outputs for each row, so a row with two zeros proves that the command was
// refused on both ways. When adding a refusal, leave the other conditions passing, or the row may
// succeed for the wrong reason.
TEST_F(InputTest, TheGateDecidesWhatReachesTheBattleOrTheWire)
{
    // What a case may set or check.
    struct World {
        // Borrowed pointers, owned elsewhere. The lambdas of the table capture nothing, so these
        // three and the globals are all that a case can change or inspect.
        FakeBattleLayer* battle;
        TankSprite* hero;
        InputLayer* input;
    };
    using Setup = std::function<void(const World&)>;
    // The first row reads: online, kind 6 with value 1, nothing applied by the battle layer (0),
    // one event of kind 6 on the wire, and afterwards one attack reset for the local player.
    struct GateCase {
        const char* what;
        int gameType;
        Setup setup;
        int kind;
        int value;
        int performed; // the kind the battle layer applies at once, 0 none
        int sent;      // the kind on the wire, 0 none
        Setup check;   // what else must hold afterwards
    };
    auto none = [](const World&) {};
    // The loop's reset leaves a bomb under the hero, which would already refuse the fire, so that
    // flag is cleared here. With 2 of 2 bombs placed, the limit alone is left to stop it.
    auto bombLimitReached = [](const World& t) {
        battleRoomInfo.roomGameMode = 1;
        t.battle->bombAtPosition = false;
        t.hero->_bombsPlaced = 2;
        t.hero->_maxBombs = 2;
    };
    const int online = kGameTypePvpRoom;
    const int offline = kGameTypePveStage;
    const GateCase kCases[] = {
        {"online fire goes on the wire only", online, none, 6, kCommandWeapon, 0, 6,
         [](const World& t) { EXPECT_EQ(t.battle->attackResets, std::vector<int64_t>{kLocalPlayerId}); }},
        {"offline fire is applied at once", offline, none, 6, kCommandWeapon, 6, 0,
         [](const World& t) { EXPECT_EQ(t.battle->attackResets, std::vector<int64_t>{kLocalPlayerId}); }},
        {"input closed", online, [](const World& t) { t.battle->inputEnabled = false; }, 1, 0, 0, 0, none},
        {"fire waits for the attack charge", online, [](const World& t) { t.battle->attackReady = false; }, 6,
         kCommandWeapon, 0, 0, none},
        {"a skill waits for the attack charge too", offline,
         [](const World& t) { t.battle->attackReady = false; }, 7, kSkill, 0, 0, none},
        {"a skill without its own charge", online, [](const World& t) { t.battle->skillReady = false; }, 7,
         kSkill, 0, 0, none},
        {"offline skill without its own charge", offline, [](const World& t) { t.battle->skillReady = false; },
         7, kSkill, 0, 0, none},
        {"a bomb under the hero: no second bomb", online,
         [](const World&) { battleRoomInfo.roomGameMode = 1; }, 6, 500, 0, 0, none},
        {"a bomb under the hero: moves go", online, [](const World&) { battleRoomInfo.roomGameMode = 1; }, 2, 0,
         0, 2, none},
        {"bomb limit reached: no fire", online, bombLimitReached, 6, 500, 0, 0, none},
        {"bomb limit reached: moves go", online, bombLimitReached, 2, 0, 0, 2, none},
        {"trapped", online, [](const World& t) { t.hero->_trapped = 1; }, 2, 0, 0, 0, none},
        {"lifted: no skill", online, [](const World& t) { t.hero->_status.lifted = 1; }, 7, kSkill, 0, 0, none},
        {"lifted: fire", online, [](const World& t) { t.hero->_status.lifted = 1; }, 6, kCommandWeapon, 0, 6, none},
        {"offline lifted: no move", offline, [](const World& t) { t.hero->_status.lifted = 1; }, 2, 0, 0, 0, none},
        {"cloaked: value 143 is refused and the cloak stays", online,
         [](const World& t) { t.hero->_status.cloaked = 1; }, 7, 143, 0, 0,
         [](const World& t) { EXPECT_EQ(t.hero->_status.cloaked, 1); }},
        {"cloaked: a skill breaks the cloak", online, [](const World& t) { t.hero->_status.cloaked = 1; }, 7, kSkill,
         0, 7,
         [](const World& t) {
             // The skill goes out and the cloak ends in the same call: the status drops to 0 and
             // the broken mark is raised, whereas the refused value 143 leaves the cloak at 1.
             EXPECT_EQ(t.hero->_status.cloaked, 0);
             EXPECT_EQ(t.hero->_status.cloakBroken, 1);
         }},
        {"offline cloaked: an item breaks the cloak", offline,
         [](const World& t) {
             t.hero->_status.cloaked = 1;
             // The slot needs a matching id and a count, because an item command for an empty slot
             // is refused before the cloak could matter.
             playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(kItem, 2);
         },
         8, kItem, 8, 0, [](const World& t) { EXPECT_EQ(t.hero->_status.cloakBroken, 1); }},
        {"cloaked: an item that hides is blocked and the cloak stays", online,
         [](const World& t) {
             t.hero->_status.cloaked = 1;
             // A filled slot makes the hiding effect the reason for the refusal, not a missing
             // item.
             playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(kHidingItem, 1);
         },
         8, kHidingItem, 0, 0, [](const World& t) { EXPECT_EQ(t.hero->_status.cloaked, 1); }},
        {"guarded: no skill", online, [](const World& t) { t.hero->_status.guarded = 1; }, 7, kSkill, 0, 0, none},
        {"guarded: fire", online, [](const World& t) { t.hero->_status.guarded = 1; }, 6, kCommandWeapon, 0, 6, none},
        {"charge beam: no fire", online, [](const World& t) { t.hero->_status.chargeBeam = 1; }, 6, kCommandWeapon, 0, 0,
         none},
        {"charge beam: moves go", online, [](const World& t) { t.hero->_status.chargeBeam = 1; }, 3, 0, 0, 3, none},
        {"offline charge beam: no move", offline, [](const World& t) { t.hero->_status.chargeBeam = 1; }, 3, 0, 0, 0,
         none},
        {"disabled: the seat stops and nothing goes", online,
         [](const World& t) {
             t.hero->_status.stunned = 1;
             // Starts from a kind other than the expected 1, so the check below can tell that the
             // refused command really changed the seat.
             battleRoomInfo.seats[0].motionKind = 3;
         },
         2, 0, 0, 0,
         [](const World& t) {
             EXPECT_EQ(battleRoomInfo.seats[0].motionKind, 1);
             // The layer's own record of the last move must agree with the seat; both end at 1
             // although the command asked for kind 2.
             EXPECT_EQ(t.input->getLastMoveKind(), 1);
         }},
        {"disarmed: no item", online,
         [](const World& t) {
             t.hero->_status.disarmed = 1;
             // Two pieces are in stock, so being disarmed is what blocks the item.
             playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(kItem, 2);
         },
         8, kItem, 0, 0, none},
        {"disarmed: fire", offline, [](const World& t) { t.hero->_status.disarmed = 1; }, 6, kCommandWeapon, 6, 0, none},
        {"sheep: no fire", online, [](const World& t) { t.hero->_status.sheepForm = 1; }, 6, kCommandWeapon, 0, 0, none},
        {"sheep: moves go", online, [](const World& t) { t.hero->_status.sheepForm = 1; }, 4, 0, 0, 4, none},
        {"not ready: no fire", online, [](const World& t) { t.hero->_readiness = 10; }, 6, kCommandWeapon, 0, 0, none},
        {"not ready: moves go", online, [](const World& t) { t.hero->_readiness = 10; }, 5, 0, 0, 5, none},
        {"offline not ready: nothing", offline, [](const World& t) { t.hero->_readiness = 10; }, 6, kCommandWeapon, 0, 0,
         none},
        {"an item with a count: the server lowers it", online,
         [](const World&) { playerInfo.values[_PlayerInfo::kValueItemSlot2] = slotWord(kItem, 2); }, 9, kItem, 0, 9,
         [](const World&) { EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot2], slotWord(kItem, 2)); }},
        {"an empty slot", online, none, 8, kItem, 0, 0, none},
        {"an item without a table row", offline,
         [](const World&) { playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(9999, 1); }, 8, 9999, 0, 0,
         none},
        {"no hero", online, [](const World& t) { t.battle->ownTank = nullptr; }, 1, 0, 0, 0, none},
    };

    // The battle is built once, as an online one; the rows then switch GameType under the running
    // layer, so the gate has to read it at the time of the command.
    startBattle(kGameTypePvpRoom);
    for (const GateCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh battle state for each case.
        GameType = c.gameType;
        // With mode 0 the bomb rules are off, which is why the rows about bombs set mode 1
        // themselves.
        battleRoomInfo.roomGameMode = 0;
        battleRoomInfo.seats[0].motionKind = 0;
        // Relies on the three item slots having consecutive indexes from kValueItemSlot1 on.
        for (int slot = 0; slot < 3; ++slot) playerInfo.values[_PlayerInfo::kValueItemSlot1 + slot] = 0;
        // A fresh StatusFlags clears whatever flag the previous row raised, including cloakBroken,
        // which the command itself may have set.
        hero->_status = TankSprite::StatusFlags();
        hero->_readiness = TankSprite::kReadinessFull;
        hero->_trapped = 0;
        hero->_bombsPlaced = 0;
        // None placed out of one allowed keeps the hero below the bomb limit.
        hero->_maxBombs = 1;
        FakeBattleLayer& battle = *fakes.battle;
        // Has to be restored for each row, since a setup may set it to null, as the row without a
        // hero does.
        battle.ownTank = hero;
        battle.inputEnabled = true;
        battle.attackReady = battle.skillReady = true;
        battle.bombAtPosition = true; // only a fire in bomb mode asks
        // The recorded lists would otherwise grow from row to row, and the checks for exactly one
        // entry would fail.
        battle.actions.clear();
        battle.attackResets.clear();
        battle.skillResets.clear();

        const World world{fakes.battle, hero, input};
        // Runs after the reset, so a setup states just its difference from a hero who is ready and
        // free to act.
        c.setup(world);
        input->sendControlCommand(c.kind, c.value, nullptr);

        if (c.performed) {
            // A failed ASSERT leaves the whole test function, so the later rows do not run; it is
            // needed because the next lines index the first entry.
            ASSERT_EQ(battle.actions.size(), 1u);
            EXPECT_EQ(battle.actions[0].kind, c.performed);
            EXPECT_EQ(battle.actions[0].playerId, kLocalPlayerId);
            EXPECT_EQ(battle.actions[0].value, c.value);
            // The battle layer gets the position as a Vec2 in full, unlike the wire, where it is
            // divided by uiScale and cut to integers.
            EXPECT_EQ(battle.actions[0].position, Vec2(500, 300));
        } else {
            EXPECT_TRUE(battle.actions.empty());
        }
        // Read once per row, refusals included: the counts below hold because a call returns just
        // what was sent since the one before.
        const std::vector<SentEvent> sent = sentEvents();
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].event.kind, c.sent);
            EXPECT_EQ(sent[0].event.value, c.value);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // Comes last, so it sees the state the command left behind as well as what the setup
        // wrote.
        c.check(world);
    }
}

// Two fires are sent in a row and read back together: the first carries values chosen to be
// changed by masking, scaling or mirroring, the second shows the wrap of the sequence and a
// command without arguments.
TEST_F(InputTest, ACommandCarriesItsPartsMaskedAndTheTeamsFacing)
{
    startBattle(kGameTypePvpRoom, 6, 0);
    battleRoomInfo.roomId = -2; // 65534 without sign
    // Odd coordinates show the rounding: 501 / 2 is 250.5 and goes out as 250, 301 / 2 is 150.5
    // and goes out as 150.
    hero->setPosition(Vec2(501, 301));
    hero->setDirection(TankSprite::kFacingLeft);
    // Too large for one byte, so that the mask shows: 300 - 256 leaves 44 in the event's low
    // field.
    hero->_speed = 300;
    // The first event still takes this last number, 64999; the counter then starts over at 0 for
    // the second.
    ctrlEventSeq = kCtrlEventSeqLast;
    // uiScale is a global shared with other tests. No ASSERT stands between here and the restore,
    // so it is put back even when a check fails.
    const float keptScale = uiScale;
    uiScale = 2.0f;
    // The negative number proves that arguments keep their sign and are not masked like the value.
    const std::vector<int32_t> arguments = {7, -9};
    // 70000 does not fit 16 bits; 70000 - 65536 = 4464 is what arrives.
    input->sendControlCommand(kBattleEventFire, 70000, &arguments);
    input->sendControlCommand(kBattleEventFire, 0, nullptr);
    uiScale = keptScale;

    const std::vector<SentEvent> sent = sentEvents();
    ASSERT_EQ(sent.size(), 2u);
    const ControlEvent& e = sent[0].event;
    EXPECT_EQ(e.kind, 6);
    EXPECT_EQ(e.seat, 6);
    EXPECT_EQ(e.x, 250);
    EXPECT_EQ(e.y, 150);
    EXPECT_EQ(e.roomId, 65534);
    EXPECT_EQ(e.value, 70000 & 0xFFFF);
    EXPECT_EQ(e.sequence, 64999);
    EXPECT_EQ(e.facing, 3) << "team 0 sees left as right";
    EXPECT_EQ(e.low, 300 & 0xFF);
    EXPECT_EQ(sent[0].values, arguments);
    EXPECT_EQ(sent[1].event.sequence, 0) << "after 64999 comes 0";
    EXPECT_TRUE(sent[1].values.empty());
}

// Follows one item button through a stock of two: each tap lowers the count in playerInfo at once
// and redraws the label, without any answer from a server.
TEST_F(InputTest, OfflineTheLastItemEmptiesTheSlotAndItsButton)
{
    // Filled before the battle starts, so the button is already built with an icon and the label
    // 2.
    playerInfo.values[_PlayerInfo::kValueItemSlot3] = slotWord(kItem, 2);
    startBattle(kGameTypeTraining);
    PlayButtonSprite* button = input->getItemButton(2);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getIcon(), nullptr);
    EXPECT_EQ(button->getQuantityLabel()->getString(), "2");

    tapNode(button);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot3], slotWord(kItem, 1)) << "only the count drops";
    EXPECT_EQ(button->getQuantityLabel()->getString(), "1");
    tapNode(button);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot3], 0) << "the item id goes with the last one";
    EXPECT_EQ(button->getQuantityLabel()->getString(), "");
    // The icon node stays and merely changes to the empty slot's frame, so code may not take a
    // present icon as a sign of a filled slot.
    EXPECT_TRUE(button->getIcon()->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("bulletbk.png")));
    tapNode(button); // an empty slot fires nothing
    // Three taps, two actions: the third found the slot at 0.
    ASSERT_EQ(fakes.battle->actions.size(), 2u);
    // The kind tells the slot: 8 for the first, 9 for the second, 10 for the third.
    EXPECT_EQ(fakes.battle->actions[0].kind, 10);
    EXPECT_EQ(fakes.battle->actions[0].value, kItem);
    EXPECT_TRUE(sentEvents().empty());
}

// The bomb replaces the weapon although a weapon and a skill are both set, in the button's icon as
// well as in the value sent.
TEST_F(InputTest, InBombModeThereIsNoSkillButtonAndTheAttackDropsTheBomb)
{
    // Must precede startBattle(), because the mode decides which buttons are made.
    battleRoomInfo.roomGameMode = 1;
    playerInfo.values[_PlayerInfo::kValueSkillId] = kSkill;
    playerInfo.values[_PlayerInfo::kValueWeaponId] = kCommandWeapon;
    startBattle(kGameTypePvpRoom);
    // The fake may report a bomb at the hero's place, and then the gate would refuse the fire.
    fakes.battle->bombAtPosition = false;
    EXPECT_EQ(input->getSkillButton(), nullptr);
    EXPECT_EQ(input->getButtons().size(), 4u);
    ASSERT_NE(input->getAttackButton()->getIcon(), nullptr);
    // Comparing pointers is enough: the texture cache returns the same texture for a path it has
    // already loaded.
    EXPECT_EQ(input->getAttackButton()->getIcon()->getTexture(),
              TextureCache::getInstance()->addImage(
                  FileUtils::getInstance()->fullPathForFilename("data/res/button/btn_item_500.png")));
    // Offered by the fake so that the empty list below means the fire ignored it, not that there
    // was nothing to take.
    fakes.battle->actionArguments = {5};
    tapNode(input->getAttackButton());
    const std::vector<SentEvent> sent = sentEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].event.kind, 6);
    EXPECT_EQ(sent[0].event.value, 500);
    EXPECT_TRUE(sent[0].values.empty()) << "the fire list is the touch's, which only skills and items fill";
}

// A touch does not stop at the first button it hits, and the argument list lives as long as the
// touch, so a later button adds to what an earlier one put in.
TEST_F(InputTest, ATouchOnOverlappingButtonsFiresEachOfThemWithOneArgumentList)
{
    playerInfo.values[_PlayerInfo::kValueSkillId] = kSkill;
    playerInfo.values[_PlayerInfo::kValueItemSlot1] = slotWord(kItem, 3);
    startBattle(kGameTypePvpRoom);
    fakes.battle->actionArguments = {42};
    // Laid exactly over the skill button, so one tap hits both.
    input->getItemButton(0)->setPosition(input->getSkillButton()->getPosition());
    tapNode(input->getSkillButton());
    const std::vector<SentEvent> sent = sentEvents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].event.kind, 7);
    EXPECT_EQ(sent[0].values, std::vector<int32_t>{42});
    EXPECT_EQ(sent[1].event.kind, 8);
    // The skill appends 42 and sends {42}; the item appends 42 again to the same list and sends
    // {42, 42}.
    EXPECT_EQ(sent[1].values, (std::vector<int32_t>{42, 42})) << "the item's arguments follow the skill's";
}
