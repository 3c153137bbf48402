// The play server's rewards over real sockets with the client's frames and the server's clock in
// the test's hand: the daily sign-in (once a day, also after a restart), the login prizes in
// their order, the online-time gift when due and not before, the castle exchange and the special
// offers paid in the player's currencies and refused when unaffordable, both leaderboards from
// the stored players with the player's rank, their gift once a day, and the system notice.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "GameLoginService.h"
#include "Login.pb.h"
#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "PlayerRecord.h"
#include "ProtocolMessageId.h"
#include "RewardService.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using namespace std::chrono_literals;
using L = PlayerRecordLayout;

namespace {
// Drives a real play server through raw frame clients and checks both the reply codes and the
// stored player values. A log-in goes through the account port for a ticket and then through the
// game port, where a role is created if there is none. The request helpers go through ask(), which
// folds value syncs into the session while it waits for its reply. Syncs that arrive behind a
// reply are picked up by roundTrip(), so tests call it before they read Session::values. A restart
// ends every session, so each account has to log in again, while the clock offset and the data
// folder carry over.
constexpr int kRewardServerId = 1;

// One logged-in player's connection together with the test's copy of that player's values. Until
// logIn() fills it, playerId is 0 and values is empty, and fold() then stores nothing.
struct Session {
    std::unique_ptr<FrameClient> client;
    int64_t playerId = 0;
    // Indexed by value number. The log-in reply sets the length, and fold() overwrites entries but
    // never adds one.
    std::vector<int32_t> values; // from the log-in reply
};

// Fixture that owns the data folder, the server and the sessions for one test. Tests call
// startServer() themselves, because some of them need a notice or a restart.
class PlayServerRewards : public ::testing::Test {
protected:
    void startServer(const std::string& notice = "")
    {
        // The old server has to be gone before a new one opens the same data folder.
        server.reset();
        PlayServerSettings settings = testServerSettings(data.path());
        // The test moves the server's clock by hours: no connection may count as idle.
        settings.idleSeconds = 30 * 86400;
        // The gems counted here are the rewards' alone.
        settings.startingCurrency = 0;
        settings.systemNotice = notice;
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
        // The whole accumulated offset is applied at once, so a restarted server continues at the
        // time the last one had reached. After advance(13h) that is 480010 + 13 = 480023 hours,
        // 23:00 of the same day.
        server->advance(clockAt);
    }
    // Clients are closed before their server. Clearing the map also destroys the Session objects,
    // so references from logIn() must not be used after this call.
    void stopServer()
    {
        sessions.clear();
        server.reset();
    }
    // Moves the server's clock (kept across restarts).
    void advance(std::chrono::milliseconds by)
    {
        // Both steps are needed: clockAt is for the next startServer(), and the call below moves
        // the server that is running now.
        clockAt += by;
        server->advance(by);
    }

