// Maps uploaded from the editor at the play server: its own reader takes only the editor's
// form, the upload is stored for its player (a second upload to a slot replaces the first,
// the slots a player keeps are limited), and a hostile map text is refused with nothing stored,
// over real sockets with the client's frames.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "GameLoginService.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "MapService.h"
#include "MapTextReader.h"
#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// Sent as field5 of both the game log-in and the role creation, so the two requests name the same
// server.
constexpr int kMakerServerId = 1;

// Writes the editor's form: a header line, then one line per row with the item repeated once per
// column. The item brings its own comma, so uploadText(2, 1, "a.png") gives
// "2,1,a.png,\n000,000,\n". Nothing is checked here, which lets the tests build oversized grids
// and bad names with the same helper.
std::string uploadText(int columns, int rows, const std::string& name, const std::string& item = "000,")
{
    std::string text = std::to_string(columns) + "," + std::to_string(rows) + "," + name + ",\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) text += item;
        text += "\n";
    }
    return text;
}

// Stands in for the server's obstacle table. 0 lies outside the range, yet cells of 000 must be
// taken, so the reader has to accept an empty cell without relying on this answer.
const auto kUploadKnown = [](int id) { return id >= 1 && id <= 12; };

TEST(MapTextReader, TakesOnlyTheEditorsForm)
{
    struct ReadCase {
        const char* what;
        std::string text;
        bool taken;
    };
    const std::string drawn = "3,2,scene_meadow.png,\n000,012,000,\n001,000,005,\n";
    // The limits are tried from both sides: 26 columns and rows pass while 27 columns fail, and
    // 012 passes in the drawn map while 013 fails. "00,0000," is 8 characters, as long as two
    // proper items, so a check of the row's length alone would let it through.
    const ReadCase kCases[] = {
        {"the editor's map", drawn, true},
        {"no name", uploadText(2, 1, ""), true},
        {"the largest map", uploadText(26, 26, "s.png"), true},
        {"no rows", "3,0,a.png,\n", false},
        {"27 columns", uploadText(27, 1, "a.png"), false},
        {"a negative count", "-3,2,a.png,\n000,000,000,\n000,000,000,\n", false},
        {"a three-digit count", "016,1,a.png,\n" + std::string(16 * 4, '0') + "\n", false},
        {"no comma after the name", "1,1,a.png\n000,\n", false},
        {"a name climbing out", uploadText(1, 1, "../../etc/passwd"), false},
        {"a name with a folder", uploadText(1, 1, "res/a.png"), false},
        {"a name too long", uploadText(1, 1, std::string(128, 'n')), false},
        {"a row short", "3,2,a.png,\n000,000,000,\n000,000,\n", false},
        {"a row long", "3,2,a.png,\n000,000,000,000,\n000,000,000,\n", false},
        {"a line missing", "3,2,a.png,\n000,000,000,\n", false},
        {"a line too many", drawn + "000,000,000,\n", false},
        {"carriage returns", "1,1,a.png,\r\n000,\r\n", false},
        {"an item of two digits", "2,1,a.png,\n00,0000,\n", false},
        {"a letter", "2,1,a.png,\n00x,000,\n", false},
        {"an id above a byte", uploadText(1, 1, "a.png", "300,"), false},
        {"an obstacle no row holds", uploadText(1, 1, "a.png", "013,"), false},
        {"trailing bytes", drawn + "x", false},
        {"empty", "", false},
    };
    for (const ReadCase& c : kCases) {
        // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check
        // below.
        MapTextReader::Map map;
        std::string why;
        EXPECT_EQ(MapTextReader::read(c.text, kUploadKnown, &map, &why), c.taken) << c.what << ": " << why;
        // A refusal has to say why; an accepted map has no such demand on its reason.
        if (!c.taken) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    MapTextReader::Map map;
    std::string why;
    ASSERT_TRUE(MapTextReader::read(drawn, kUploadKnown, &map, &why));
    EXPECT_EQ(map.columns, 3);
    EXPECT_EQ(map.rows, 2);
    EXPECT_EQ(map.name, "scene_meadow.png");
    // Cells run row by row, at index row * columns + column: the 005 in the second row's third
    // place lands at 1 * 3 + 2 = 5. Items are read as decimal, so 012 is 12 and its leading zero
    // does not make it octal.
    EXPECT_EQ(map.cells, (std::vector<int>{0, 12, 0, 1, 0, 5}));
    EXPECT_FALSE(MapTextReader::read(std::string(MapTextReader::kMaxTextBytes + 1, '0'), kUploadKnown, &map, &why));
}

// Each test gets its own server over an empty temporary folder. The usual path is newPlayer(),
// which leaves a logged-in connection in client, then upload() over that connection, then
// stored(), which looks in the database file. upload() needs client to be set, so newPlayer() or
// the test itself must come first.
class PlayServerMapUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }
    // Reply comes first because callers must name it, while Request is deduced from the argument.
    // The connection lives for one exchange only. EXPECT is used since gtest's ASSERT macros
    // cannot leave a function that returns a value.
    template <class Reply, class Request>
    Reply accountExchange(int requestId, const Request& request, int replyId)
    {
        FrameClient account(server->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }
    // A new account with a role, logged in on the game port: the player's id.
    int64_t newPlayer(const std::string& name)
    {
        login::ProtocolServerPlayerRegister_50000 r;
        r.set_field1(name);
        r.set_field2("map-maker-pass");
        r.set_field3("");
        accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                       ID_ProtocolServerPlayerRegisterAck_50001);
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(name);
        l.set_field2("map-maker-pass");
        auto ack = accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                               ID_ProtocolServerPlayerLoginAck_50003);
        // Kept in the fixture, not local, because the uploads that follow must come from the
        // connection that logged in.
        client = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        // The account log-in's field2 is what the game port knows the account by, so the account
        // exchange has to come before this request.
        request.set_field1(ack.field2());
        request.set_field5(kMakerServerId);
        EXPECT_TRUE(client->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(client->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        role.set_field4(GameLoginService::kFirstRoleHero);
        role.set_field5(kMakerServerId);
        role.set_field6(1);
        EXPECT_TRUE(client->send(ID_ProtocolUserRegister_1001, role));
        EXPECT_TRUE(client->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        auto created = parseBody<game::ProtocolUserRegisterAck_1002>(f);
        EXPECT_EQ(created.field1(), 0);
        // The id the server gave the new role, which stored() needs to find this player's maps.
        return created.field3();
    }
    // The upload and the server's result; -1 when no answer came.
    int upload(int sceneKind, int slot, const std::string& text, const std::string& name = "abc")
    {
        game::ProtocolCreateMap_1041 request;
        request.set_field1(sceneKind);
        request.set_field2(name);
        request.set_field3(slot);
        request.set_field4(text);
        EXPECT_TRUE(client->send(ID_ProtocolCreateMap_1041, request));
        ReceivedFrame f;
        // Waiting for the answer also orders the test: stored() reads the file only after the
        // server has replied to the upload.
        if (!client->nextWithId(ID_ProtocolCreateMapAck_1042, &f)) return -1;
        return parseBody<game::ProtocolCreateMapAck_1042>(f).field1();
    }
    // What the file holds, read beside the running server.
    struct Stored {
        int count = 0;
        bool found = false;
        std::string text;
        int sceneKind = 0;
    };
    // count covers the player's maps in every slot, while found, text and sceneKind concern the
    // one slot asked for. A test can therefore name a slot that holds nothing and still learn the
    // total.
    Stored stored(int64_t playerId, int slot)
    {
        PlayDatabase db;
        std::string error;
        EXPECT_TRUE(db.open(data.path() + "/play.db", &error)) << error;
        // This second service works on the database handle opened just above, so what it finds
        // comes from the file and not from anything the running server's own service remembers.
        MapService maps(server->server(), db, {});
        Stored s;
        s.count = maps.mapCount(playerId);
        s.found = maps.loadMap(playerId, slot, &s.text, &s.sceneKind);
        return s;
    }

    // Declared before the server, so it is destroyed after it: the folder must outlast the server
    // that keeps its database there.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    std::unique_ptr<FrameClient> client;
    // Constructed with the fixture, before SetUp() starts the server.
    LogCapture log;
};
} // namespace

