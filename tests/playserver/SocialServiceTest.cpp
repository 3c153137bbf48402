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

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
constexpr int kServerId = 1;

struct Product {
    int id = 0, kind = 0, count = 0, worn = 0;
};

// One logged-in player: the connection and what the server told it.
struct Player {
    std::unique_ptr<FrameClient> client;
    int64_t id = 0;
    std::string name;
    std::map<int, Product> backpack;   // slot -> entry, from the product syncs
    std::map<int, int64_t> friends;    // slot -> friend id, from the friend syncs
    int beats = 0;
};

class SocialServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }

    template <class Reply, class Request>
    Reply accountExchange(int requestId, const Request& request, int replyId)
    {
        FrameClient account(server->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }

    // A new account with a role of the name, logged in.
    Player join(const std::string& name)
    {
        login::ProtocolServerPlayerRegister_50000 r;
        r.set_field1("acct-" + name);
        r.set_field2("pass-" + name);
        r.set_field3("");
        accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                      ID_ProtocolServerPlayerRegisterAck_50001);
        Player p = logIn(name, /*expectRole=*/false);
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        role.set_field4(GameLoginService::kFirstRoleHero);
        role.set_field5(0);
        role.set_field6(1);
        EXPECT_TRUE(p.client->send(ID_ProtocolUserRegister_1001, role));
        ReceivedFrame f;
        EXPECT_TRUE(p.client->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        p.id = parseBody<game::ProtocolUserRegisterAck_1002>(f).field3();
        drain(p);
        return p;
    }
    Player logIn(const std::string& name, bool expectRole = true)
    {
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1("acct-" + name);
        l.set_field2("pass-" + name);
        auto ack = accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                               ID_ProtocolServerPlayerLoginAck_50003);
        Player p;
        p.name = name;
        p.client = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        request.set_field1(ack.field2());
        request.set_field5(kServerId);
        EXPECT_TRUE(p.client->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(p.client->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        if (expectRole) {
            p.id = parseBody<game::ProtocolUserLoginAck_1004>(f).field3();
            drain(p);
        }
        return p;
    }

    // Everything the server sent the player up to a heartbeat's answer, syncs applied; the
    // other frames in order.
    std::vector<ReceivedFrame> drain(Player& p)
    {
        game::ProtocolPlayerHeartBeat_100 b;
        b.set_field1(0);
        b.set_field2(0);
        b.set_field3(0);
        b.set_field4(++p.beats);
        b.set_field5(0);
        b.set_field6(0);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerHeartBeat_100, b));
        std::vector<ReceivedFrame> others;
        ReceivedFrame f;
        while (p.client->next(&f)) {
            if (f.msgId == ID_ProtocolPlayerHeartBeatAck_101) return others;
            if (f.msgId == ID_ProtocolPlayerProductDataSyncPacket_1045) {
                auto sync = parseBody<game::ProtocolPlayerProductDataSyncPacket_1045>(f);
                forEachSlot(sync.field2(), [&](int slot, int k) {
                    const auto& e = sync.field3(k);
                    p.backpack[slot] = {e.field1(), e.field2(), e.field3(), e.field6()};
                });
            } else if (f.msgId == ID_ProtocolPlayerFriendDataSyncPacket_1054) {
                auto sync = parseBody<game::ProtocolPlayerFriendDataSyncPacket_1054>(f);
                forEachSlot(sync.field2(), [&](int slot, int k) { p.friends[slot] = sync.field3(k).field1(); });
                others.push_back(f);
            } else {
                others.push_back(f);
            }
        }
        ADD_FAILURE() << "no heartbeat answer for " << p.name;
        return others;
    }
    template <class Masks, class F>
    static void forEachSlot(const Masks& masks, F f)
    {
        int k = 0;
        for (int w = 0; w < masks.size(); ++w)
            for (int b = 0; b < 32; ++b)
                if (static_cast<uint32_t>(masks.Get(w)) >> b & 1u) f(32 * w + b, k++);
    }
    static std::vector<ReceivedFrame> withId(const std::vector<ReceivedFrame>& frames, int id)
    {
        std::vector<ReceivedFrame> out;
        for (const auto& f : frames)
            if (f.msgId == id) out.push_back(f);
        return out;
    }
    static int64_t friendIn(const Player& p, int64_t id)
    {
        for (const auto& [slot, f] : p.friends)
            if (f == id) return slot;
        return -1;
    }

    int addByName(Player& p, const std::string& name)
    {
        game::ProtocolPlayerAddFriendByNamePacket_5012 r;
        r.set_field1(name);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerAddFriendByNamePacket_5012, r));
        auto answers = withId(drain(p), ID_ProtocolAddNewFriendRequestAck_1113);
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? -1 : parseBody<game::ProtocolAddNewFriendRequestAck_1113>(answers[0]).field1();
    }
    void chat(Player& p, int channel, const std::string& text, int64_t target = 0)
    {
        game::ProtocolPlayerChatMessage_1070 line;
        line.set_field1(channel);
        line.set_field2(0);
        line.set_field3(0);
        line.set_field4(target);
        line.set_field5(target);
        line.set_field6("forged name");
        line.set_field7(text);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerChatMessage_1070, line));
    }
    static std::vector<game::ProtocolPlayerChatMessageAck_1071> lines(const std::vector<ReceivedFrame>& frames)
    {
        std::vector<game::ProtocolPlayerChatMessageAck_1071> out;
        for (const auto& f : withId(frames, ID_ProtocolPlayerChatMessageAck_1071))
            out.push_back(parseBody<game::ProtocolPlayerChatMessageAck_1071>(f));
        return out;
    }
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
    static int firstItemSlot(const Player& p)
    {
        for (const auto& [slot, e] : p.backpack)
            if (e.id != 0 && e.kind == 3 && e.worn == 0) return slot;
        return -1;
    }
    void pass(std::chrono::milliseconds ms) { server->advance(ms); }

    // Puts entries into a player's stored backpack while the player is off line (a second
    // connection to the server's file), then logs the player in again.
    Player stock(Player p, std::initializer_list<std::pair<int, Product>> entries)
    {
        const std::string name = p.name;
        p.client.reset();
        PlayDatabase db;
        std::string error;
        EXPECT_TRUE(db.open(data.path() + "/play.db", &error)) << error;
        int64_t account = 0;
        std::string hash;
        EXPECT_TRUE(db.findAccount("acct-" + name, &account, &hash));
        PlayerRecord record;
        EXPECT_TRUE(db.loadPlayer(account, kServerId, &record));
        for (const auto& [slot, e] : entries) {
            int32_t* r = record.products[slot];
            r[0] = e.id;
            r[1] = e.kind;
            r[2] = e.count;
            r[5] = e.worn;
        }
        EXPECT_TRUE(db.savePlayer(record));
        return logIn(name);
    }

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
    for (const auto& c : refused) EXPECT_EQ(addByName(ann, c.name), c.result) << c.name;

    // The friendship is stored: a later log-in gets the friend slots.
    ann.client.reset();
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
    drain(bob);
    EXPECT_EQ(friendIn(ann, bob.id), -1);
    EXPECT_EQ(friendIn(bob, ann.id), -1);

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
    std::vector<ReceivedFrame> annFrames = drain(ann);
    for (Player* p : {&ann, &bob, &cat}) {
        auto got = lines(p == &ann ? annFrames : drain(*p));
        ASSERT_EQ(got.size(), 1u) << p->name;
        EXPECT_EQ(got[0].field1(), 1);
        EXPECT_EQ(got[0].field6(), "Ann") << "the server names the sender, not the request";
        EXPECT_EQ(got[0].field7(), "hello all");
    }

    pass(std::chrono::seconds(3));
    chat(ann, SocialService::kChannelFriend, "psst", bob.id);
    EXPECT_EQ(lines(drain(bob)).size(), 1u);
    EXPECT_EQ(lines(drain(ann)).size(), 1u) << "the sender sees their own line";
    EXPECT_TRUE(lines(drain(cat)).empty()) << "a friend line reaches only the friend";

    // Forbidden: too soon after the last line, the system channel, a friend line to a stranger,
    // a room line without a room, an unknown channel.
    chat(ann, SocialService::kChannelWorld, "again at once");
    drain(ann);
    pass(std::chrono::seconds(3));
    chat(ann, SocialService::kChannelSystem, "I am the server");
    chat(ann, SocialService::kChannelFriend, "hi stranger", cat.id);
    chat(ann, SocialService::kChannelRoom, "room?");
    chat(ann, 3, "three");
    drain(ann);
    EXPECT_TRUE(lines(drain(cat)).empty());
    EXPECT_TRUE(lines(drain(bob)).empty());

    // A long line is cut to the limit at a character boundary.
    std::string longLine;
    while (longLine.size() < SocialService::kChatMaxBytes + 10) longLine += "好";
    chat(ann, SocialService::kChannelWorld, longLine);
    auto got = lines(drain(cat));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_LE(got[0].field7().size(), SocialService::kChatMaxBytes);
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
    ann = stock(std::move(ann), {{1, Product{104, 3, 5, 0}}, {kWornSlot, Product{1001, 1, 1, 1}}});
    const int slot = firstItemSlot(ann);
    ASSERT_GE(slot, 0) << "a new role carries battle items";
    const Product given = ann.backpack[slot];

    // Refused, nothing moved: an empty or outside slot, a stranger.
    int emptySlot = 0;
    while (ann.backpack.count(emptySlot) && ann.backpack[emptySlot].id != 0) ++emptySlot;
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
    int bobCount = 0, bobBeforeCount = 0;
    for (const auto& [s, e] : bob.backpack)
        if (e.id == given.id && e.kind == given.kind) bobCount += e.count;
    for (const auto& [s, e] : bobBefore)
        if (e.id == given.id && e.kind == given.kind) bobBeforeCount += e.count;
    EXPECT_EQ(bobCount, bobBeforeCount + 1);

    // Stored: both log in again and find the same.
    ann.client.reset();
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
    forged.set_field1(ann.id);
    forged.set_field2(cat.id);
    ASSERT_TRUE(cat.client->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, forged));
    EXPECT_TRUE(withId(drain(cat), ID_ProtocolPlayerChallengeFightPacket_5016).empty());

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
    pass(std::chrono::milliseconds(SocialService::kChallengeMillis));
    game::ProtocolPlayerChallengePacketEchoServer_5015 accept;
    accept.set_field1(ann.id);
    accept.set_field2(bob.id);
    ASSERT_TRUE(bob.client->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, accept));
    EXPECT_TRUE(withId(drain(bob), ID_ProtocolPlayerChallengeFightPacket_5016).empty());
}
} // namespace