    // Opens a connection for this one request and closes it on return. Reply is named by the
    // caller, while Request is deduced from the argument. A missing frame is recorded as a
    // failure, but the function still goes on to parse.
    template <class Reply, class Request>
    Reply accountExchange(int requestId, const Request& request, int replyId)
    {
        FrameClient account(server->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }
    // Logs the account in (registering it first when new) and creates its role when it has
    // none: the session on the game port.
    Session& logIn(const std::string& account, const std::string& role = "")
    {
        // A role name marks a new account. Later log-ins pass the account name alone and skip the
        // registration.
        if (!role.empty()) {
            login::ProtocolServerPlayerRegister_50000 r;
            r.set_field1(account);
            r.set_field2("reward-pass");
            r.set_field3("");
            // Waiting for the answer keeps the order: the log-in below uses another connection and
            // needs the account to exist.
            accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                           ID_ProtocolServerPlayerRegisterAck_50001);
        }
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(account);
        l.set_field2("reward-pass");
        auto ack = accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                               ID_ProtocolServerPlayerLoginAck_50003);
        // Creates the entry or reuses the one from an earlier log-in. References into a std::map
        // stay valid when other keys are inserted, so a test can hold several sessions at once.
        Session& s = sessions[account];
        s.client = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        // This ticket from the account port is what ties the game connection to the account; the
        // name and password are not sent again.
        request.set_field1(ack.field2());
        request.set_field5(kRewardServerId);
        EXPECT_TRUE(s.client->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(s.client->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        auto reply = parseBody<game::ProtocolUserLoginAck_1004>(f);
        // A non-zero flag is taken to mean that the account has no role on this server yet. The
        // role is then created on the same connection, which is logged in from there on.
        if (reply.ackflag() != 0) {
            game::ProtocolUserRegister_1001 r;
            r.set_field1("");
            r.set_field3(role.empty() ? account : role);
            r.set_field4(GameLoginService::kFirstRoleHero);
            r.set_field5(kRewardServerId);
            r.set_field6(1);
            EXPECT_TRUE(s.client->send(ID_ProtocolUserRegister_1001, r));
            EXPECT_TRUE(s.client->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
            auto created = parseBody<game::ProtocolUserRegisterAck_1002>(f);
            EXPECT_EQ(created.field1(), 0);
            s.playerId = created.field3();
            // The register reply and the log-in reply both carry the value list in field13, so the
            // session starts the same way on either path.
            s.values.assign(created.field13().begin(), created.field13().end());
        } else {
            s.playerId = reply.field3();
            s.values.assign(reply.field13().begin(), reply.field13().end());
        }
        return s;
    }
    // A request and its reply of the id (syncs before it are folded into the session's values).
    template <class Reply, class Request>
    Reply ask(Session& s, int requestId, const Request& request, int replyId)
    {
        EXPECT_TRUE(s.client->send(requestId, request));
        ReceivedFrame f;
        // Frames with other ids are dropped here without being noted in otherFrames. A sync sent
        // after the wanted reply stays unread until the next ask() or roundTrip().
        while (s.client->next(&f)) {
            if (f.msgId == ID_ProtocolPlayerBaseAttrSyncPacket_1043) fold(s, f);
            if (f.msgId == replyId) return parseBody<Reply>(f);
        }
        // FAIL() returns without a value and would not compile in this function, so the failure is
        // recorded and an empty reply is returned.
        ADD_FAILURE() << "no reply " << replyId;
        return Reply();
    }
    // A heartbeat and its answer, folding the syncs that came before it.
    void roundTrip(Session& s)
    {
        // The heartbeat works as a fence: once its answer is read, the frames the server sent
        // ahead of it have been read too. The counter is shared by all sessions of the test.
        ASSERT_TRUE(s.client->send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(++beats)));
        ReceivedFrame f;
        while (s.client->next(&f)) {
            if (f.msgId == ID_ProtocolPlayerBaseAttrSyncPacket_1043) fold(s, f);
            if (f.msgId == ID_ProtocolPlayerHeartBeatAck_101) return;
            // Keeps the id of each frame before the answer, syncs included, so that a test can
            // prove that a certain reply did not come.
            otherFrames.push_back(f.msgId);
        }
        FAIL() << "no heartbeat answer";
    }
    // Applies a sync packed as a bit mask: bit b of word w stands for value w * 32 + b, and field3
    // holds the new values for the set bits in ascending order. With words 40 and 128, the three
    // values go to indexes 3, 5 and 39.
    static void fold(Session& s, const ReceivedFrame& f)
    {
        auto sync = parseBody<game::ProtocolPlayerBaseAttrSyncPacket_1043>(f);
        int next = 0;
        for (int word = 0; word < sync.field2_size(); ++word)
            for (int b = 0; b < 32; ++b)
                if (static_cast<uint32_t>(sync.field2(word)) >> b & 1u) {
                    const size_t i = static_cast<size_t>(word * 32 + b);
                    // An index past the end is skipped without consuming a value. Indexes only
                    // rise, so every later bit is past the end as well and no value lands in the
                    // wrong place.
                    if (i < s.values.size() && next < sync.field3_size()) s.values[i] = sync.field3(next++);
                }
    }
    // Changes a stored player while the server is stopped.
    void editPlayer(const std::string& account, const std::function<void(PlayerRecord&)>& change)
    {
        PlayDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(data.path() + "play.db", &error)) << error;
        int64_t id = 0;
        std::string hash;
        // Roles are stored by account id and server id, so the name has to be turned into an id
        // first.
        ASSERT_TRUE(db.findAccount(account, &id, &hash));
        PlayerRecord record;
        ASSERT_TRUE(db.loadPlayer(id, kRewardServerId, &record));
        // The callback may change the record or merely inspect it; the whole record is written
        // back in both cases.
        change(record);
        ASSERT_TRUE(db.savePlayer(record));
    }

