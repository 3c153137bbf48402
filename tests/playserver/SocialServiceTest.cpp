// The play server's friends, chat, gifts and challenges over real sockets with the client's
// frames: two (or three) players, each on a connection of their own. Every forbidden thing is
// asked for by a client that bypasses the screens, and changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Game.pb.h"
#include "GameLoginService.h"
#include "Login.pb.h"
#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "SocialService.h"
#include "TempFolder.h"
#include "FramePlayerKit.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// Runs friend, chat, gift and challenge requests against a play server that SetUp starts anew for
// each test on a temporary data folder. A test sends a request on one player's client, then drains
// the frames of the players concerned and checks what came. Draining also brings a Player's own
// friend slots and backpack up to date, so a player has to be drained before that state is read.
// Frames once drained do not come again, which lets a later empty result prove that nothing new
// arrived. Time limits are crossed by advancing the server, not by sleeping.
class SocialServiceTest : public ::testing::Test, protected FramePlayerKit {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on against a
        // server that did not start.
        ASSERT_TRUE(server->started()) << server->error();
        kitServer = server.get();
        kitData = data.path();
    }

    // Returns the result code of the 1113 answer, 0 for added, or -1 when no answer came. Only p
    // is drained here: p's friend slots can be read straight after, but the other player needs a
    // drain of their own.
    int addByName(Player& p, const std::string& name)
    {
        game::ProtocolPlayerAddFriendByNamePacket_5012 r;
        r.set_field1(name);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerAddFriendByNamePacket_5012, r));
        auto answers = withId(drain(p), ID_ProtocolAddNewFriendRequestAck_1113);
        EXPECT_EQ(answers.size(), 1u);
        // EXPECT_EQ does not stop the function, so the empty case has to be handled before
        // answers[0] is read.
        return answers.empty() ? -1 : parseBody<game::ProtocolAddNewFriendRequestAck_1113>(answers[0]).field1();
    }
    // Works like addByName: 0 means the item moved. A missing answer gives -1, which would satisfy
    // a caller's "not 0" check, so the count of answers expected above is what fails the test when
    // the server stays silent.
    int gift(Player& p, int slot, int64_t to)
    {
        game::ProtocolPlayerFriendGiftPacket_1055 r;
        r.set_field1(slot);
        r.set_field2(to);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerFriendGiftPacket_1055, r));
        auto answers = withId(drain(p), ID_ProtocolPlayerFriendGiftPacketAck_1056);
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? -1 : parseBody<game::ProtocolPlayerFriendGiftPacketAck_1056>(answers[0]).field1();
    }
    // A slot qualifies with a non-zero id, kind 3 and not worn. Of the two products stocked in the
    // gift test, {104, 3, 5, 0} passes and the worn {1001, 1, 1, 1} does not. Returns -1 when
    // nothing qualifies.
    static int firstItemSlot(const Player& p)
    {
        for (const auto& [slot, e] : p.backpack)
            if (e.id != 0 && e.kind == 3 && e.worn == 0) return slot;
        return -1;
    }
    void pass(std::chrono::milliseconds ms) { server->advance(ms); }

    // Declared before server, so it is destroyed after it: the server goes while the folder object
    // still exists.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

TEST_F(SocialServiceTest, AddingByNameMakesBothFriendsAndTheAnswerSaysWhyNot)
{
    Player ann = join("Ann");
    Player bob = join("Bob");
    EXPECT_EQ(addByName(ann, "Bob"), SocialService::kAdded);
    drain(bob);
    EXPECT_GE(friendIn(ann, bob.id), 0);
    EXPECT_GE(friendIn(bob, ann.id), 0) << "the other side is told too";

    const struct {
        const char* name;
        int result;
    } refused[] = {{"Bob", SocialService::kAlreadyFriends}, {"Ann", SocialService::kSelf},
                   {"Nobody", SocialService::kNoSuchPlayer}, {"", SocialService::kNoSuchPlayer}};
    // Ann and Bob are friends by now, which is why "Bob" is refused here. An empty name gets the
    // same answer as an unknown one.
    for (const auto& c : refused) EXPECT_EQ(addByName(ann, c.name), c.result) << c.name;

    // The friendship is stored: a later log-in gets the friend slots.
    ann.client.reset();
    // This Player starts without the earlier connection's state, so Bob's slot can only come from
    // what the server sends at log-in.
    Player again = logIn("Ann");
    EXPECT_GE(friendIn(again, bob.id), 0);
}

