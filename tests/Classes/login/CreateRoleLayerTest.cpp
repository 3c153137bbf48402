// The role screen: what it shows when it opens, its name and form rules, its touches, the
// random names from name.csv, the server's replies and the waiting box's time-out.
#include <gtest/gtest.h>

#include <cstdio>

#include "Game.pb.h"
#include "LoginTestKit.h"
#include "ProtocolMessageId.h"
#include "effects/EffectSprite.h"
#include "login/CreateRoleLayer.h"
#include "login/CreateRoleLayerBk.h"
#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"

// Runs the role creation screen with scripted random numbers, so that the thrown names are known
// in advance. The fixture feeds the random source, opens the screen, taps its buttons and reads
// the register requests back from the send ring. Replies are delivered by hand, and time passes
// only through step(), which lets the time-out and the repeated effect be checked by counting
// frames. The last test needs no screen: it gives the name list its lines from memory and checks
// both the parts and the names made from them.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
// Only field1 differs between the tests: 1 is refused as an existing user, 0 leads on to the town.
// The name in field4 differs from the one the screen throws, which shows later whose name the
// player gets.
game::ProtocolUserRegisterAck_1002 registerReply(int result)
{
    game::ProtocolUserRegisterAck_1002 reply;
    reply.set_field1(result);
    reply.set_field3(77);
    reply.set_field4("晨光的骑士");
    reply.set_field11(100002);
    for (int i = 0; i < 51; ++i) reply.add_field13(0);
    reply.set_field18(0);
    reply.set_field19(0);
    reply.set_field21(0);
    reply.set_field22(0);
    reply.set_field23(0);
    return reply;
}

// Follows the order of the figure's children and skips those that are not effects. Repeats are
// kept, which is how a replayed effect shows up.
std::vector<int> effectIdsOn(const Node* figure)
{
    std::vector<int> ids;
    for (const Node* child : figure->getChildren())
        if (auto* effect = dynamic_cast<const EffectSprite*>(child)) ids.push_back(effect->getEffectId());
    return ids;
}
} // namespace

class CreateRoleTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        randoms = {0};
        // Draws are taken from the list in turn and start over at its end, so the list must never
        // be empty. With the single 0 set above, every draw is 0 and each name uses the first
        // entries.
        CreateRoleLayer::setRandomSource([this] {
            const int r = randoms[next % randoms.size()];
            ++next;
            return r;
        });
    }
    void TearDown() override
    {
        // The source holds a pointer to this fixture, which is destroyed after the test, so it has
        // to be taken out before then.
        CreateRoleLayer::setRandomSource(nullptr);
        LoginTest::TearDown();
    }

    CreateRoleLayer* openRoleScreen()
    {
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenRoleCreation));
        return screenByTag<CreateRoleLayer>(kScreenRoleCreation);
    }
    static void tapButton(CreateRoleLayer* s, int actionId) { tapAt(centreOf(s->getButton(actionId))); }
    // Ids come in the order of the screen's buttons: cards first, then sex boxes. A pressed pair
    // is therefore always card, then sex.
    static std::vector<int> pressed(CreateRoleLayer* s)
    {
        std::vector<int> ids;
        for (ButtonSprite* b : s->getButtons())
            if (b->getState() == 1) ids.push_back(b->getActionId());
        return ids;
    }
    // The role requests on the send ring.
    std::vector<game::ProtocolUserRegister_1001> sentRequests()
    {
        // Takes the frames off the ring, so each call sees only what was sent since the one
        // before. A frame of any other kind fails the test instead of being skipped.
        std::vector<game::ProtocolUserRegister_1001> out;
        for (const SentFrame& f : takeSent()) {
            EXPECT_EQ(f.msgId, ID_ProtocolUserRegister_1001);
            game::ProtocolUserRegister_1001 r;
            EXPECT_TRUE(ProtocolCodec::Parse(f.body, &r));
            out.push_back(r);
        }
        return out;
    }
    // Closes an open message box the way its button does, and lets it shrink away.
    void closeBox(CreateRoleLayer* s)
    {
        // Without an open box this does nothing, so it can follow each case, refused or accepted.
        // The box must have finished popping in before the tap, as its button's centre moves while
        // it grows.
        if (!s->getMessageDialog()) return;
        step(15); // popped in
        tapAt(centreOf(s->getMessageDialog()->getCloseButton()));
        step(10);
        EXPECT_FALSE(s->getMessageDialog());
    }

    std::vector<int> randoms;
    size_t next = 0;
};

