// The dispatcher's login-road cases, delivered through the login screen's event layer: the
// local events, the account replies, the game-server login and role-creation replies, and
// bodies that do not parse.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "Game.pb.h"
#include "LoginTestKit.h"
#include "Login.pb.h"
#include "MemoryCredentialStore.h"
#include "ProtocolMessageId.h"
#include "ScriptedFrameServer.h"
#include "SenderTestKit.h"
#include "common/FixedText.h"
#include "login/LoginFormBox.h"
#include "net/GameGlobals.h"
#include "net/HeartbeatTiming.h"
#include "net/LocalNetEvent.h"
#include "net/PlayerInfo.h"
#include "platform/MessageBoxLayer.h"
#include "platform/SystemFont.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "shell/MessageDispatcher.h"
#include "tables/TablesManager.h"

// Feeds message and event ids with encoded bodies to the dispatcher through deliver, then looks at
// what changed: the player record, the network globals, the receive and send queues, the log, the
// settings and the screen shown. The fixture starts each test with the login screen open, fresh
// connections, an in-memory password store and an empty log. Handlers change state at once, while
// a screen switch or a queued event needs further frames, so tests step the director before
// checking those. Loops that need a new login screen rebuild the scene per case, since the
// fixture's set-up runs once per test.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// A login reply with every required field and the player record's fields.
template <class Reply>
Reply playerReply(int result, int valueCount = 51, int heroId = 2)
{
    Reply r;
    r.set_field3(123456789012LL);
    r.set_field4("Hero-One");
    r.set_field11(heroId);
    // The hero bytes are read as 32-bit little-endian integers, so setting bytes 0 and 4 gives
    // heroes 2 and 3. Each value added below is 1000 plus its index, which lets a test tell from
    // the number which entry it came from.
    std::string heroes(8, '\0');
    heroes[0] = 2;
    heroes[4] = 3;
    r.set_field12(heroes);
    for (int i = 0; i < valueCount; ++i) r.add_field13(1000 + i);
    r.set_field18(1);
    r.set_field19(0);
    r.set_field21(0);
    r.set_field22(0);
    r.set_field23(1);
    // The result travels in ackflag for the game login reply and in field1 for the other, and the
    // download address is set for the login reply alone. The choice is made at compile time
    // because each branch calls setters that the other type need not have.
    if constexpr (std::is_same_v<Reply, game::ProtocolUserLoginAck_1004>) {
        r.set_ackflag(result);
        r.set_field8("https://example.invalid/new-client");
    } else {
        r.set_field1(result);
    }
    return r;
}

class LoginHandlersTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // The raw pointer is taken before the move, as the unique_ptr is empty afterwards;
        // CredentialStore owns the store from then on. Installing it before the login screen opens
        // means the screen meets this store from its first frame.
        auto store = std::make_unique<MemoryCredentialStore>();
        secure = store.get();
        CredentialStore::install(std::move(store));
        clearMessageBoxCalls();
        openLoginScreen();
        attachFreshConnections();
        // Cleared last, so that log checks see the test's own lines and not those of the set-up.
        log.clear();
    }
    void TearDown() override
    {
        // The base is taken down first, while the store is still installed. After install(nullptr)
        // the secure pointer must not be used.
        LoginTest::TearDown();
        CredentialStore::install(nullptr);
    }
    // The switch a handler asked for, once the loading transition has run.
    int screenAfterSwitch()
    {
        // Runs the whole loading transition plus two frames. It works without a switch as well:
        // the running screen is then the one already there, as the server-full case expects.
        step(TransitionLoadingLayer::kFrameTotal + 2);
        return SceneRegistry::runningScreen();
    }
    std::string shownMessage()
    {
        // An empty result means either no login screen or no message box, so cases that expect no
        // message compare with an empty string.
        auto* box = screen() ? screen()->getMessageDialog() : nullptr;
        return box ? box->getMessage() : std::string();
    }

    MemoryCredentialStore* secure = nullptr;
};
} // namespace