    // The reply's field1 is 0 when signed in, 1 before a log-in and 2 when the day is already
    // used. On success field2 is the calendar day counted from 0 and field5 the gems given.
    game::ProtocolSignInAck_2101 signIn(Session& s)
    {
        game::ProtocolSignIn_2100 r;
        r.set_field1(0);
        return ask<game::ProtocolSignInAck_2101>(s, ID_ProtocolSignIn_2100, r, ID_ProtocolSignInAck_2101);
    }
    // Returns 0 when given, 1 before a log-in, 2 when that day's prize is not available now and 3
    // when it was already taken.
    int weekGift(Session& s, int day)
    {
        game::ProtocolGetWeekGift_2102 r;
        r.set_field1(day);
        return ask<game::ProtocolGetWeekGiftAck_2103>(s, ID_ProtocolGetWeekGift_2102, r, ID_ProtocolGetWeekGiftAck_2103)
            .field1();
    }
    // Returns 0 when given, 1 before a log-in, 2 when the time online is too short, 3 for an
    // unknown tier and 4 when already taken.
    int onlineGift(Session& s, int rowId)
    {
        game::ProtocolGetActiveGift_2104 r;
        r.set_field1(rowId);
        return ask<game::ProtocolGetActiveGiftAck_2105>(s, ID_ProtocolGetActiveGift_2104, r,
                                                         ID_ProtocolGetActiveGiftAck_2105)
            .field1();
    }
    // Returns 0 when paid, 1 before a log-in, 2 for an unknown row, 3 for too little justice and 4
    // for too little honor.
    int exchange(Session& s, int rowId)
    {
        game::ProtocolExchangeProduct_2106 r;
        r.set_field1(rowId);
        return ask<game::ProtocolExchangeProductAck_2107>(s, ID_ProtocolExchangeProduct_2106, r,
                                                           ID_ProtocolExchangeProductAck_2107)
            .field1();
    }
    // Returns 0 when bought, 1 before a log-in, 2 for an unknown offer, 3 for too few gems and
    // kOfferSoldOut for a second purchase on the same day.
    int buyOffer(Session& s, int offerId)
    {
        game::ProtocolBuyEveryDaySpacilProduct_2110 r;
        r.set_field1(offerId);
        return ask<game::ProtocolBuyEveryDaySpacilProductAck_2111>(s, ID_ProtocolBuyEveryDaySpacilProduct_2110, r,
                                                                    ID_ProtocolBuyEveryDaySpacilProductAck_2111)
            .field1();
    }
    // Asks with the session's own player id, since a request with another id gets no reply and
    // ask() would fail. In the answer field2 is the experience board and field3 the level board.
    game::ProtocolGetGameBillBoardPacketAck_5005 boards(Session& s)
    {
        game::ProtocolGetGameBillBoardPacket_5004 r;
        r.set_field1(s.playerId);
        return ask<game::ProtocolGetGameBillBoardPacketAck_5005>(s, ID_ProtocolGetGameBillBoardPacket_5004, r,
                                                                  ID_ProtocolGetGameBillBoardPacketAck_5005);
    }
    // Board 0 ranks by experience and board 1 by level. The reply's field1 is 0 when given, 1
    // before a log-in or for an unknown board and 2 when taken today; field2 is the number of
    // gems.
    game::ProtocolGetBillBoardGiftPacketAck_5007 boardGift(Session& s, int board)
    {
        game::ProtocolGetBillBoardGiftPacket_5006 r;
        r.set_field1(board);
        return ask<game::ProtocolGetBillBoardGiftPacketAck_5007>(s, ID_ProtocolGetBillBoardGiftPacket_5006, r,
                                                                  ID_ProtocolGetBillBoardGiftPacketAck_5007);
    }
    // The rank (from 1) of the player's line in a board text; 0 when absent.
    static int rankIn(const std::string& text, int64_t playerId)
    {
        int line = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // The last line may lack its newline, in which case it runs to the end of the text.
            if (end == std::string::npos) end = text.size();
            ++line;
            const std::string l = text.substr(start, end - start);
            // The commas on both sides keep id 1 from matching inside 12 or 21.
            if (l.find("," + std::to_string(playerId) + ",") != std::string::npos) return line;
            start = end + 1;
        }
        return 0;
    }