TEST_F(PlayServerMapUpload, AnUploadIsStoredForItsPlayerAndASecondOneReplacesIt)
{
    const int64_t player = newPlayer("mapper");
    ASSERT_GT(player, 0);
    const std::string first = "3,2,scene_meadow.png,\n000,012,000,\n001,000,005,\n";
    EXPECT_EQ(upload(1, 1101, first), MapService::kStored);
    Stored s = stored(player, 1101);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.text, first);
    EXPECT_EQ(s.sceneKind, 1);
    EXPECT_EQ(s.count, 1);

    // Differs from the first map in size, name, cells and scene kind, so a replacement that left
    // part of the old record behind would show.
    const std::string second = uploadText(16, 12, "scene_canyon.png", "002,");
    EXPECT_EQ(upload(2, 1101, second), MapService::kStored);
    s = stored(player, 1101);
    EXPECT_EQ(s.text, second);
    EXPECT_EQ(s.sceneKind, 2);
    EXPECT_EQ(s.count, 1) << "the same slot";
    // Slot 0 is an ordinary slot that takes a map of its own, so the total goes from 1 to 2.
    EXPECT_EQ(upload(1, 0, first), MapService::kStored) << "a new map";
    EXPECT_EQ(stored(player, 0).count, 2);
    EXPECT_FALSE(stored(player + 1, 1101).found) << "another player has none";
}