TEST_F(SocialServiceTest, DeletingClearsTheSlotOnBothSidesAndANonFriendIsRefused)
{
    Player ann = join("Ann");
    Player bob = join("Bob");
    ASSERT_EQ(addByName(ann, "Bob"), 0);
    drain(bob);
    game::ProtocolDeleteFriendRequest_1118 r;
    r.set_field1(bob.id);
    ASSERT_TRUE(ann.client->send(ID_ProtocolDeleteFriendRequest_1118, r));
    auto answers = withId(drain(ann), ID_ProtocolDeleteFriendRequestAck_1119);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(parseBody<game::ProtocolDeleteFriendRequestAck_1119>(answers[0]).field1(), 0);
    // Bob sent nothing, yet his slot must clear too; that shows only once his frames are read.
    drain(bob);
    EXPECT_EQ(friendIn(ann, bob.id), -1);
    EXPECT_EQ(friendIn(bob, ann.id), -1);

    // The same request again: Bob is no longer a friend, so the answer must now be something other
    // than 0.
    ASSERT_TRUE(ann.client->send(ID_ProtocolDeleteFriendRequest_1118, r));
    answers = withId(drain(ann), ID_ProtocolDeleteFriendRequestAck_1119);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(parseBody<game::ProtocolDeleteFriendRequestAck_1119>(answers[0]).field1(), 0);
}

TEST_F(SocialServiceTest, ChatGoesByChannelUnderTheSendersOwnNameCutAndPaced)
{
    Player ann = join("Ann");
    Player bob = join("Bob");
    Player cat = join("Cat");
    ASSERT_EQ(addByName(ann, "Bob"), 0);
    drain(bob);

    chat(ann, SocialService::kChannelWorld, "hello all");
    // Ann's frames are kept because the loop could not drain them a second time.
    std::vector<ReceivedFrame> annFrames = drain(ann);
    for (Player* p : {&ann, &bob, &cat}) {
        auto got = lines(p == &ann ? annFrames : drain(*p));
        ASSERT_EQ(got.size(), 1u) << p->name;
        EXPECT_EQ(got[0].field1(), 1);
        EXPECT_EQ(got[0].field6(), "Ann") << "the server names the sender, not the request";
        EXPECT_EQ(got[0].field7(), "hello all");
    }

    // Lets the pause between two lines run out, so the next one is judged by its channel and not
    // by its pace.
    pass(std::chrono::seconds(3));
    chat(ann, SocialService::kChannelFriend, "psst", bob.id);
    EXPECT_EQ(lines(drain(bob)).size(), 1u);
    EXPECT_EQ(lines(drain(ann)).size(), 1u) << "the sender sees their own line";
    EXPECT_TRUE(lines(drain(cat)).empty()) << "a friend line reaches only the friend";

    // Forbidden: too soon after the last line, the system channel, a friend line to a stranger,
    // a room line without a room, an unknown channel.
    chat(ann, SocialService::kChannelWorld, "again at once");
    drain(ann);
    // Without this the four lines below could be dropped for coming too soon, and their own
    // reasons would go untested.
    pass(std::chrono::seconds(3));
    chat(ann, SocialService::kChannelSystem, "I am the server");
    chat(ann, SocialService::kChannelFriend, "hi stranger", cat.id);
    chat(ann, SocialService::kChannelRoom, "room?");
    chat(ann, 3, "three");
    drain(ann);
    // Neither Cat nor Bob was drained since "again at once", so these two checks cover that line
    // as well as the four after it.
    EXPECT_TRUE(lines(drain(cat)).empty());
    EXPECT_TRUE(lines(drain(bob)).empty());

    // A long line is cut to the limit at a character boundary.
    std::string longLine;
    while (longLine.size() < SocialService::kChatMaxBytes + 10) longLine += "好";
    // Sent without a further pass(): the refused lines above must not have started a new pause, or
    // this one would be dropped.
    chat(ann, SocialService::kChannelWorld, longLine);
    auto got = lines(drain(cat));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_LE(got[0].field7().size(), SocialService::kChatMaxBytes);
    // The character takes three bytes in UTF-8, so a clean cut leaves a multiple of 3. With a
    // limit of, say, 200 bytes, 198 would be the longest that fits.
    EXPECT_EQ(got[0].field7().size() % 3, 0u) << "no half character";
    EXPECT_EQ(longLine.compare(0, got[0].field7().size(), got[0].field7()), 0);
}

