// The hero house and the mail box on the play server, from clients that bypass the screens: the
// welcome mail of a new role, its gift taken once, another player's mail refused, deletion, the
// server's mail turned off; heroes recruited for their gems, refused for the level, the price, a
// second time and an unknown hero, and kept over a restart.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "HeroService.h"
#include "Login.pb.h"
#include "MailService.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"
#include "GameLoginService.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// Index into field 13 of the game log-in reply at which these tests read the player's gems.
constexpr int kGems = 5;

// A test calls startServer, then gets its connections from newPlayer. A second startServer in the
// same test is the restart: the data folder stays the same, so whatever the new server knows was
// stored by the old one. Connections do not survive it, and a known player comes back through
// logIn on a new one.
class PlayServerHouse : public ::testing::Test {
protected:
    void startServer(bool mailGifts = true)
    {
        // Drops the old server's connections, so every reference newPlayer returned before this
        // call is dangling afterwards.
        clients.clear();
        // The old server has to be gone before the new one is built. The assignment below would
        // otherwise construct the second server while the first still had the same data folder
        // open.
        server.reset();
        PlayServerSettings settings = testServerSettings(data.path());
        settings.mailGifts = mailGifts;
        // The gems counted here are the mail's and the recruits' alone.
        settings.startingCurrency = 0;
        // The ports may differ after a restart, so callers ask server->port() again for each new
        // connection.
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
    }
    // A new account with a role, logged in on a game connection of its own; the mail list that
    // followed the role is in *mails.
    FrameClient& newPlayer(const std::string& name, game::ProtocolPlayerMailDataSyncPacket_1044* mails = nullptr)
    {
        // The account connection lives for this call alone; the connection kept in clients is the
        // one to the game port.
        FrameClient account(server->port(ServiceKind::Account));
        login::ProtocolServerPlayerRegister_50000 r;
        r.set_field1(name);
        r.set_field2("steady-pass");
        r.set_field3("");
        EXPECT_TRUE(account.send(ID_ProtocolServerPlayerRegister_50000, r));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(ID_ProtocolServerPlayerRegisterAck_50001, &f));
        // Held by pointer so that the FrameClient stays where it is when the vector grows. A test
        // can keep the reference to its first player while it adds a second.
        clients.push_back(std::make_unique<FrameClient>(server->port(ServiceKind::Game)));
        FrameClient& game = *clients.back();
        // The role request below names no account, so the connection has to be logged in before it
        // is sent.
        logIn(game, name);
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        // The recruit test counts on this choice: it expects this hero to be refused as owned, and
        // to come first in the stored list.
        role.set_field4(GameLoginService::kFirstRoleHero);
        role.set_field5(1);
        role.set_field6(1);
        EXPECT_TRUE(game.send(ID_ProtocolUserRegister_1001, role));
        EXPECT_TRUE(game.nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        // Reading as far as the mail list also clears the connection of the frames that follow a
        // new role. Tests that expect a refusal to be a single frame would otherwise count
        // leftovers.
        EXPECT_TRUE(game.nextWithId(ID_ProtocolPlayerMailDataSyncPacket_1044, &f));
        if (mails) *mails = parseBody<game::ProtocolPlayerMailDataSyncPacket_1044>(f);
        return game;
    }
    // The game log-in of the account on the connection: the reply.
    game::ProtocolUserLoginAck_1004 logIn(FrameClient& game, const std::string& name)
    {
        FrameClient account(server->port(ServiceKind::Account));
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(name);
        // The same password newPlayer registers, so logIn works for accounts made there.
        l.set_field2("steady-pass");
        EXPECT_TRUE(account.send(ID_ProtocolServerPlayerLogin_50002, l));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(ID_ProtocolServerPlayerLoginAck_50003, &f));
        auto ack = parseBody<login::ProtocolServerPlayerLoginAck_50003>(f);
        game::ProtocolUserLogin_1003 request;
        // Field 2 of the account server's reply is handed on as field 1 here. The request carries
        // no name, so this value is what ties the game connection to the account.
        request.set_field1(ack.field2());
        request.set_field5(1);
        EXPECT_TRUE(game.send(ID_ProtocolUserLogin_1003, request));
        EXPECT_TRUE(game.nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        return parseBody<game::ProtocolUserLoginAck_1004>(f);
    }
    // A request and the frames up to its reply (the syncs before it, then the reply last).
    template <class Request>
    std::vector<ReceivedFrame> exchange(FrameClient& game, int msgId, const Request& request, int replyId)
    {
        EXPECT_TRUE(game.send(msgId, request));
        std::vector<ReceivedFrame> frames;
        ReceivedFrame f;
        // Stops at the reply, or when next has no further frame to give. A reply that came is
        // therefore the last element, and a size of 1 means that nothing was synced before it.
        while (game.next(&f)) {
            frames.push_back(f);
            if (f.msgId == replyId) break;
        }
        EXPECT_TRUE(!frames.empty() && frames.back().msgId == replyId) << "no " << replyId;
        return frames;
    }
    // Reads the last frame, where exchange leaves the reply. No frame gives -100 and an unreadable
    // body -101, so neither can pass for the 0 of success. One message type can parse every reply
    // because a protobuf body does not name its type and fields unknown to the reader do not make
    // it fail.
    static int resultOf(const std::vector<ReceivedFrame>& frames)
    {
        if (frames.empty()) return -100;
        game::ProtocolOpenMailPacketAck_3101 reply; // every reply here has the result in field 1
        return ProtocolCodec::Parse(frames.back().body, &reply) ? reply.field1() : -101;
    }
    static game::ProtocolOpenMailPacket_3100 open(int mailId)
    {
        game::ProtocolOpenMailPacket_3100 r;
        r.set_field1(mailId);
        return r;
    }
    static game::ProtocolDeleteMailPacket_3102 remove(int mailId)
    {
        game::ProtocolDeleteMailPacket_3102 r;
        r.set_field1(mailId);
        return r;
    }
    static game::ProtocolHeroRecruit_2004 recruit(int heroId)
    {
        game::ProtocolHeroRecruit_2004 r;
        r.set_field1(heroId);
        return r;
    }
    static int count(const std::vector<ReceivedFrame>& frames, int msgId)
    {
        int n = 0;
        for (const ReceivedFrame& f : frames) n += f.msgId == msgId;
        return n;
    }