    // Members are destroyed in reverse order: the sessions close first, then the server stops, and
    // the folder it writes to goes last.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    std::map<std::string, Session> sessions;
    std::chrono::milliseconds clockAt{std::chrono::hours(24 * 20000 + 10)}; // a day's 10:00 UTC
    int beats = 0;
    std::vector<int> otherFrames;
};
} // namespace

TEST_F(PlayServerRewards, SignInOnceADayOnTheServersClockAlsoAfterARestart)
{
    startServer();
    Session& s = logIn("signer", "Signer");
    auto first = signIn(s);
    ASSERT_EQ(first.field1(), 0);
    EXPECT_EQ(first.field2(), 0) << "the first calendar day";
    EXPECT_EQ(first.field5(), 1) << "qiandao_reward.csv row 1, column 1";
    // The reply does not carry the player values, so the sync has to be collected before they are
    // checked.
    roundTrip(s);
    // A bit mask with one bit per calendar day; day 0 gives 1.
    EXPECT_EQ(s.values[L::kValueSignedDays], 1);
    EXPECT_EQ(s.values[RewardService::kGemValue], 1);

    EXPECT_EQ(signIn(s).field1(), 2) << "again the same day: refused";
    advance(13h);
    EXPECT_EQ(signIn(s).field1(), 2) << "still the same UTC day at 23:00";

    stopServer();
    startServer();
    // A new reference is needed, because stopServer() destroyed the session that s refers to.
    Session& back = logIn("signer");
    EXPECT_EQ(back.values[L::kValueSignedDays], 1);
    EXPECT_EQ(signIn(back).field1(), 2) << "a restart forgets no sign-in";

    advance(1h); // past midnight
    auto next = signIn(back);
    ASSERT_EQ(next.field1(), 0);
    EXPECT_EQ(next.field2(), 1);
    EXPECT_EQ(next.field5(), 2);
    roundTrip(back);
    // Bits 0 and 1 are set, 1 | 2 = 3. The gem count below is also 3, but as a sum: 1 from the
    // first day and 2 from the second.
    EXPECT_EQ(back.values[L::kValueSignedDays], 3);
    EXPECT_EQ(back.values[RewardService::kGemValue], 3);
}

TEST_F(PlayServerRewards, TheOnlineGiftIsGivenWhenDueAndNotBeforeAndOnlyOnce)
{
    startServer();
    Session& s = logIn("online", "Onliner");
    // huoyuedu_reward.csv row 1: thirty minutes online, items 301 and 303.
    EXPECT_EQ(onlineGift(s, 1), 2) << "not online long enough";
    // One minute short of the first tier, to test the limit from below; the next advance lands
    // exactly on thirty minutes.
    advance(29min);
    roundTrip(s);
    EXPECT_EQ(s.values[L::kValueNewsBits], 0);
    EXPECT_EQ(onlineGift(s, 1), 2);

    advance(1min);
    roundTrip(s);
    EXPECT_EQ(s.values[L::kValueNewsBits], 1 << 4) << "the heartbeat reports the tier reached";
    EXPECT_EQ(onlineGift(s, 2), 2) << "the next tier needs sixty minutes";
    EXPECT_EQ(onlineGift(s, 1), 0);
    roundTrip(s);
    // Claiming the gift sets bit 4 here, the same bit number that announced the tier in the news
    // value.
    EXPECT_EQ(s.values[L::kValueQuietBadgeBits], 1 << 4);
    EXPECT_EQ(s.values[L::kValueOnlineGiftsTaken], 1);
    EXPECT_EQ(onlineGift(s, 1), 4) << "taken once";
    EXPECT_EQ(onlineGift(s, 99), 3) << "no such tier";

    // The time online is kept across sessions of the day, and a new day takes the gifts again.
    sessions.clear();
    // Logging in without a role name reuses the stored account. The reference s ended with
    // sessions.clear() and must not be used any more.
    Session& again = logIn("online");
    advance(29min);
    EXPECT_EQ(onlineGift(again, 2), 2) << "30 + 29 minutes online today";
    advance(1min);
    EXPECT_EQ(onlineGift(again, 2), 0) << "30 + 30 minutes online today";
    // The clock goes from 11:00 to 11:00 of the next day with the player still connected, so the
    // first tier is due without another wait.
    advance(24h);
    roundTrip(again);
    EXPECT_EQ(again.values[L::kValueQuietBadgeBits] & (1 << 4), 0) << "a new day";
    EXPECT_EQ(onlineGift(again, 1), 0) << "the new day's gift";
}