TEST_F(LoginHandlersTest, AnAcceptedGameLoginFillsThePlayerRecordOpensUdpAndGoesToTheTown)
{
    log.captureDebugLines();
    playerInfo.values[_PlayerInfo::kValueLevel] = -1;
    billboardFirstText = "kept from before";
    // Negative means east of UTC: -8 adds eight hours, so the billboard day expected below is
    // (start seconds + 28800) / 86400, the day number in local time.
    hoursWestOfUtc = -8;
    deliver(ID_ProtocolUserLoginAck_1004, encode(playerReply<game::ProtocolUserLoginAck_1004>(0, 60)));

    EXPECT_EQ(playerInfo.playerId, 123456789012LL);
    EXPECT_EQ(playerInfo.getName(), "Hero-One");
    EXPECT_EQ(playerInfo.heroId, 2);
    EXPECT_EQ(currentHeroId, 2);
    EXPECT_EQ(playerInfo.heroData[0], 2);
    EXPECT_EQ(playerInfo.heroData[1], 3);
    EXPECT_EQ(playerInfo.heroData[2], 0);
    // 60 values sent: entries 0 to 50 taken, 7 and 10 from the hero's row.
    EXPECT_EQ(playerInfo.values[0], 1000);
    EXPECT_EQ(playerInfo.values[50], 1050);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueHeroSpeed], 38);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueHeroValue8], 1);
    // The guide step comes from entry 46 of the values, 1000 + 46.
    EXPECT_EQ(guideStepId, 1046);
    EXPECT_EQ(skipOwnSeatReplay, 1);
    EXPECT_EQ(udpEnabled.load(), 1);
    EXPECT_GE(udpSocket.load(), 0);
    EXPECT_EQ(billboardFirstText, "");
    EXPECT_EQ(billboardDay, (kStartMicros / 1000000 + 8 * 3600) / 86400);
    EXPECT_TRUE(log.contains("ID_ProtocolUserLoginAck_1004,ackPacket.ackflag():0"));
    EXPECT_EQ(screenAfterSwitch(), kScreenTown);
}

TEST_F(LoginHandlersTest, ThePlayerRecordTakesWhatFitsAndKeepsWhatWasNotSent)
{
    for (int& v : playerInfo.values) v = 7;
    // Both limits are tried in one reply. The 600-character name is cut to 511, and the 100 hero
    // bytes make 25 integers, of which entry 19 is checked. Ten values cover entries 0 to 9, so
    // the rest keep the 7 set above. Entry 7 is the hero speed: hero 99 has no row to overwrite
    // it, so the received 70 stays.
    auto reply = playerReply<game::ProtocolUserRegisterAck_1002>(0, 10, 99); // no hero 99 in the table
    reply.set_field4(std::string(600, 'n'));
    reply.set_field12(std::string(100, '\x01'));
    reply.set_field13(7, 70);
    deliver(ID_ProtocolUserRegisterAck_1002, encode(reply));

    EXPECT_EQ(playerInfo.getName(), std::string(511, 'n'));
    EXPECT_EQ(playerInfo.heroData[19], 0x01010101);
    EXPECT_EQ(playerInfo.values[9], 1009);
    EXPECT_EQ(playerInfo.values[10], 7) << "not sent: kept";
    EXPECT_EQ(playerInfo.values[50], 7);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueHeroSpeed], 70) << "no hero row: as received";
    EXPECT_LT(udpSocket.load(), 0) << "role creation opens no UDP socket";
    EXPECT_EQ(screenAfterSwitch(), kScreenTown);
}