TEST_F(CreateRoleTest, TheScreenOpensOnTheFirstHeroWithAThrownName)
{
    CreateRoleLayer* s = openRoleScreen();
    ASSERT_TRUE(s);
    Scene* scene = runningScene();
    EXPECT_TRUE(scene->getChildByTag(kTagEventLayer));
    auto* background = dynamic_cast<CreateRoleLayerBk*>(scene->getChildByTag(kTagRoleCreationBackground));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->getLocalZOrder(), 2);
    EXPECT_EQ(s->getLocalZOrder(), 3);

    std::vector<int> order;
    for (ButtonSprite* b : s->getButtons()) order.push_back(b->getActionId());
    // The list keeps the order in which the buttons are held, not their ids: enter (3) and dice
    // (4) come after the sex boxes (5 and 6).
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 5, 6, 3, 4})) << "cards, sex boxes, enter, dice";
    EXPECT_EQ(pressed(s), (std::vector<int>{0, 5}));
    EXPECT_TRUE(s->getFigure(0)->isVisible());
    EXPECT_FALSE(s->getFigure(1)->isVisible());
    EXPECT_FALSE(s->getFigure(2)->isVisible());
    EXPECT_EQ(s->getSelectionFrame()->getPosition(), s->getButton(0)->getPosition());
    EXPECT_EQ(s->getSelectedHeroId(), 100001);
    EXPECT_EQ(s->getIntroduction()->getString(), tables().GetHeroInfo(100001)->description);
    EXPECT_FALSE(s->getIntroduction()->getString().empty()) << "each card's hero has its row";

    EXPECT_STREQ(s->getNameBox()->getText(), "勇敢的猎人") << "the first entry of each list for 0";
    EXPECT_EQ(s->getNameBox()->getMaxLength(), 8);
    EXPECT_STREQ(s->getNameBox()->getPlaceHolder(), "Name:");

    // Effects are listed for hidden figures too: all three are fitted out at the start, and
    // choosing a card only changes which one is visible.
    EXPECT_EQ(effectIdsOn(s->getFigure(0)), (std::vector<int>{790, 791, 792, 793}));
    EXPECT_EQ(effectIdsOn(s->getFigure(1)), (std::vector<int>{796, 797}));
    EXPECT_EQ(effectIdsOn(s->getFigure(2)), (std::vector<int>{799, 808, 802, 803}));
    ASSERT_TRUE(s->getFigure(2)->getChildByTag(1000));
    EXPECT_EQ(static_cast<EffectSprite*>(s->getFigure(2)->getChildByTag(1000))->getEffectId(), 808);
}

TEST_F(CreateRoleTest, TheNameAndFormRulesDecideWhatIsSent)
{
    struct Case {
        const char* typed;
        int card;
        int sexBox;
        const char* messageKey; // refused: the message shown, nothing sent
        const char* sentName;
        int heroId;
        int sex;
    };
    // Hero ids are 100001 plus the card, so card 2 gives 100003; sex is 0 for male and 1 for
    // female. The twelve letters are cut to the name box's limit of 8 and still sent. A single
    // character is enough, and only the empty name counts as too short here. In refused rows the
    // last three values are not looked at.
    const Case cases[] = {
        {"", 0, CreateRoleLayer::kActionMale, "UsernameShort", nullptr, 0, 0},
        {"外挂高手", 1, CreateRoleLayer::kActionFemale, "IllegalCharacters", nullptr, 0, 0},
        {"刷金币的人", 2, CreateRoleLayer::kActionMale, "IllegalCharacters", nullptr, 0, 0},
        {"晨光的骑士", 1, CreateRoleLayer::kActionFemale, nullptr, "晨光的骑士", 100002, 1},
        {"ABCDEFGHIJKL", 2, CreateRoleLayer::kActionMale, nullptr, "ABCDEFGH", 100003, 0},
        {"星", 0, CreateRoleLayer::kActionFemale, nullptr, "星", 100001, 1},
    };
    CreateRoleLayer* s = openRoleScreen();
    ASSERT_TRUE(s);
    takeSent();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tapButton(s, c.card);
        tapButton(s, c.sexBox);
        // Replaces the thrown name just before enter, so the typed text is what the rules judge.
        s->getNameBox()->setText(c.typed);
        tapButton(s, CreateRoleLayer::kActionEnter);
        const auto sent = sentRequests();
        if (c.messageKey) {
            EXPECT_TRUE(sent.empty());
            // A refusal happens on the client: nothing is sent, so there is no answer to wait for
            // and no waiting box.
            EXPECT_FALSE(s->getWaitingBox());
            ASSERT_TRUE(s->getMessageDialog());
            EXPECT_EQ(s->getMessageDialog()->getMessage(), tables().GetLanguageText(c.messageKey));
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].field3(), c.sentName);
            EXPECT_EQ(sent[0].field4(), c.heroId);
            EXPECT_EQ(sent[0].field6(), c.sex);
            EXPECT_TRUE(s->getWaitingBox());
            EXPECT_FALSE(s->getMessageDialog());
        }
        EXPECT_EQ(s->getButton(CreateRoleLayer::kActionEnter)->getState(), 0);
        // No reply comes in this test, so the waiting box is hidden by hand and a message box
        // closed. Otherwise either one would still be there in the next case.
        s->hideWaiting();
        closeBox(s);
    }
}