TEST_F(PlayServerMapUpload, AHostileMapIsRefusedAndNothingIsStored)
{
    const int64_t player = newPlayer("raider");
    struct HostileCase {
        const char* what;
        int slot;
        std::string text;
        std::string name;
    };
    // "2,9" announces nine rows and brings one. The binary text gives its length, 5, because the
    // literal starts with a zero byte and would otherwise be read as an empty string. The last
    // cases but one carry a good map text, so there it is the slot or the name that gets the
    // upload refused.
    const HostileCase kCases[] = {
        {"a grid larger than 26", 5, uploadText(40, 40, "a.png"), "abc"},
        {"a name out of the folders", 5, uploadText(2, 2, "../../../../tmp/x.png"), "abc"},
        {"rows that lie about their count", 5, "2,9,a.png,\n000,000,\n", "abc"},
        {"an unknown obstacle", 5, uploadText(2, 2, "a.png", "250,"), "abc"},
        {"binary bytes", 5, std::string("\x00\xff\x10,\n", 5), "abc"},
        {"a negative slot", -4, uploadText(2, 2, "a.png"), "abc"},
        {"a huge name", 5, uploadText(2, 2, "a.png"), std::string(5000, 'n')},
        {"a text longer than any map", 5, std::string(MapTextReader::kMaxTextBytes + 1, '0'), "abc"},
    };
    for (const HostileCase& c : kCases) {
        // One result covers bad texts, slots and names alike, and getting it each time shows that
        // the earlier refusals left the connection open.
        EXPECT_EQ(upload(1, c.slot, c.text, c.name), MapService::kRefusedText) << c.what;
    }
    // The count is for the whole player, so it also rules out a map kept under slot -4.
    EXPECT_EQ(stored(player, 5).count, 0);
    EXPECT_TRUE(log.contains("map upload refused")) << log.text();
    // The same slot and map text as in the huge name case, now with a short name.
    EXPECT_EQ(upload(1, 5, uploadText(2, 2, "a.png")), MapService::kStored) << "the connection still serves";

    // A frame past the server's body limit costs the connection.
    game::ProtocolCreateMap_1041 huge;
    huge.set_field1(1);
    huge.set_field2("abc");
    huge.set_field3(6);
    huge.set_field4(std::string(200000, '0'));
    // Sent directly because upload() would wait for an answer, and here the server closes the
    // connection instead of giving one.
    ASSERT_TRUE(client->send(ID_ProtocolCreateMap_1041, huge));
    EXPECT_TRUE(client->closedByServer());
    EXPECT_FALSE(stored(player, 6).found);
}

TEST_F(PlayServerMapUpload, APlayerKeepsALimitedNumberOfMaps)
{
    const int64_t player = newPlayer("hoarder");
    const std::string text = uploadText(4, 4, "scene_frost.png", "008,");
    // Fills the slots from 100 upwards, one map each, until the player has exactly the limit.
    // ASSERT stops at the first failure, since the checks below mean nothing unless the limit is
    // reached.
    for (int slot = 0; slot < MapService::kMaxMapsPerPlayer; ++slot) ASSERT_EQ(upload(3, 100 + slot, text), 0) << slot;
    EXPECT_EQ(upload(3, 999, text), MapService::kTooManyMaps);
    // The limit is on the number of maps, not of uploads: writing to a slot already held adds
    // none, so it must pass even when the player is full.
    EXPECT_EQ(upload(3, 100, uploadText(4, 4, "scene_frost.png")), MapService::kStored) << "a kept slot may be replaced";
    const Stored s = stored(player, 999);
    EXPECT_FALSE(s.found);
    // Neither the refused slot nor the replacement changed the total.
    EXPECT_EQ(s.count, MapService::kMaxMapsPerPlayer);
}

TEST_F(PlayServerMapUpload, AnUploadBeforeTheLogInIsIgnored)
{
    // Connects to the game port without newPlayer(), so no log-in has been sent on this
    // connection.
    client = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
    game::ProtocolCreateMap_1041 request;
    request.set_field1(1);
    request.set_field2("abc");
    request.set_field3(0);
    request.set_field4(uploadText(2, 2, "a.png"));
    ASSERT_TRUE(client->send(ID_ProtocolCreateMap_1041, request));
    ReceivedFrame f;
    // Silence can only be shown by waiting it out, so the wait is kept to 300 ms.
    EXPECT_FALSE(client->nextWithId(ID_ProtocolCreateMapAck_1042, &f, std::chrono::milliseconds(300)));
    // Shows that the request did reach the server and was turned away, which the missing answer
    // alone would not prove.
    EXPECT_TRUE(log.contains("map upload before the log-in")) << log.text();
}