TEST_F(LoginHandlersTest, TheOtherGameLoginResults)
{
    struct Case {
        const char* name;
        int ackflag;
        bool loginScreenShown;
        int screenAfter;
        bool prompt;
        const char* messageKey;
        bool closesConnections;
    };
    const Case cases[] = {
        {"no role yet", 1, true, kScreenRoleCreation, false, nullptr, false},
        {"client too old", 2, true, kScreenLogin, true, nullptr, true},
        {"client too old, elsewhere", 2, false, kScreenTown, false, nullptr, true},
        {"server full", 3, true, kScreenLogin, false, "FullServer", false},
        {"unknown", 9, true, kScreenLogin, false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDirector::reset();
        if (c.loginScreenShown) {
            openLoginScreen();
            screen()->showWaiting();
        } else {
            // With the town running there is no login screen to carry the version prompt, yet
            // result 2 still has to close both connections.
            HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenTown));
        }
        attachFreshConnections();
        // Set again for each case, because the too-old result clears it and the check below would
        // otherwise read what an earlier case left.
        netRunning = 1;
        deliver(ID_ProtocolUserLoginAck_1004, encode(playerReply<game::ProtocolUserLoginAck_1004>(c.ackflag)));
        if (c.loginScreenShown) {
            // Results 2 and 3 take the waiting box down, while 1 and 9 leave it up. These checks
            // come before screenAfterSwitch, since result 1 replaces the login screen once its
            // transition has run.
            EXPECT_EQ(screen()->getWaitingBox() == nullptr, c.ackflag == 2 || c.ackflag == 3);
            EXPECT_EQ(screen()->getVersionPrompt() != nullptr, c.prompt);
            if (c.prompt) { EXPECT_EQ(screen()->getUpdateAddress(), "https://example.invalid/new-client"); }
            EXPECT_EQ(shownMessage(), c.messageKey ? getLocalizedText(c.messageKey) : "");
        }
        // Comparing two conditions checks both directions: closed where the row says so, and still
        // open where it does not.
        EXPECT_EQ(netRunning.load() == 0, c.closesConnections);
        EXPECT_EQ(gameSocket.load() < 0, c.closesConnections);
        EXPECT_EQ(accountSocket.load() < 0, c.closesConnections);
        EXPECT_EQ(playerInfo.playerId, 0) << "only an accepted login fills the record";
        EXPECT_EQ(screenAfterSwitch(), c.screenAfter);
    }
}

TEST_F(LoginHandlersTest, TheRoleCreationReplysNameTakenIsShownOnlyOnTheRoleScreen)
{
    deliver(ID_ProtocolUserRegisterAck_1002, encode(playerReply<game::ProtocolUserRegisterAck_1002>(1)));
    EXPECT_EQ(shownMessage(), "") << "the login screen is not the role screen";
    // The identical reply is delivered again after the switch, so the running screen is the sole
    // difference between no message and the name-taken text.
    switchTo(kScreenRoleCreation);
    auto* role = screenByTag<BaseLayer>(kScreenRoleCreation);
    ASSERT_TRUE(role);
    deliver(ID_ProtocolUserRegisterAck_1002, encode(playerReply<game::ProtocolUserRegisterAck_1002>(1)));
    ASSERT_TRUE(role->getMessageDialog());
    EXPECT_EQ(role->getMessageDialog()->getMessage(), getLocalizedText("TheUsersExisted"));
    EXPECT_EQ(playerInfo.playerId, 0);
}

TEST_F(LoginHandlersTest, TheAccountLoginReplyBecomesTheAcceptedOrRefusedEvent)
{
    struct Case {
        int ackflag;
        int event;
        int arg;
        const char* body;
        const char* openIdAfter;
    };
    const Case cases[] = {
        {0, kLocalNetEventAccountLoginAccepted, 5, "", "open-123"},
        {1, kLocalNetEventAccountLoginRefused, 0, "密码错误", ""},
        {2, kLocalNetEventAccountLoginRefused, 0, "密码错误", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each row because the accepted one fills it. Otherwise the refused rows would
        // find the id from the first row and could not show that a refusal leaves it empty.
        std::memset(openId, 0, sizeof openId);
        netRunning = 1;
        login::ProtocolServerPlayerLoginAck_50003 ack;
        ack.set_ackflag(c.ackflag);
        ack.set_field2("open-123");
        deliver(ID_ProtocolServerPlayerLoginAck_50003, encode(ack));
        EXPECT_EQ(netRunning.load(), 0);
        EXPECT_STREQ(openId, c.openIdAfter);
        // deliver does not run the queue, so the event posted by the handler is still there to be
        // taken. Draining it also leaves the queue empty for the next row, which expects exactly
        // one record.
        auto records = drainRecvQueue();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->msgId, c.event);
        EXPECT_EQ(records[0]->arg, c.arg);
        EXPECT_EQ(records[0]->body, c.body);
        EXPECT_TRUE(records[0]->local);
    }
    EXPECT_FALSE(log.contains("open-123")) << "the open id never reaches the log";
}