TEST_F(CreateRoleTest, EachTouchLeavesOneCardAndOneSexBoxPressed)
{
    // A name takes two draws. The first pair goes to the name thrown on opening, the second to the
    // dice, where the largest draw picks the last entry of each list.
    randoms = {0, 0, 2147483647, 2147483647};
    CreateRoleLayer* s = openRoleScreen();
    ASSERT_TRUE(s);
    struct Case {
        int tapped;
        std::vector<int> pressed;
        int figure;
        int sex;
    };
    // The rows build on each other: card 2 stays chosen while the sex box and the dice are tapped,
    // and the female box stays when card 1 is chosen. The last row taps the card already chosen,
    // which must stay pressed and not switch off.
    const Case cases[] = {
        {2, {2, 5}, 2, 0},
        {CreateRoleLayer::kActionFemale, {2, 6}, 2, 1},
        {CreateRoleLayer::kActionDice, {2, 6}, 2, 1},
        {1, {1, 6}, 1, 1},
        {CreateRoleLayer::kActionMale, {1, 5}, 1, 0},
        {1, {1, 5}, 1, 0},
    };
    for (const auto& c : cases) {
        tapButton(s, c.tapped);
        EXPECT_EQ(pressed(s), c.pressed) << "after " << c.tapped;
        EXPECT_EQ(s->getSelectedIndex(), c.figure);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s->getFigure(i)->isVisible(), i == c.figure);
        EXPECT_EQ(s->getSex(), c.sex);
    }
    EXPECT_STREQ(s->getNameBox()->getText(), "云端的行者") << "the dice threw the last entry of each list";
    EXPECT_EQ(s->getIntroduction()->getString(), tables().GetHeroInfo(100002)->description);

    // A touch beside every button is not the screen's: it goes on to whatever lies below.
    Touch beside;
    // Touch positions are given in view coordinates, with y running down from the top, so the
    // point near the bottom left corner is converted first.
    const Vec2 view = Director::getInstance()->convertToUI(Vec2(5, 5));
    beside.setTouchInfo(1, view.x, view.y);
    // False means the touch is not claimed. The pressed buttons below must be unchanged as well.
    EXPECT_FALSE(s->onTouchBegan(&beside, nullptr));
    EXPECT_EQ(pressed(s), (std::vector<int>{1, 5}));
}

TEST_F(CreateRoleTest, TheServersRepliesAndTheWaitingBoxsTimeOut)
{
    CreateRoleLayer* s = openRoleScreen();
    ASSERT_TRUE(s);
    tapButton(s, CreateRoleLayer::kActionEnter);
    ASSERT_TRUE(s->getWaitingBox());

    deliver(ID_ProtocolUserRegisterAck_1002, encode(registerReply(1)));
    EXPECT_FALSE(s->getWaitingBox());
    ASSERT_TRUE(s->getMessageDialog());
    EXPECT_EQ(s->getMessageDialog()->getMessage(), getLocalizedText("TheUsersExisted"));
    // The message box has to go before enter can be tapped again.
    closeBox(s);

    // No answer within eight seconds: the box goes and says so; a late acceptance still counts.
    tapButton(s, CreateRoleLayer::kActionEnter);
    // Eight seconds are 480 frames at 60 a second. After 470 the box must still be there, and
    // after 490 it must be gone.
    step(470);
    EXPECT_TRUE(s->getWaitingBox());
    step(20);
    EXPECT_FALSE(s->getWaitingBox());
    ASSERT_TRUE(s->getMessageDialog());
    EXPECT_EQ(s->getMessageDialog()->getMessage(), getLocalizedText("ConnectionFailed"));
    // Delivered while the failure message is still open and no waiting box is left; neither keeps
    // the switch to the town from starting.
    deliver(ID_ProtocolUserRegisterAck_1002, encode(registerReply(0)));
    EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending());
    // The name comes from the reply, not from the name box, which still holds the thrown one.
    EXPECT_EQ(playerInfo.getName(), "晨光的骑士");
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 200));
}

