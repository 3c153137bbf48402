// The town overlay's per-frame step: the badge pass every 120 frames over player values 48 and
// 49 and prompt.csv, and the challenge invitation picked up from the event layer, with its
// countdown and its answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Game.pb.h"
#include "ProtocolMessageId.h"
#include "TownTestKit.h"
#include "net/GameGlobals.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"

namespace game = com::Qandorix::protocol::game;

namespace {

// Runs the town overlay frame by frame over values written straight into the player record and
// over delivered invitations. A waiting invitation lives in the globals challengePending,
// challengerId and challengerName, which outlive the screens; they are cleared before and after
// each test so that no invitation leaks into the next one.
class TownBadgeTest : public TownTest {
protected:
    void SetUp() override
    {
        TownTest::SetUp();
        challengePending = 0;
        challengerId = 0;
        challengerName.clear();
    }
    void TearDown() override
    {
        challengePending = 0;
        challengerId = 0;
        challengerName.clear();
        TownTest::TearDown();
    }
    // Replaces the whole value, so bits that are not listed are cleared. The word is built
    // unsigned so that a shift into bit 31 is well defined.
    static void setBits(int valueIndex, std::initializer_list<int> bits)
    {
        uint32_t v = 0;
        for (int b : bits) v |= 1u << b;
        playerInfo.values[valueIndex] = static_cast<int32_t>(v);
    }
    // Sorted, because the order in which badges were added does not matter to the tests. The town
    // must be open, since the overlay is used unchecked.
    static std::vector<int> badgeTags()
    {
        std::vector<int> tags;
        for (cocos2d::Node* b : overlay()->getBadges()) tags.push_back(b->getTag());
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    // Any result other than 0 stands for a refused reply. The handler runs within deliver, so the
    // globals can be checked without stepping a frame.
    static void invite(int64_t id, const std::string& name, int result = 0)
    {
        game::ProtocolPlayerChallengePacketAck_5014 m;
        m.set_field1(result);
        m.set_field2(id);
        m.set_field3(playerInfo.playerId);
        m.set_field4(name);
        deliver(ID_ProtocolPlayerChallengePacketAck_5014, m);
    }
    // Taps the invitation's menu item of the tag, where it is drawn.
    static void answer(int tag)
    {
        // The ASSERT macros return from the function they stand in, which is why this helper is
        // void. A failure here ends the helper, not the calling test.
        DialogLayer* dialog = overlay()->getInvitationDialog();
        ASSERT_NE(dialog, nullptr);
        cocos2d::Node* item = nullptr;
        // A std::function rather than a plain lambda, because it calls itself to go down the tree.
        // The type is checked along with the tag, as another kind of node could carry the same
        // number.
        std::function<void(cocos2d::Node*)> find = [&](cocos2d::Node* n) {
            for (cocos2d::Node* c : n->getChildren()) {
                if (dynamic_cast<cocos2d::MenuItem*>(c) && c->getTag() == tag) item = c;
                find(c);
            }
        };
        find(dialog);
        ASSERT_NE(item, nullptr) << "item " << tag;
        // The tap goes in as a touch at a point on the screen, so a layer that swallows touches in
        // front of the dialog would stop it. The guide test relies on this.
        tapAt(centreOf(item));
        HeadlessDirector::step(1);
    }
    static EventLayer* events() { return screenByTag<EventLayer>(kTagEventLayer); }
};

TEST_F(TownBadgeTest, ThePassEvery120FramesAddsTheBadgesTheValuesAskFor)
{
    openTown();
    // News for 1, 4, 7 and 10; 2 has news but no badge wanted; 16 has no badge kind.
    setBits(_PlayerInfo::kValueNewsBits, {1, 2, 4, 7, 10, 16});
    setBits(_PlayerInfo::kValueQuietBadgeBits, {2});
    // Two frames short of the period, then two more, so the pass is pinned between the 118th and
    // the 120th frame.
    HeadlessDirector::step(MainMenuExtLayer::kBadgeFrames - 2);
    EXPECT_TRUE(badgeTags().empty()) << "no pass before the 120th frame";
    HeadlessDirector::step(2);
    // News 7 adds nothing of its own because 4 already stands for its group, and news 10 brings
    // the bar toggle's badge along with its own.
    EXPECT_EQ(badgeTags(), (std::vector<int>{1, 4, 10, MainMenuExtLayer::kBarToggleBadge}))
        << "one badge for 4 to 9, the bar toggle's with the first of 10, 14, 15";

    // A removed badge comes back on the next pass while its bit is set; an unknown id is no-op.
    EXPECT_EQ(overlay()->removeBadge(1), 0);
    // The return value is 0 for a badge that was there and for one that was not, so hasBadge is
    // what tells whether it has gone.
    EXPECT_EQ(overlay()->removeBadge(77), 0);
    EXPECT_EQ(overlay()->hasBadge(1), 0);
    setBits(_PlayerInfo::kValueNewsBits, {1});
    HeadlessDirector::step(MainMenuExtLayer::kBadgeFrames);
    EXPECT_EQ(badgeTags(), (std::vector<int>{1, 4, 10, MainMenuExtLayer::kBarToggleBadge}))
        << "no pass removes a badge; 1 is back";
}

// Each reward button's badge goes with the server's yes to its claim, and stays on a refusal.
TEST_F(TownBadgeTest, EachClaimTheServerGrantsTakesItsButtonsBadgeAway)
{
    // One reward: the tag of its badge, and a function that builds and delivers the server's reply
    // with the given result. The replies are different message types, so a function hides the
    // difference from the loop.
    struct ClaimCase {
        const char* what;
        int badge;
        std::function<void(int result)> answer;
    };
    const ClaimCase kClaims[] = {
        {"sign-in", 1,
         [](int result) {
             game::ProtocolSignInAck_2101 m;
             m.set_field1(result);
             m.set_field2(3);
             m.set_field3(0);
             m.set_field4(0);
             m.set_field5(5);
             deliver(ID_ProtocolSignInAck_2101, m);
         }},
        {"weekly gift", 2,
         [](int result) {
             game::ProtocolGetWeekGiftAck_2103 m;
             m.set_field1(result);
             m.set_field2(1);
             deliver(ID_ProtocolGetWeekGiftAck_2103, m);
         }},
        {"special offer", 3,
         [](int result) {
             game::ProtocolBuyEveryDaySpacilProductAck_2111 m;
             m.set_field1(result);
             m.set_field2(1);
             deliver(ID_ProtocolBuyEveryDaySpacilProductAck_2111, m);
         }},
        {"online gift", 4,
         [](int result) {
             game::ProtocolGetActiveGiftAck_2105 m;
             m.set_field1(result);
             deliver(ID_ProtocolGetActiveGiftAck_2105, m);
         }},
    };
    for (const ClaimCase& c : kClaims) {
        SCOPED_TRACE(c.what);
        openTown();
        setBits(_PlayerInfo::kValueNewsBits, {1, 2, 3, 4});
        setBits(_PlayerInfo::kValueQuietBadgeBits, {});
        HeadlessDirector::step(MainMenuExtLayer::kBadgeFrames);
        ASSERT_EQ(badgeTags(), (std::vector<int>{1, 2, 3, 4}));
        // A result of 2 stands for a refusal; only 0 grants the claim.
        c.answer(2);
        EXPECT_EQ(overlay()->hasBadge(c.badge), 1) << "a refusal leaves it";
        // The refusal's message is closed and given some frames to go away before the second reply
        // arrives.
        overlay()->closeMessageDialog();
        HeadlessDirector::step(20);
        c.answer(0);
        std::vector<int> others{1, 2, 3, 4};
        others.erase(std::find(others.begin(), others.end(), c.badge));
        // Compared before another frame runs, as a later pass would put the badge back while its
        // news bit is set. The other three must still be there.
        EXPECT_EQ(badgeTags(), others);
    }
}

// A badge stands beside the top-right edge of its button, where the button leaves it in sight.
TEST_F(TownBadgeTest, EachRewardButtonsBadgeStandsBesideItsButton)
{
    openTown();
    setBits(_PlayerInfo::kValueNewsBits, {1, 2, 3, 4});
    setBits(_PlayerInfo::kValueQuietBadgeBits, {});
    HeadlessDirector::step(MainMenuExtLayer::kBadgeFrames);
    // In the order of the badge tags: the button at index i belongs to the badge with tag i + 1.
    const int kButtons[] = {MainMenuExtLayer::kActionSignIn, MainMenuExtLayer::kActionWeeklyGift,
                            MainMenuExtLayer::kActionSpecialOffers, MainMenuExtLayer::kActionOnlineGift};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        cocos2d::Node* badge = nullptr;
        for (cocos2d::Node* b : overlay()->getBadges())
            if (b->getTag() == i + 1) badge = b;
        ASSERT_NE(badge, nullptr);
        // Bounding box and position are both measured in the parent's space, so the comparison
        // holds only while badges and buttons share the same coordinates.
        const cocos2d::Rect button = overlay()->getButton(kButtons[i])->getBoundingBox();
        const cocos2d::Vec2 at = badge->getPosition();
        EXPECT_GT(at.x, button.getMidX()) << "right of the button's middle";
        EXPECT_GT(at.y, button.getMidY()) << "above it";
        EXPECT_LT(at.y, button.getMaxY()) << "and not up at the next button";
    }
}

TEST_F(TownBadgeTest, AnInvitationShowsOnceAndAcceptingSendsTheEcho)
{
    openTown();
    // Empties the list of frames sent while the town opened, so the count below covers the answer
    // alone.
    takeSent();
    invite(9001, "Ann");
    invite(9002, "Bob"); // while one is pending: dropped
    EXPECT_EQ(challengePending, 1);
    EXPECT_EQ(challengerId, 9001);
    ASSERT_NE(events(), nullptr);
    EXPECT_EQ(events()->getChallengeCountdown(), EventLayer::kChallengeFrames);
    // One frame is enough for the overlay to pick the invitation up. That clears challengePending
    // but must keep challengerId, which the echo still needs.
    HeadlessDirector::step(1);
    DialogLayer* dialog = overlay()->getInvitationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(challengePending, 0);
    // The label's text only has to begin with the name: rfind with position 0 looks at the very
    // start and nowhere else.
    bool named = false;
    for (cocos2d::Node* child : dialog->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            named = named || label->getString().rfind("Ann", 0) == 0;
    EXPECT_TRUE(named);

    answer(MainMenuExtLayer::kAcceptTag);
    EXPECT_EQ(overlay()->getInvitationDialog(), nullptr);
    std::vector<SentFrame> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].msgId, ID_ProtocolPlayerChallengePacketEchoServer_5015);
    game::ProtocolPlayerChallengePacketEchoServer_5015 echo;
    ASSERT_TRUE(ProtocolCodec::Parse(sent[0].body, &echo));
    // The echo names the challenger first and the own player second. The challenger's id is
    // cleared only after it has gone into the message.
    EXPECT_EQ(echo.field1(), 9001);
    EXPECT_EQ(echo.field2(), playerInfo.playerId);
    // Accepting leaves the player waiting for the server's next word, so the waiting box stays up.
    EXPECT_NE(overlay()->getWaitingBox(), nullptr);
    EXPECT_EQ(challengerId, 0);
    EXPECT_TRUE(challengerName.empty());
}