TEST_F(LoginHandlersTest, RegistrationRepliesByResult)
{
    struct Case {
        const char* name;
        int message; // 50001 or 50009
        int result;
        const char* messageKey;
        bool waitingAfter; // a new waiting box for the login that follows, or the old one kept
        int loginMode;
    };
    const Case cases[] = {
        {"registered", ID_ProtocolServerPlayerRegisterAck_50001, 0, nullptr, true, 0},
        {"name taken", ID_ProtocolServerPlayerRegisterAck_50001, 1, "TheUsersExisted", false, 1},
        {"refused", ID_ProtocolServerPlayerRegisterAck_50001, 2, "RegistrationFailure", false, 1},
        {"unknown result", ID_ProtocolServerPlayerRegisterAck_50001, 7, nullptr, true, 1},
        {"one-key registered", ID_ProtocolServerOneKeyRegisterAck_50009, 0, nullptr, true, 0},
        {"one-key refused", ID_ProtocolServerOneKeyRegisterAck_50009, 1, "RegistrationFailure", false, 1},
        {"one-key unknown", ID_ProtocolServerOneKeyRegisterAck_50009, 4, nullptr, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDirector::reset();
        openLoginScreen();
        accountServerPort = unusedTcpPort(); // the follow-up login finds nobody
        setNetHostText(accountServerHost, "127.0.0.1");
        screen()->showRegisterPanel();
        screen()->showWaiting();
        // Starts at 1 so that a success, which sets it to 0 for the login that follows, can be
        // told from the other results, which leave it alone.
        accountLoginMode = 1;
        DialogLayer* waiting = screen()->getWaitingBox();
        std::string body;
        if (c.message == ID_ProtocolServerPlayerRegisterAck_50001) {
            login::ProtocolServerPlayerRegisterAck_50001 ack;
            ack.set_field1(c.result);
            ack.set_field2("");
            body = encode(ack);
        } else {
            login::ProtocolServerOneKeyRegisterAck_50009 ack;
            ack.set_field1(c.result);
            ack.set_field2("p123456789");
            ack.set_field3("issued-pw1");
            body = encode(ack);
        }
        deliver(c.message, body);
        EXPECT_EQ(shownMessage(), c.messageKey ? getLocalizedText(c.messageKey) : "");
        EXPECT_EQ(screen()->getWaitingBox() != nullptr, c.waitingAfter);
        // Compares addresses without touching the old box, which may be gone. A success is left
        // out because its new box could be allocated at the address the old one had, and the
        // comparison would then mean nothing.
        if (c.result != 0) { EXPECT_EQ(screen()->getWaitingBox() == waiting, c.waitingAfter) << "the old box"; }
        EXPECT_EQ(accountLoginMode.load(), c.loginMode);
        if (c.message == ID_ProtocolServerPlayerRegisterAck_50001 && c.result == 0) {
            EXPECT_EQ(screen()->getRegisterPanel(), nullptr);
        }
        // A success starts a login of its own, so the network is reset to keep that attempt out of
        // the next case.
        resetNetwork();
    }
}

TEST_F(LoginHandlersTest, TheIssuedPasswordGoesToSecureStorageAndRefillsTheForm)
{
    screen()->showLoginDialog();
    login::ProtocolServerOneKeyRegisterAck_50009 ack;
    ack.set_field1(0);
    ack.set_field2("p123456789");
    ack.set_field3("issued-pw1");
    deliver(ID_ProtocolServerOneKeyRegisterAck_50009, encode(ack));

    EXPECT_EQ(tables().GetGameSaveValue("UserName"), "p123456789");
    EXPECT_EQ(secure->secrets[SettingsStore::kPasswordKey], "issued-pw1");
    ASSERT_TRUE(screen()->getLoginDialog());
    EXPECT_STREQ(screen()->getLoginDialog()->getNameBox()->getText(), "p123456789");
    EXPECT_STREQ(screen()->getLoginDialog()->getPasswordBox()->getText(), "issued-pw1");
    ASSERT_TRUE(tables().SaveGameSaveFile());
    std::ifstream in(TablesManager::GameSaveFilePath(), std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    // The name is looked for first: finding it proves that the file was written and read, so the
    // missing password in the next check means something.
    EXPECT_NE(file.str().find("p123456789"), std::string::npos);
    EXPECT_EQ(file.str().find("issued-pw1"), std::string::npos) << "never in the settings file";
    EXPECT_FALSE(log.contains("issued-pw1"));
}

TEST_F(LoginHandlersTest, AnIssuedNameOrPasswordTheFormCannotSendWholeIsRefusedAndNothingIsKept)
{
    struct Case {
        const char* name;
        std::string user, password;
        bool kept;
    };
    const std::string longest(kLoginFormMaxTextLength, 'x');
    // 64 characters of three bytes each still fit the box.
    std::string wide;
    // In characters this text is exactly at the limit, but it takes 192 bytes, so a limit counted
    // in bytes would refuse it. The last row adds one character, making 65.
    for (int i = 0; i < kLoginFormMaxTextLength; ++i) wide += "\xe5\xaf\x86";
    const Case cases[] = {
        {"the longest that fits", longest, longest, true},
        {"wide characters", "p1", wide, true},
        {"a 40,000-byte password", "p123456789", std::string(40000, 'p'), false},
        {"a 1 MiB name", std::string(1 << 20, 'n'), "issued-pw1", false},
        {"one character over", longest + "x", "issued-pw1", false},
        {"one wide character over", "p1", wide + "\xe5\xaf\x86", false},
    };
    // A refused row spoils either the name or the password, not both, and expects neither to be
    // kept: a good name must not be stored when the password beside it is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDirector::reset();
        openLoginScreen();
        accountServerPort = unusedTcpPort(); // the follow-up login finds nobody
        setNetHostText(accountServerHost, "127.0.0.1");
        // A known earlier name and an empty secret store make the two outcomes distinguishable: a
        // refusal has to leave both exactly like this.
        tables().SetGameSaveValue("UserName", "before");
        secure->secrets.clear();
        screen()->showWaiting();
        log.clear();
        login::ProtocolServerOneKeyRegisterAck_50009 ack;
        ack.set_field1(0);
        ack.set_field2(c.user);
        ack.set_field3(c.password);
        deliver(ID_ProtocolServerOneKeyRegisterAck_50009, encode(ack));
        if (c.kept) {
            EXPECT_EQ(tables().GetGameSaveValue("UserName"), c.user);
            EXPECT_EQ(secure->secrets[SettingsStore::kPasswordKey], c.password);
        } else {
            EXPECT_EQ(tables().GetGameSaveValue("UserName"), "before");
            // count looks without inserting, while operator[] would create an empty entry for a
            // key that is not there.
            EXPECT_EQ(secure->secrets.count(SettingsStore::kPasswordKey), 0u);
            EXPECT_EQ(shownMessage(), getLocalizedText("RegistrationFailure"));
            EXPECT_EQ(screen()->getWaitingBox(), nullptr);
            EXPECT_TRUE(log.contains("one-key registration")) << log.text();
        }
        resetNetwork();
    }
}

TEST_F(LoginHandlersTest, LocalEventsActOnTheLoginScreen)
{
    // Accepted: both connections go, the form and the enter button make way for the server panel.
    screen()->showLoginDialog();
    screen()->showWaiting();
    netRunning = 1;
    deliver(kLocalNetEventAccountLoginAccepted, "", true, 5);
    EXPECT_EQ(netRunning.load(), 0);
    EXPECT_EQ(gameSocket.load(), -1);
    EXPECT_EQ(accountSocket.load(), -1);
    EXPECT_EQ(accountLoggedIn.load(), 1);
    EXPECT_EQ(screen()->getLoginDialog(), nullptr);
    EXPECT_EQ(screen()->getEnterButton(), nullptr);
    EXPECT_EQ(screen()->getWaitingBox(), nullptr);
    EXPECT_NE(screen()->getServerPanel(), nullptr);

    // Refused: the alert with the event's text, the form again.
    HeadlessDirector::reset();
    openLoginScreen();
    screen()->showWaiting();
    deliver(kLocalNetEventAccountLoginRefused, "密码错误", true);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(getMessageBoxCalls().size(), 1u);
    EXPECT_EQ(getMessageBoxCalls()[0].msg, "密码错误");
    EXPECT_EQ(screen()->getWaitingBox(), nullptr);
    EXPECT_NE(screen()->getLoginDialog(), nullptr);

    // Account-server texts by arg: 0 brings the enter button back, 1 and 2 only alert, others nothing.
    struct TextCase {
        int arg;
        size_t alerts;
        bool enterButton;
    };
    const TextCase texts[] = {{0, 1, true}, {1, 1, false}, {2, 1, false}, {3, 0, false}, {-1, 0, false}};
    for (const auto& c : texts) {
        HeadlessDirector::reset();
        openLoginScreen();
        // The enter button is removed first, so one found afterwards was put there by the event.
        // The recorded alerts are emptied as well, since they add up across rows and the refused
        // event above left one.
        screen()->clearPanels();
        clearMessageBoxCalls();
        deliver(kLocalNetEventAccountText, "notice", true, c.arg);
        EXPECT_EQ(getMessageBoxCalls().size(), c.alerts) << "arg " << c.arg;
        EXPECT_EQ(screen()->getEnterButton() != nullptr, c.enterButton) << "arg " << c.arg;
    }
}

namespace {
// The label among the node's descendants that shows the text.
Label* labelShowing(Node* node, const std::string& text)
{
    // Searches depth first and wants the label's whole text to match, so a label that merely
    // contains the text is passed over. The result is null when nothing matches. The node itself
    // must not be null, which is why the caller asserts the dialog first.
    if (auto* label = dynamic_cast<Label*>(node); label && label->getString() == text) return label;
    for (Node* child : node->getChildren())
        if (Label* found = labelShowing(child, text)) return found;
    return nullptr;
}

// The text is drawn with glyphs of its label's face, not as boxes or stand-in letters.
void expectDrawnWhole(Label* label, const std::string& text)
{
    // ASSERT_NE returns from this helper alone, not from the calling test. It still guards the
    // label calls below, and the test goes on with the failure recorded.
    ASSERT_NE(label, nullptr) << "no label shows " << text;
    EXPECT_TRUE(SystemFont::hasGlyphs(text, label->getSystemFontName(), static_cast<int>(label->getSystemFontSize())))
        << text;
}
} // namespace

TEST_F(LoginHandlersTest, TheLoginsBoxesShowTheirTextsInTheGamesLanguageOverNoWaitingBox)
{
    // As with a window open: the engine's box is drawn in the window.
    struct BoxesShown {
        // Tied to an object's lifetime so that an ASSERT leaving the test early still switches the
        // boxes off for the tests that follow.
        BoxesShown() { setMessageBoxesShown(true); }
        ~BoxesShown() { setMessageBoxesShown(false); }
    };
    auto shown = std::make_unique<BoxesShown>();
    // A wrong password, through the account reply: the engine's box, over no waiting box.
    screen()->showLoginDialog();
    screen()->showWaiting();
    login::ProtocolServerPlayerLoginAck_50003 refused;
    refused.set_ackflag(1);
    refused.set_field2("");
    deliver(ID_ProtocolServerPlayerLoginAck_50003, encode(refused));
    // The account reply does not raise the box itself: it queues the refused event, and these
    // frames let the dispatcher take that event and show the box.
    step(2);
    MessageBoxLayer* box = MessageBoxLayer::current();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), "密码错误");
    EXPECT_EQ(Director::getInstance()->getNotificationNode(), box) << "drawn over the scene";
    expectDrawnWhole(box->getTextLabel(), "密码错误");
    EXPECT_EQ(screen()->getWaitingBox(), nullptr) << "the waiting box comes down under the box";
    EXPECT_NE(screen()->getLoginDialog(), nullptr);
    tapAt(Vec2(box->getButtonRect().getMidX(), box->getButtonRect().getMidY()));
    EXPECT_EQ(MessageBoxLayer::current(), nullptr);
    // The rest of the test looks at the login screen's own message dialog, so drawing the engine's
    // boxes ends here.
    shown.reset();

    // The language texts the login shows in its own message box.
    struct Case {
        const char* key;
        std::function<void()> happen;
    };
    auto registerReply = [](int result) {
        login::ProtocolServerPlayerRegisterAck_50001 ack;
        ack.set_field1(result);
        ack.set_field2("");
        deliver(ID_ProtocolServerPlayerRegisterAck_50001, encode(ack));
    };
    // The rows reach their messages by different routes: register replies, a game login reply, a
    // waiting box left to time out, and a local event. Some lambdas refer to registerReply or the
    // fixture, so they must run within this test body.
    const Case cases[] = {
        {"TheUsersExisted", [&] { registerReply(1); }},
        {"RegistrationFailure", [&] { registerReply(2); }},
        {"FullServer",
         [] { deliver(ID_ProtocolUserLoginAck_1004, encode(playerReply<game::ProtocolUserLoginAck_1004>(3))); }},
        {"ConnectionFailed", [this] { step(8 * 60 + 5); }}, // the waiting box runs out
        {"HasBeenDisconnected", [] { deliver(kLocalNetEventGameConnectionLost, "", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HeadlessDirector::reset();
        openLoginScreen();
        accountServerPort = unusedTcpPort();
        setNetHostText(accountServerHost, "127.0.0.1");
        screen()->showWaiting();
        c.happen();
        const std::string text = tables().GetLanguageText(c.key);
        // An empty text would match a box that shows nothing, so it ends the test before the
        // comparison.
        ASSERT_FALSE(text.empty());
        ASSERT_NE(screen()->getMessageDialog(), nullptr);
        EXPECT_EQ(shownMessage(), text);
        // shownMessage reads what the dialog stores; this looks for a label in its node tree as
        // well, since a message can be held without being drawn.
        expectDrawnWhole(labelShowing(screen()->getMessageDialog(), text), text);
        resetNetwork();
    }
}

TEST_F(LoginHandlersTest, ConnectionEventsSendTheirModesRequest)
{
    TablesManager* t = &tables();
    // The values set here turn up in the expected bodies: name and password as fields 1 and 2 of
    // the account login, open id and server id as fields 1 and 5 of the game login.
    t->SetGameSaveValue("UserName", "alice");
    t->SetGameSaveValue("UserPass", "secret-1");
    std::strcpy(openId, "open-9");
    serverId = 2;
    struct Case {
        int event;
        int msgId;
        std::string fields;
    };
    const Case cases[] = {
        {kLocalNetEventAccountConnected, ID_ProtocolServerPlayerLogin_50002, "1:\"alice\" 2:\"secret-1\" 3:\"\""},
        {kLocalNetEventAccountOneKeyConnected, ID_ProtocolServerOneKeyRegister_50008, "1:1"},
        {kLocalNetEventGameConnected, ID_ProtocolUserLogin_1003,
         "1:\"open-9\" 3:\"" + fixedText(packageValue2) + "\" 4:\"" + fixedText(packageValue1) + "\" 5:2 6:\"\""},
    };
    for (const auto& c : cases) {
        deliver(c.event, "", true);
        SentFrame frame = takeOnlyFrame();
        EXPECT_EQ(frame.msgId, c.msgId);
        // The dump lists field numbers with their values, so the whole body is compared. Empty
        // strings count too: field 3 of the account login is sent empty, not left out.
        EXPECT_EQ(dumpWireFields(frame.body), c.fields);
        // The same id from a server is no connection event.
        deliver(c.event, "", false);
        // The first frame has already been taken, so anything found here would come from the
        // second, non-local delivery.
        EXPECT_TRUE(takeSent().empty()) << c.event;
    }
    EXPECT_FALSE(log.contains("secret-1"));
}

TEST_F(LoginHandlersTest, ALostGameConnectionReturnsToTheServerSelection)
{
    // The non-local delivery goes first. After a genuine loss a switch is already pending, and the
    // check could no longer tell whether this one had been ignored.
    deliver(kLocalNetEventGameConnectionLost, "", false);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending()) << "a server cannot fake the loss";
    deliver(kLocalNetEventGameConnectionLost, "", true);
    EXPECT_EQ(shownMessage(), getLocalizedText("HasBeenDisconnected"));
    EXPECT_EQ(screenAfterSwitch(), kScreenServerSelection);
}

TEST_F(LoginHandlersTest, BodiesThatDoNotParseChangeNothingForEveryHandledId)
{
    // The box, the open id and the running flag get values that a handler acting on a bad body
    // could visibly change. They are set once for the whole loop, as none of the bodies may alter
    // them.
    screen()->showWaiting();
    std::strcpy(openId, "before");
    netRunning = 1;
    // Four ways to fail: required fields absent, a tag for field 1 with no value, a varint that
    // never ends, and a field that announces 5 bytes but has 2. The last literal is written in two
    // pieces because \x05ab would be read as a single hex escape.
    const std::string bodies[] = {std::string(), std::string("\x08", 1), std::string("\xff\xff\xff", 3),
                                  std::string("\x0a\x05" "ab", 4)};
    for (const MessageDispatcher::Entry& entry : gameDispatchTable().entries()) {
        // Local entries carry no protobuf message and bodyIgnored ones do not depend on theirs, so
        // bad bytes would prove nothing there. Walking the table itself brings a newly added
        // message under this test without a change here.
        if (entry.local || entry.bodyIgnored) continue;
        for (const std::string& body : bodies) {
            // The position sync holds only a list: an empty body is an empty list, and parses.
            if (entry.msgId == 1052 && body.empty()) continue;
            // Cleared for each body, so the line found below was logged for this one and not for
            // an earlier body with the same id.
            log.clear();
            deliver(entry.msgId, body);
            EXPECT_TRUE(log.contains("message " + std::to_string(entry.msgId) + " (")) << entry.name;
            EXPECT_EQ(playerInfo.playerId, 0) << entry.name;
            EXPECT_STREQ(openId, "before") << entry.name;
            EXPECT_EQ(netRunning.load(), 1) << entry.name;
            EXPECT_EQ(heartbeatTiming.eventTimeOffset, 0) << entry.name;
            EXPECT_EQ(recvQueue.count(), 0) << entry.name;
            EXPECT_TRUE(takeSent().empty()) << entry.name;
            EXPECT_NE(screen()->getWaitingBox(), nullptr) << entry.name;
            EXPECT_EQ(screen()->getVersionPrompt(), nullptr) << entry.name;
            EXPECT_EQ(screen()->getMessageDialog(), nullptr) << entry.name;
            EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending()) << entry.name;
            EXPECT_TRUE(getMessageBoxCalls().empty()) << entry.name;
        }
    }
}