TEST_F(SocialServiceTest, AGiftMovesOneItemTheSenderOwnsIntoTheFriendsBackpack)
{
    Player ann = join("Ann");
    Player bob = join("Bob");
    Player cat = join("Cat");
    ASSERT_EQ(addByName(ann, "Bob"), 0);
    drain(bob);
    constexpr int kWornSlot = 2;
    // stock takes the player over and hands one back, so the result must be assigned to ann before
    // she is used again.
    ann = stock(std::move(ann), {{1, Product{104, 3, 5, 0}}, {kWornSlot, Product{1001, 1, 1, 1}}});
    const int slot = firstItemSlot(ann);
    ASSERT_GE(slot, 0) << "a new role carries battle items";
    // A copy, because ann.backpack changes as later answers are drained.
    const Product given = ann.backpack[slot];

    // Refused, nothing moved: an empty or outside slot, a stranger.
    int emptySlot = 0;
    while (ann.backpack.count(emptySlot) && ann.backpack[emptySlot].id != 0) ++emptySlot;
    // emptySlot is the first index that is absent or holds id 0. Testing count() first keeps
    // operator[] from adding entries during the search.
    EXPECT_NE(gift(ann, emptySlot, bob.id), 0);
    EXPECT_NE(gift(ann, -1, bob.id), 0);
    EXPECT_NE(gift(ann, 5000, bob.id), 0);
    EXPECT_NE(gift(ann, slot, cat.id), 0);
    EXPECT_NE(gift(ann, kWornSlot, bob.id), 0) << "a worn weapon stays";
    EXPECT_EQ(ann.backpack[slot].count, given.count);

    const auto bobBefore = bob.backpack;
    EXPECT_EQ(gift(ann, slot, bob.id), 0);
    drain(bob);
    EXPECT_EQ(ann.backpack[slot].count, given.count - 1);
    // Counts are summed over all slots, so the check holds whether the item joins a pile Bob
    // already has or takes a new slot. A pile of 5 leaves Ann 4, and Bob's total rises by 1.
    int bobCount = 0, bobBeforeCount = 0;
    for (const auto& [s, e] : bob.backpack)
        if (e.id == given.id && e.kind == given.kind) bobCount += e.count;
    for (const auto& [s, e] : bobBefore)
        if (e.id == given.id && e.kind == given.kind) bobBeforeCount += e.count;
    EXPECT_EQ(bobCount, bobBeforeCount + 1);

    // Stored: both log in again and find the same.
    ann.client.reset();
    // Both connections are closed before the new log-ins, so the counts below come from fresh
    // Players and not from the state checked above.
    bob.client.reset();
    Player ann2 = logIn("Ann");
    Player bob2 = logIn("Bob");
    EXPECT_EQ(ann2.backpack[slot].count, given.count - 1);
    int stored = 0;
    for (const auto& [s, e] : bob2.backpack)
        if (e.id == given.id && e.kind == given.kind) stored += e.count;
    EXPECT_EQ(stored, bobCount);
}