    // Declared first and so destroyed last: the folder is still there while the clients and the
    // server shut down.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    std::vector<std::unique_ptr<FrameClient>> clients;
};
} // namespace

TEST_F(PlayServerHouse, TheWelcomeGiftIsTakenOnceByItsOwnerOnlyAndDeletedMailIsGone)
{
    startServer();
    game::ProtocolPlayerMailDataSyncPacket_1044 mails;
    FrameClient& ada = newPlayer("ada", &mails);
    // Stops the test here if the list is short, since slots 0 and 1 are indexed below.
    ASSERT_EQ(mails.field3_size(), MailService::kMailSlots) << "every slot, so the client's record matches";
    const game::ProtocolPlayerMailDataInfo& welcome = mails.field3(0);
    EXPECT_EQ(welcome.field6(), 2) << "a system gift";
    EXPECT_EQ(welcome.field7(), 1) << "not yet received";
    EXPECT_EQ(welcome.field4(), MailService::kWelcomeRewardRow);
    EXPECT_EQ(welcome.field5(), MailService::kWelcomeGems);
    // Field 7 is the slot's state: 0 is empty, 1 waiting, 2 received. The welcome mail goes from 1
    // to 2 when it is opened and to 0 when it is deleted.
    EXPECT_EQ(mails.field3(1).field7(), 0);
    // A copy of the id, which stays usable on the new connection after the restart.
    const int mailId = welcome.field1();

    // Another player cannot take or delete it.
    FrameClient& bob = newPlayer("bobby");
    // Bob uses the real id of Ada's mail and gets the same answer as for a mail that does not
    // exist. That Ada can still take the gift afterwards shows his two attempts left it alone.
    EXPECT_EQ(resultOf(exchange(bob, ID_ProtocolOpenMailPacket_3100, open(mailId), ID_ProtocolOpenMailPacketAck_3101)),
              MailService::kNoSuchMail);
    EXPECT_EQ(resultOf(exchange(bob, ID_ProtocolDeleteMailPacket_3102, remove(mailId), ID_ProtocolDeleteMailPacketAck_3103)),
              MailService::kNoSuchMail);

    // Its owner takes it: the gems, the reward row's items, the mail marked received.
    auto taken = exchange(ada, ID_ProtocolOpenMailPacket_3100, open(mailId), ID_ProtocolOpenMailPacketAck_3101);
    EXPECT_EQ(resultOf(taken), 0);
    EXPECT_EQ(count(taken, ID_ProtocolPlayerBaseAttrSyncPacket_1043), 1);
    EXPECT_EQ(count(taken, ID_ProtocolPlayerProductDataSyncPacket_1045), 1);
    for (const ReceivedFrame& f : taken) {
        if (f.msgId == ID_ProtocolPlayerBaseAttrSyncPacket_1043) {
            auto values = parseBody<game::ProtocolPlayerBaseAttrSyncPacket_1043>(f);
            // The sync carries one value, the new gem total and not the amount added. With a
            // starting currency of 0 the two are equal.
            ASSERT_EQ(values.field3_size(), 1);
            EXPECT_EQ(values.field3(0), MailService::kWelcomeGems);
        }
        if (f.msgId == ID_ProtocolPlayerMailDataSyncPacket_1044) {
            EXPECT_EQ(parseBody<game::ProtocolPlayerMailDataSyncPacket_1044>(f).field3(0).field7(), 2);
        }
    }
    // Again: refused, and nothing else is sent.
    auto again = exchange(ada, ID_ProtocolOpenMailPacket_3100, open(mailId), ID_ProtocolOpenMailPacketAck_3101);
    EXPECT_EQ(resultOf(again), MailService::kNoSuchMail);
    // The reply alone: without a sync of gems or items, the second attempt paid nothing.
    EXPECT_EQ(again.size(), 1u);
    // After a restart the gift stays taken and the gems stay.
    startServer();
    // The references ada and bob ended with the restart. Ada returns through logIn, because
    // newPlayer would try to register her name again.
    clients.push_back(std::make_unique<FrameClient>(server->port(ServiceKind::Game)));
    FrameClient& back = *clients.back();
    EXPECT_EQ(logIn(back, "ada").field13(kGems), MailService::kWelcomeGems);
    EXPECT_EQ(resultOf(exchange(back, ID_ProtocolOpenMailPacket_3100, open(mailId), ID_ProtocolOpenMailPacketAck_3101)),
              MailService::kNoSuchMail);

    auto deleted = exchange(back, ID_ProtocolDeleteMailPacket_3102, remove(mailId), ID_ProtocolDeleteMailPacketAck_3103);
    EXPECT_EQ(resultOf(deleted), 0);
    ASSERT_EQ(count(deleted, ID_ProtocolPlayerMailDataSyncPacket_1044), 1);
    // Syncs come before the reply, so the mail list is frame 0 and the reply frame 1.
    EXPECT_EQ(parseBody<game::ProtocolPlayerMailDataSyncPacket_1044>(deleted[0]).field3(0).field7(), 0);
    // The mail was there for the first delete and is gone for the second, which gets the answer
    // for an unknown mail.
    EXPECT_EQ(resultOf(exchange(back, ID_ProtocolDeleteMailPacket_3102, remove(mailId), ID_ProtocolDeleteMailPacketAck_3103)),
              MailService::kNoSuchMail);
}