TEST_F(LoginHandlersTest, TheLoginAfterARegistrationGetsAConnectionOfItsOwn)
{
    // The registration's account thread has delivered its reply but not ended yet.
    ScriptedAccountServer server;
    setNetHostText(accountServerHost, "127.0.0.1");
    accountServerPort = server.port();
    accountLoginMode = 2;
    netRunning = 1;
    ASSERT_EQ(startAccountServerThread(), 0);
    ASSERT_TRUE(server.waitForConnections(1));
    ASSERT_TRUE(waitUntil([] { return recvQueue.count() == 1; })) << "connected";
    // The connected event is thrown away. If it were dispatched, the first connection would send a
    // request of its own, and the first frame checked below would not be the login.
    drainRecvQueue();
    login::ProtocolServerOneKeyRegisterAck_50009 ack;
    ack.set_field1(0);
    ack.set_field2("p123456789");
    ack.set_field3("issued-pw1");
    deliver(ID_ProtocolServerOneKeyRegisterAck_50009, encode(ack));
    EXPECT_TRUE(server.waitForConnections(2)) << "the login's own connection";
    // The new connection's event has to pass through the dispatcher before the login request goes
    // out, so frames are stepped during the wait; waiting without them would not get there.
    ASSERT_TRUE(stepUntil([&] { return !server.frames().empty(); }));
    EXPECT_EQ(server.frames()[0].msgId, ID_ProtocolServerPlayerLogin_50002);
    // Connections are numbered from 0, so 1 is the second: the login did not go out on the
    // registration's socket.
    EXPECT_EQ(server.frames()[0].connection, 1);
}