TEST_F(PlayServerRewards, LoginPrizesComeInTheirOrderOneADay)
{
    startServer();
    Session& s = logIn("prizes", "Prizer");
    EXPECT_EQ(weekGift(s, 1), 2) << "day 0 comes first";
    EXPECT_EQ(weekGift(s, 0), 0);
    EXPECT_EQ(weekGift(s, 0), 3);
    EXPECT_EQ(weekGift(s, 1), 2) << "one a day";
    // Day numbers outside the sequence, too high or negative, are refused with the same code as a
    // prize out of turn.
    EXPECT_EQ(weekGift(s, 30), 2);
    EXPECT_EQ(weekGift(s, -1), 2);
    roundTrip(s);
    EXPECT_EQ(s.values[L::kValueTakenDays], 1);
    EXPECT_EQ(s.values[L::kValueGiftFlags] & 2, 2);
    advance(24h);
    EXPECT_EQ(weekGift(s, 1), 0);
    roundTrip(s);
    // The taken days are a bit mask: day 0 and day 1 together give 1 | 2 = 3.
    EXPECT_EQ(s.values[L::kValueTakenDays], 3);
}

TEST_F(PlayServerRewards, ExchangeAndOffersArePaidInThePlayersCurrenciesAndRefusedWhenUnaffordable)
{
    startServer();
    Session& s = logIn("trader", "Trader");
    // exchange.csv: rows 1 and 2 for justice (2000, 300), 3 and 4 for honor (900, 900).
    EXPECT_EQ(exchange(s, 2), 3) << "no justice points";
    EXPECT_EQ(exchange(s, 4), 4) << "no honor points";
    EXPECT_EQ(exchange(s, 77), 2);
    EXPECT_EQ(buyOffer(s, 3), 3) << "no gems";
    EXPECT_EQ(buyOffer(s, 77), 2);

    stopServer();
    editPlayer("trader", [](PlayerRecord& p) {
        // Each amount pays for one purchase but not for a second: 350 - 300 = 50 justice, 1000 -
        // 900 = 100 honor and 260 - 250 = 10 gems.
        p.values[RewardService::kJusticeValue] = 350;
        p.values[RewardService::kHonorValue] = 1000;
        p.values[RewardService::kGemValue] = 260;
    });
    startServer();
    Session& rich = logIn("trader");
    EXPECT_EQ(exchange(rich, 2), 0);
    EXPECT_EQ(exchange(rich, 2), 3) << "50 points left";
    EXPECT_EQ(exchange(rich, 3), 0);
    EXPECT_EQ(exchange(rich, 4), 4) << "100 honor left";
    EXPECT_EQ(buyOffer(rich, 3), 0) << "tejia.csv row 3: five of item 101 for 250 gems";
    // Only 10 gems are left at this point, so the reply also shows that the daily limit is
    // reported ahead of the missing gems.
    EXPECT_EQ(buyOffer(rich, 3), RewardService::kOfferSoldOut) << "once a day";
    roundTrip(rich);
    EXPECT_EQ(rich.values[RewardService::kJusticeValue], 50);
    EXPECT_EQ(rich.values[RewardService::kHonorValue], 100);
    EXPECT_EQ(rich.values[RewardService::kGemValue], 10);

    // What was paid for is stored.
    stopServer();
    // Used here to read the stored record; nothing is changed before it is saved again.
    editPlayer("trader", [](PlayerRecord& p) {
        int item101 = 0, skill3003 = 0;
        for (const auto& slot : p.products) {
            // A slot holds an id, a kind and a count. An item can be spread over several slots, so
            // the counts are added up.
            if (slot[0] == 101 && slot[1] == PlayerRecord::kProductKindItem) item101 += slot[2];
            if (slot[0] == 3003 && slot[1] == 2) ++skill3003;
        }
        EXPECT_EQ(item101, 10) << "five from the exchange, five from the offer";
        EXPECT_EQ(skill3003, 1);
        EXPECT_EQ(p.values[RewardService::kGemValue], 10);
    });
}