TEST_F(TownBadgeTest, AnInvitationIsAnsweredThroughTheGuidesDimmer)
{
    // A new player: the guide's first step waits on the town and swallows touches off its spot.
    guideClosed = 0;
    // Set before the town opens so that the guide finds its first step when the town appears.
    guideStepId = 1;
    openTown();
    HeadlessDirector::step(2);
    // Asserted, because without a waiting step there would be no dimmer in the way and the tap
    // would prove nothing.
    ASSERT_EQ(guideStepArmed, 1);
    takeSent();
    invite(9001, "Ann");
    HeadlessDirector::step(1);
    answer(MainMenuExtLayer::kAcceptTag);
    EXPECT_EQ(overlay()->getInvitationDialog(), nullptr);
    std::vector<SentFrame> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u) << "the tap reached the dialog";
    EXPECT_EQ(sent[0].msgId, ID_ProtocolPlayerChallengePacketEchoServer_5015);
    EXPECT_EQ(guideStepArmed, 1) << "the guide's step still waits";
}

TEST_F(TownBadgeTest, RefusingSendsNothingAndAnInvitationWithoutANameNeverShows)
{
    openTown();
    takeSent();
    invite(9001, "Ann");
    HeadlessDirector::step(1);
    ASSERT_NE(overlay()->getInvitationDialog(), nullptr);
    answer(MainMenuExtLayer::kRefuseTag);
    EXPECT_EQ(overlay()->getInvitationDialog(), nullptr);
    // A refusal stays on this side: the dialog closes and the challenger is forgotten, but the
    // server gets no message.
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(challengerId, 0);

    invite(9003, "");
    HeadlessDirector::step(1);
    EXPECT_EQ(overlay()->getInvitationDialog(), nullptr);
    // Dropped on arrival, so the pending flag is checked at once without a frame in between.
    invite(9004, "Cy", /*result*/ 1);
    EXPECT_EQ(challengePending, 0) << "a refused reply is dropped";
}

TEST_F(TownBadgeTest, AnInvitationNobodyPicksUpLapsesWithItsCountdown)
{
    // The stage choice has an event layer but no town overlay to show the invitation.
    open(kScreenStageChoice);
    ASSERT_NE(events(), nullptr);
    invite(9001, "Ann");
    // Stops five frames before the countdown ends, then runs ten more to pass it, so the check
    // does not hang on the exact frame.
    HeadlessDirector::step(EventLayer::kChallengeFrames - 5);
    EXPECT_EQ(challengePending, 1);
    HeadlessDirector::step(10);
    EXPECT_EQ(challengePending, 0);
    EXPECT_EQ(challengerId, 0);
    // The globals outlive the change of screen, so a lapsed invitation that was not cleared would
    // pop up here.
    openTown();
    HeadlessDirector::step(2);
    EXPECT_EQ(overlay()->getInvitationDialog(), nullptr) << "nothing shows for a lapsed invitation";
}
} // namespace