TEST_F(SocialServiceTest, AnAcceptedChallengeSendsBothFriendsIntoOneRoom)
{
    Player ann = join("Ann");
    Player bob = join("Bob");
    Player cat = join("Cat");
    ASSERT_EQ(addByName(ann, "Bob"), 0);
    drain(bob);

    // Ann and Cat are not friends, so this request must not reach Cat as an invitation.
    game::ProtocolPlayerChallengePacketReq_5013 stranger;
    stranger.set_field1(ann.id);
    stranger.set_field2(cat.id);
    ASSERT_TRUE(ann.client->send(ID_ProtocolPlayerChallengePacketReq_5013, stranger));
    drain(ann);
    EXPECT_TRUE(withId(drain(cat), ID_ProtocolPlayerChallengePacketAck_5014).empty()) << "only friends";

    game::ProtocolPlayerChallengePacketReq_5013 req;
    req.set_field1(ann.id);
    req.set_field2(bob.id);
    ASSERT_TRUE(ann.client->send(ID_ProtocolPlayerChallengePacketReq_5013, req));
    drain(ann);
    auto invitations = withId(drain(bob), ID_ProtocolPlayerChallengePacketAck_5014);
    ASSERT_EQ(invitations.size(), 1u);
    auto invitation = parseBody<game::ProtocolPlayerChallengePacketAck_5014>(invitations[0]);
    EXPECT_EQ(invitation.field1(), 0);
    EXPECT_EQ(invitation.field2(), ann.id);
    EXPECT_EQ(invitation.field4(), "Ann");

    // Only the one challenged answers: a third player's echo does nothing.
    game::ProtocolPlayerChallengePacketEchoServer_5015 forged;
    // Names Ann as challenger while her invitation to Bob is still open, but with Cat as the one
    // challenged. Had it started a fight for Ann, her drain further down would find two fight
    // packets instead of one.
    forged.set_field1(ann.id);
    forged.set_field2(cat.id);
    ASSERT_TRUE(cat.client->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, forged));
    EXPECT_TRUE(withId(drain(cat), ID_ProtocolPlayerChallengeFightPacket_5016).empty());

    // The echo repeats the pair from the request: the challenger in field1, the one who accepts in
    // field2.
    game::ProtocolPlayerChallengePacketEchoServer_5015 accept;
    accept.set_field1(ann.id);
    accept.set_field2(bob.id);
    ASSERT_TRUE(bob.client->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, accept));
    auto bobFight = withId(drain(bob), ID_ProtocolPlayerChallengeFightPacket_5016);
    auto annFight = withId(drain(ann), ID_ProtocolPlayerChallengeFightPacket_5016);
    ASSERT_EQ(bobFight.size(), 1u);
    ASSERT_EQ(annFight.size(), 1u);
    auto a = parseBody<game::ProtocolPlayerChallengeFightPacket_5016>(annFight[0]);
    auto b = parseBody<game::ProtocolPlayerChallengeFightPacket_5016>(bobFight[0]);
    EXPECT_EQ(a.field1(), 0);
    EXPECT_EQ(a.field2(), b.field2()) << "one room for both";
    EXPECT_EQ(a.field3(), SocialService::kChallengeRoomType);

    // The invitation is used up: a second accept does nothing.
    ASSERT_TRUE(bob.client->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, accept));
    EXPECT_TRUE(withId(drain(bob), ID_ProtocolPlayerChallengeFightPacket_5016).empty());
}

TEST_F(SocialServiceTest, AnInvitationLapsesAfterItsTime)
{
    Player ann = join("Ann");
    Player bob = join("Bob");
    ASSERT_EQ(addByName(ann, "Bob"), 0);
    drain(bob);
    game::ProtocolPlayerChallengePacketReq_5013 req;
    req.set_field1(ann.id);
    req.set_field2(bob.id);
    ASSERT_TRUE(ann.client->send(ID_ProtocolPlayerChallengePacketReq_5013, req));
    drain(ann);
    drain(bob);
    // Exactly the invitation's time with nothing added, so reaching the limit already counts as
    // lapsed.
    pass(std::chrono::milliseconds(SocialService::kChallengeMillis));
    game::ProtocolPlayerChallengePacketEchoServer_5015 accept;
    accept.set_field1(ann.id);
    accept.set_field2(bob.id);
    ASSERT_TRUE(bob.client->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, accept));
    // The same kind of accept opens a room in the test above; here the time that passed is what
    // makes the difference.
    EXPECT_TRUE(withId(drain(bob), ID_ProtocolPlayerChallengeFightPacket_5016).empty());
}
} // namespace