TEST_F(PlayServerRewards, BothBoardsRankTheStoredPlayersAndTheirGiftIsTakenOnceADay)
{
    startServer();
    logIn("first", "Ann,the,First");
    logIn("second", "Bob");
    logIn("third", "Cy");
    stopServer();
    // Ann leads by level and Bob by experience, so the two boards have opposite orders and a
    // mix-up would show. The third player stays as created and comes last.
    editPlayer("first", [](PlayerRecord& p) {
        p.values[L::kValueLevel] = 9;
        p.values[L::kValueExperience] = 500;
    });
    editPlayer("second", [](PlayerRecord& p) {
        p.values[L::kValueLevel] = 4;
        p.values[L::kValueExperience] = 900;
    });
    startServer();
    Session& ann = logIn("first");
    Session& bob = logIn("second");

    auto reply = boards(ann);
    const std::string experience = reply.field2(), warriors = reply.field3();
    EXPECT_EQ(rankIn(warriors, ann.playerId), 1) << warriors;
    EXPECT_EQ(rankIn(warriors, bob.playerId), 2);
    EXPECT_EQ(rankIn(experience, bob.playerId), 1) << experience;
    EXPECT_EQ(rankIn(experience, ann.playerId), 2);
    // rfind with position 0 tests for a prefix, so Ann's line must open the board. Her commas have
    // become spaces, leaving name, id, level and experience as the four fields.
    EXPECT_EQ(warriors.rfind("Ann the First," + std::to_string(ann.playerId) + ",9,500\n", 0), 0u)
        << "a comma in a name cannot split its line: " << warriors;
    EXPECT_NE(warriors.find("Bob," + std::to_string(bob.playerId) + ",4,900\n"), std::string::npos);

    // A board asked for with another player's id is not answered.
    game::ProtocolGetGameBillBoardPacket_5004 foreign;
    foreign.set_field1(bob.playerId);
    ASSERT_TRUE(ann.client->send(ID_ProtocolGetGameBillBoardPacket_5004, foreign));
    // No reply is expected, so the heartbeat marks the point by which one would have come. The
    // earlier valid board reply was read by ask() and is therefore not in otherFrames.
    roundTrip(ann);
    for (int id : otherFrames) EXPECT_NE(id, ID_ProtocolGetGameBillBoardPacketAck_5005);

    // billboard_gift.csv: rank 1 10 gems, rank 2 20, rank 3 50; none past rank 3.
    auto gift = boardGift(ann, 1);
    EXPECT_EQ(gift.field1(), 0);
    EXPECT_EQ(gift.field2(), 10);
    EXPECT_EQ(boardGift(ann, 1).field1(), 2) << "once a day";
    // Each board has its own daily gift: Ann is second by experience and gets 20 gems although
    // board 1 has already paid her.
    EXPECT_EQ(boardGift(ann, 0).field2(), 20);
    EXPECT_EQ(boardGift(ann, 7).field1(), 1) << "no such board";
    roundTrip(ann);
    // One bit per board, 1 | 2 = 3; the gems below are 10 + 20 = 30.
    EXPECT_EQ(ann.values[L::kValueBillboardGiftBits], 3);
    EXPECT_EQ(ann.values[RewardService::kGemValue], 30);

    Session& cy = logIn("third");
    EXPECT_EQ(boardGift(cy, 1).field2(), 50);
    advance(24h);
    EXPECT_EQ(boardGift(ann, 1).field1(), 0) << "a new day's gift";
}

TEST_F(PlayServerRewards, TheSystemNoticeFollowsEachLogIn)
{
    startServer("Double experience this weekend");
    Session& s = logIn("reader", "Reader");
    ReceivedFrame f;
    // logIn() has read up to the reply that created the role, so the notice is expected behind it.
    ASSERT_TRUE(s.client->nextWithId(ID_ProtocolPlayerSystemNotice_7004, &f));
    EXPECT_EQ(parseBody<game::ProtocolPlayerSystemNotice_7004>(f).field1(), "Double experience this weekend");
}

TEST_F(PlayServerRewards, ClaimsBeforeTheLogInAreRefusedAndChangeNothing)
{
    startServer();
    // Kept out of the sessions map and never logged in: it is a bare game connection with no
    // player behind it.
    Session s;
    s.client = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
    // The claims below use ids that exist, such as day 0 and row 1, so code 1 comes from the
    // missing log-in and not from a bad id.
    EXPECT_EQ(signIn(s).field1(), 1);
    EXPECT_EQ(weekGift(s, 0), 1);
    EXPECT_EQ(onlineGift(s, 1), 1);
    EXPECT_EQ(exchange(s, 1), 1);
    EXPECT_EQ(buyOffer(s, 1), 1);
    EXPECT_EQ(boardGift(s, 1).field1(), 1);
}