TEST_F(CreateRoleTest, TheChosenFigurePlaysItsEffectEveryEightSeconds)
{
    CreateRoleLayer* s = openRoleScreen();
    ASSERT_TRUE(s);
    // 482 frames: one interval of 480 and two to spare, so the effect has played once more and not
    // twice.
    step(60 * 8 + 2);
    // The replay adds a second 792 at the end and leaves the first four effects in place.
    EXPECT_EQ(effectIdsOn(s->getFigure(0)), (std::vector<int>{790, 791, 792, 793, 792}));
    tapButton(s, 2);
    step(60 * 8 + 2);
    EXPECT_EQ(effectIdsOn(s->getFigure(2)), (std::vector<int>{799, 808, 802, 803, 800}));
    // Figure 1 was never chosen, so it keeps the two effects it had on opening.
    EXPECT_EQ(effectIdsOn(s->getFigure(1)).size(), 2u);
}

// --- the name list -------------------------------------------------------------------------

TEST(RoleNameParts, LinesBecomeTwoListsOfPartsWithoutTheirLineEnds)
{
    struct Case {
        const char* file;
        std::vector<std::string> first;
        std::vector<std::string> second;
        const char* lowestName;  // both draws 0
        const char* highestName; // both draws 2^31 - 1
    };
    // Longer than one read of the parser: the first 1023 letters come without a comma and become a
    // first part of their own. The other 77 open the next piece, which also holds the second part.
    // 1023 + 77 = 1100.
    const std::string longLine = std::string(1100, 'a') + ",猫猫,\n";
    // The two lists fill independently. A blank line adds nothing, and a line that starts with a
    // comma adds only a second part, so the lists can differ in length. A second part needs at
    // least 3 bytes: "ab" is dropped and one CJK character is kept. An empty list leaves its side
    // of the joining character blank.
    const Case cases[] = {
        {"X,YYY,\n", {"X"}, {"YYY"}, "X的YYY", "X的YYY"},
        {"X,YYY\n", {"X"}, {"YYY"}, "X的YYY", "X的YYY"}, // the second part ends the line
        {"X,YYY\r\n", {"X"}, {"YYY"}, "X的YYY", "X的YYY"},
        {"X,ab,\nZ,a,\n", {"X", "Z"}, {}, "X的", "Z的"},  // 1 or 2 bytes: not a second part
        {"X,猫\n", {"X"}, {"猫"}, "X的猫", "X的猫"},       // one CJK character is 3 bytes
        {"Solo\r\n\n,岛屿,\n", {"Solo"}, {"岛屿"}, "Solo的岛屿", "Solo的岛屿"},
        {"A,one,\nB,two,\nC,six,\n", {"A", "B", "C"}, {"one", "two", "six"}, "A的one", "C的six"},
        {"", {}, {}, "的", "的"},
        {longLine.c_str(), {std::string(1023, 'a'), std::string(77, 'a')}, {"猫猫"}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = c.file;
        // The stream reads straight from text, which must therefore outlive it. The extra byte is
        // the string's closing zero; it keeps the size above 0 for the empty case, which fmemopen
        // may refuse.
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size() + 1, "r");
        ASSERT_TRUE(f);
        RoleNameParts parts;
        parts.loadStream(f);
        std::fclose(f);
        std::vector<std::string> first, second;
        for (const auto& e : parts.firstParts()) first.push_back(e.second);
        for (const auto& e : parts.secondParts()) second.push_back(e.second);
        EXPECT_EQ(first, c.first) << text.substr(0, 40);
        EXPECT_EQ(second, c.second) << text.substr(0, 40);
        if (c.lowestName) {
            EXPECT_EQ(parts.makeRandomName([] { return 0; }), c.lowestName);
            // The largest draw must give the last entry, so draws are spread over the list and not
            // reduced by remainder: with three entries, 2147483647 % 3 is 1 and would pick "B"
            // instead of "C".
            EXPECT_EQ(parts.makeRandomName([] { return 2147483647; }), c.highestName);
        }
    }
    // A file that cannot be opened gives false and leaves both lists empty. Making a name still
    // works then and returns the joining character alone, whatever the draw.
    RoleNameParts none;
    EXPECT_FALSE(none.loadFile("/nonexistent/name.csv"));
    EXPECT_EQ(none.makeRandomName([] { return 12345; }), "的");
}