TEST_F(PlayServerHouse, WithTheServersMailOffANewRoleFindsNone)
{
    startServer(false);
    game::ProtocolPlayerMailDataSyncPacket_1044 mails;
    newPlayer("quiet", &mails);
    // The size is checked first because the loop below would pass on an empty list.
    ASSERT_EQ(mails.field3_size(), MailService::kMailSlots);
    for (const auto& slot : mails.field3()) EXPECT_EQ(slot.field7(), 0);
}

TEST_F(PlayServerHouse, HeroesAreRecruitedForTheirGemsOnceAndKeptOverARestart)
{
    startServer();
    game::ProtocolPlayerMailDataSyncPacket_1044 mails;
    FrameClient& ada = newPlayer("ada", &mails);
    // All of these run with 0 gems at the starting level. Hero 3 must be refused for the level and
    // not for the empty purse, and the role's own hero as already owned.
    struct RecruitCase {
        int heroId;
        int result;
    };
    // Before the welcome gems: hero 2 costs 30.
    for (const RecruitCase& c : {RecruitCase{2, HeroService::kTooFewGems}, RecruitCase{3, HeroService::kLevelTooLow},
                                 RecruitCase{101, HeroService::kNoSuchHero}, RecruitCase{424242, HeroService::kNoSuchHero},
                                 RecruitCase{GameLoginService::kFirstRoleHero, HeroService::kOwned}}) {
        auto frames = exchange(ada, ID_ProtocolHeroRecruit_2004, recruit(c.heroId), ID_ProtocolHeroRecruitAck_2005);
        EXPECT_EQ(resultOf(frames), c.result) << c.heroId;
        EXPECT_EQ(frames.size(), 1u) << "a refusal changes nothing " << c.heroId;
    }
    // Pays for the purchase that follows: the player now has kWelcomeGems, and hero 2 takes 30 of
    // them.
    exchange(ada, ID_ProtocolOpenMailPacket_3100, open(mails.field3(0).field1()), ID_ProtocolOpenMailPacketAck_3101);
    auto bought = exchange(ada, ID_ProtocolHeroRecruit_2004, recruit(2), ID_ProtocolHeroRecruitAck_2005);
    EXPECT_EQ(resultOf(bought), 0);
    ASSERT_EQ(count(bought, ID_ProtocolPlayerBaseAttrSyncPacket_1043), 1);
    // The sync is the first frame, ahead of the reply, and holds the gems left after the price.
    EXPECT_EQ(parseBody<game::ProtocolPlayerBaseAttrSyncPacket_1043>(bought[0]).field3(0), MailService::kWelcomeGems - 30);
    EXPECT_EQ(resultOf(exchange(ada, ID_ProtocolHeroRecruit_2004, recruit(2), ID_ProtocolHeroRecruitAck_2005)),
              HeroService::kOwned);
    // That this hero costs nothing is settled by the last check of the test, where the stored gems
    // are still just 30 below the gift.
    EXPECT_EQ(resultOf(exchange(ada, ID_ProtocolHeroRecruit_2004, recruit(1), ID_ProtocolHeroRecruitAck_2005)), 0)
        << "a free hero";

    startServer();
    clients.push_back(std::make_unique<FrameClient>(server->port(ServiceKind::Game)));
    auto back = logIn(*clients.back(), "ada");
    const std::string heroes = back.field12();
    // Three heroes of 4 bytes each; entry(2) reads bytes 8 to 11.
    ASSERT_GE(heroes.size(), 12u);
    // The list is packed as 32-bit numbers, lowest byte first. An id of 100001 is A1 86 01 00,
    // that is 161 + 34304 + 65536. The uint8_t casts matter where char is signed: A1 would
    // otherwise widen to -95 and set all the higher bits.
    auto entry = [&](int i) {
        return int32_t(uint8_t(heroes[4 * i])) | int32_t(uint8_t(heroes[4 * i + 1])) << 8 |
               int32_t(uint8_t(heroes[4 * i + 2])) << 16 | int32_t(uint8_t(heroes[4 * i + 3])) << 24;
    };
    // The list keeps the order in which the heroes were gained: the role's own, then 2, then 1.
    EXPECT_EQ(entry(0), GameLoginService::kFirstRoleHero);
    EXPECT_EQ(entry(1), 2);
    EXPECT_EQ(entry(2), 1);
    EXPECT_EQ(back.field13(kGems), MailService::kWelcomeGems - 30);
}

TEST_F(PlayServerHouse, RequestsBeforeALogInChangeNothing)
{
    startServer();
    FrameClient game(server->port(ServiceKind::Game));
    ASSERT_TRUE(game.send(ID_ProtocolOpenMailPacket_3100, open(1)));
    ASSERT_TRUE(game.send(ID_ProtocolDeleteMailPacket_3102, remove(1)));
    ASSERT_TRUE(game.send(ID_ProtocolHeroRecruit_2004, recruit(2)));
    ReceivedFrame f;
    // One wait of 300 ms covers the three requests above, since an answer to any of them would be
    // the next frame.
    EXPECT_FALSE(game.next(&f, std::chrono::milliseconds(300))) << "no answer before a log-in";
}
