// The login screen and its popups, headless: the reset, the title, the enter button's rule,
// the waiting and message boxes, the version prompt, the registration form, the login form,
// the server panel and list, the enter-game step and the store account login.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "Login.pb.h"
#include "LoginTestKit.h"
#include "ProtocolMessageId.h"
#include "ScriptedFrameServer.h"
#include "SenderTestKit.h"
#include "base/IMEDispatcher.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "login/RegistrationForm.h"
#include "login/StoreAccountLayer.h"
#include "net/GameGlobals.h"
#include "net/LocalNetEvent.h"
#include "net/MessageInfo.h"
#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"

USING_NS_CC;
namespace login = com::Qandorix::protocol::login;

namespace {
class UserLoginLayerTest : public LoginTest {
protected:
    // Gives the text of the message box on show, or an empty string when there is no screen or no
    // box, so comparing with "" checks that no message is shown.
    std::string shownMessage()
    {
        auto* box = screen() ? screen()->getMessageDialog() : nullptr;
        return box ? box->getMessage() : std::string();
    }
    // The text of the server panel's label.
    std::string panelLabel()
    {
        DialogLayer* panel = screen()->getServerPanel();
        auto* label = panel ? dynamic_cast<Label*>(panel->getChildByTag(UserLoginLayer::kServerLabelTag)) : nullptr;
        // A missing panel or label gives "?", which keeps it apart from a label that is there but
        // empty, as one case of the server panel test expects.
        return label ? label->getString() : "?";
    }
    void tapNode(Node* node) { tapAt(centreOf(node)); }
    // Taps the box and types into it as the keyboard would.
    void type(ui::EditBox* box, const std::string& text)
    {
        // The old text goes first so that the inserted text is not added to it. The tap has to
        // come before the insert, because the dispatcher hands typed text to the field that holds
        // the keyboard.
        box->setText("");
        tapNode(box);
        IMEDispatcher::getInstance()->dispatchInsertText(text);
        box->closeKeyboard();
    }
    // The registration panel must be open, since it is used unchecked. A tag that is missing or
    // belongs to another kind of node gives null.
    ui::EditBox* registrationBox(int tag)
    {
        return dynamic_cast<ui::EditBox*>(screen()->getRegisterPanel()->getChildByTag(tag));
    }
    // The buttons are not direct children of the panel but sit inside a Menu, so the search goes
    // one level down through each menu. It gives null when no menu holds the tag.
    MenuItem* registrationItem(int tag)
    {
        for (Node* child : screen()->getRegisterPanel()->getChildren()) {
            if (auto* menu = dynamic_cast<Menu*>(child)) {
                if (auto* item = dynamic_cast<MenuItem*>(menu->getChildByTag(tag))) return item;
            }
        }
        return nullptr;
    }
    // Finds a button of the login form by its action id and needs the form to be open. The
    // position is taken from the button itself, so the tests hold no coordinates of the form's
    // layout.
    ButtonSprite* dialogButton(int actionId)
    {
        for (ButtonSprite* b : screen()->getLoginDialog()->getButtons())
            if (b->getActionId() == actionId) return b;
        return nullptr;
    }
};
} // namespace

// Fills the global login state with leftovers of every kind, from ids and lists to queues and a
// live connection, then opens the screen and expects all of it back at its start value. State
// added to the login later needs a leftover and a check here too.
TEST_F(UserLoginLayerTest, OpeningTheScreenLeavesNoTraceOfAnEarlierLogin)
{
    // In POSIX notation EST5 is five hours west of UTC with no summer time, so hoursWestOfUtc has
    // to come out as 5 on whatever day and machine the test runs.
    setenv("TZ", "EST5", 1);
    tzset();
    std::strcpy(openId, "old-id");
    playerInfo.playerId = 5;
    playerInfo.productCapacity = 3;
    playerInfo.storeMail(2, _PlayerMailInfo());
    battleRoomInfo.setRoomId(12);
    addRecentChatMessage(_MessageInfo{1, "a", "b"});
    accountLoggedIn = 1;
    accountLoginMode = 2;
    storeLoginReady = 1;
    setNetHostText(gameServerName, "old server");
    for (int i = 0; i < 3; ++i) recvQueue.push(new _NetPacketInfo);
    sendQueue.push(new _NetPacketInfo);
    // A real connection gives the reset a running thread and an open socket to end, not just flags
    // to clear.
    ScriptedGameServer server;
    setNetHostText(gameServerHost, "127.0.0.1");
    gameServerPort = server.port();
    netRunning = 1;
    ASSERT_EQ(startGameServerThread(), 0);
    // Without this wait the screen could open before the thread has connected, and the checks on
    // the socket would prove nothing.
    ASSERT_TRUE(server.waitForConnections(1));

    openLoginScreen();

    EXPECT_STREQ(openId, "");
    EXPECT_EQ(playerInfo.playerId, 0);
    // The capacity goes back to 100, not to zero like the player id.
    EXPECT_EQ(playerInfo.productCapacity, 100);
    EXPECT_FALSE(playerInfo.isMailUsed(2));
    EXPECT_EQ(battleRoomInfo.roomId, 0);
    EXPECT_TRUE(recentChatList.empty());
    EXPECT_EQ(recvQueue.count(), 0);
    EXPECT_EQ(sendQueue.count(), 0);
    EXPECT_FALSE(gameThreadRunning.load());
    EXPECT_FALSE(accountThreadRunning.load());
    EXPECT_EQ(netRunning.load(), 0);
    EXPECT_EQ(gameSocket.load(), -1);
    EXPECT_EQ(udpSocket.load(), -1);
    EXPECT_EQ(accountSocket.load(), -1);
    EXPECT_EQ(accountLoggedIn.load(), 0);
    EXPECT_EQ(accountLoginMode.load(), 0);
    EXPECT_EQ(storeLoginReady, 0);
    EXPECT_STREQ(gameServerName, "");
    EXPECT_EQ(hoursWestOfUtc, 5);
    EXPECT_EQ(currentSceneId.load(), kScreenLogin);
    // The time zone belongs to the whole process, so it is put back for the tests that follow.
    unsetenv("TZ");
    tzset();
}

TEST_F(UserLoginLayerTest, TheTitleHasItsPictureEnterButtonMusicAndPreloadedSounds)
{
    // The frame is 1334 wide, which puts the middle at 667. The button is expected there, and the
    // effect 100 to the right of it at 767.
    useFrameSize(1334, 750);
    betaBadgeEnabled = 1;
    UserLoginLayer* s = openLoginScreen();
    ASSERT_TRUE(s->getEnterButton());
    EXPECT_EQ(s->getEnterButton()->getPosition(), Vec2(667, 100 * uiScale));
    EXPECT_FLOAT_EQ(s->getEnterButton()->getScale(), uiScale);
    EXPECT_EQ(s->getEnterButton()->getActionId(), UserLoginLayer::kActionEnter);
    int pictures = 0, effects = 0;
    for (Node* child : s->getChildren()) {
        if (auto* effect = dynamic_cast<EffectSprite*>(child)) {
            ++effects;
            EXPECT_EQ(effect->getEffectId(), 789);
            EXPECT_EQ(effect->getPosition(), Vec2(667 + 100, 0));
        } else {
            // The enter button is left out by its pointer, so only sprites that are mere pictures
            // are counted.
            pictures += dynamic_cast<Sprite*>(child) && child != s->getEnterButton();
        }
    }
    EXPECT_EQ(pictures, 2) << "the background and the beta badge";
    EXPECT_EQ(effects, 1) << "the title's effect";
    EXPECT_EQ(audio->currentMusic(), "data/res/sounds/music_login.ogg");
    int preloaded = 0;
    for (const auto& call : audio->calls()) preloaded += call.what == "preloadMusic" || call.what == "preloadEffect";
    // The number of sounds is read from the table by asking for rows until one is null, so a sound
    // added to the table needs no change here, only one preload call of either kind.
    int rows = 0;
    while (tables().GetSoundDataInfoByIndex(rows)) ++rows;
    EXPECT_EQ(preloaded, rows);
}

// First runs through the popups that must block the button, then shows with no popup that the same
// tap works, and that the store account setting decides what it opens.
TEST_F(UserLoginLayerTest, TheEnterButtonReactsOnlyWithNoPopupOpen)
{
    struct Case {
        const char* popup;
        std::function<void(UserLoginLayer*)> open;
    };
    // The server list case calls showEnterButton() itself, because opening the list takes the
    // button away and the test needs one to touch.
    const Case blocked[] = {
        {"waiting box", [](UserLoginLayer* s) { s->showWaiting(); }},
        {"login form", [](UserLoginLayer* s) { s->showLoginDialog(); }},
        {"registration panel", [](UserLoginLayer* s) { s->showRegisterPanel(); }},
        {"server list", [](UserLoginLayer* s) { s->showServerList(); s->showEnterButton(); }},
    };
    for (const auto& c : blocked) {
        // Every case starts from a fresh screen, so a popup left by the case before cannot be what
        // blocks the button.
        HeadlessDirector::reset();
        UserLoginLayer* s = openLoginScreen();
        c.open(s);
        ASSERT_TRUE(s->getEnterButton()) << c.popup;
        const Vec2 at = centreOf(s->getEnterButton());
        touchBeganAt(at);
        // State 0 is the button at rest. It is checked between press and release, because a
        // blocked button must not even look pressed.
        EXPECT_EQ(s->getEnterButton()->getState(), 0) << c.popup;
        touchEndedAt(at);
        EXPECT_EQ(s->getChildByTag(StoreAccountLayer::kTag), nullptr) << c.popup;
    }
    // Without the store account service the login form opens; with it, the store's login view.
    HeadlessDirector::reset();
    UserLoginLayer* s = openLoginScreen();
    tapNode(s->getEnterButton());
    EXPECT_NE(s->getLoginDialog(), nullptr);
    // Once this succeeds the same tap leads to the store layer in place of the login form, so the
    // check without the store service has to come before it.
    ASSERT_TRUE(configureStoreAccount("100234", "0123456789abcdef0123456789abcdef", "http://127.0.0.1:9/check"));
    HeadlessDirector::reset();
    s = openLoginScreen();
    tapNode(s->getEnterButton());
    EXPECT_EQ(s->getLoginDialog(), nullptr);
    auto* store = dynamic_cast<StoreAccountLayer*>(s->getChildByTag(StoreAccountLayer::kTag));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getView(), StoreAccountLayer::View::Login);
}

// The registration panel opens over the title, whose enter button stays: its own buttons sit
// beside the enter button, not over it.
TEST_F(UserLoginLayerTest, TheRegistrationButtonsLeaveTheEnterButtonClear)
{
    // Turns two opposite corners of a node into world coordinates and builds the rectangle from
    // the smaller values and the absolute differences. Scaling by parents is thus included, and
    // the size stays positive even for a mirrored node, which intersectsRect needs.
    auto screenBox = [](Node* n) {
        const Vec2 a = n->convertToWorldSpace(Vec2::ZERO), b = n->convertToWorldSpace(Vec2(n->getContentSize()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    UserLoginLayer* s = openLoginScreen();
    s->showRegisterPanel();
    // The overlap check would mean nothing if the button were gone or hidden, so its presence is
    // settled first.
    ASSERT_TRUE(s->getEnterButton() && s->getEnterButton()->isVisible());
    const Rect enter = screenBox(s->getEnterButton());
    for (int tag : {UserLoginLayer::kRegisterYes, UserLoginLayer::kRegisterNo}) {
        MenuItem* item = registrationItem(tag);
        ASSERT_TRUE(item) << tag;
        const Rect box = screenBox(item);
        EXPECT_FALSE(box.intersectsRect(enter)) << tag << " at " << box.origin.x << "," << box.origin.y << " "
                                                << box.size.width << "x" << box.size.height;
    }
}

TEST_F(UserLoginLayerTest, AWaitingBoxWithoutAnAnswerTurnsIntoConnectionFailedAfterEightSeconds)
{
    UserLoginLayer* s = openLoginScreen();
    s->showWaiting();
    DialogLayer* box = s->getWaitingBox();
    ASSERT_TRUE(box);
    s->showWaiting();
    EXPECT_EQ(s->getWaitingBox(), box) << "one box at a time";
    // Eight seconds are 480 frames at 60 a second. After 478 the box must still stand, and three
    // more pass the limit at 481.
    step(8 * 60 - 2);
    EXPECT_EQ(s->getWaitingBox(), box);
    EXPECT_EQ(shownMessage(), "");
    step(3);
    EXPECT_EQ(s->getWaitingBox(), nullptr);
    EXPECT_EQ(shownMessage(), getLocalizedText("ConnectionFailed"));

    // An answer in time takes the box with its timer.
    s->closeMessageDialog();
    step(10);
    s->showWaiting();
    step(60);
    s->hideWaiting();
    // The box was hidden after 60 frames. Had its timer lived on, it would fire 420 frames into
    // this wait and bring up the failure message.
    step(8 * 60);
    EXPECT_EQ(shownMessage(), "");
}

// A second message while a box is open changes only the stored text, not the box. Closing clears
// the stored text at once, while the box is checked to be gone 20 frames later, and only then is a
// new message shown.
TEST_F(UserLoginLayerTest, AnOpenMessageBoxKeepsItsText)
{
    UserLoginLayer* s = openLoginScreen();
    s->showMessage("first");
    s->showMessage("second");
    EXPECT_EQ(shownMessage(), "first");
    EXPECT_EQ(s->getMessageText(), "second");
    s->closeMessageDialog();
    EXPECT_EQ(s->getMessageText(), "");
    step(20);
    EXPECT_EQ(s->getMessageDialog(), nullptr);
    s->showMessage("third");
    EXPECT_EQ(shownMessage(), "third");
}

TEST_F(UserLoginLayerTest, TheVersionPromptShowsTheAddressAndItsYesOnlyClosesIt)
{
    UserLoginLayer* s = openLoginScreen();
    // The line break in the address is there to tell the stored address, which keeps it, from the
    // shown one, which does not.
    s->showVersionUpdatePrompt("https://example.invalid/client\n; rm -rf /");
    DialogLayer* prompt = s->getVersionPrompt();
    ASSERT_TRUE(prompt);
    s->showVersionUpdatePrompt("https://other.invalid/");
    EXPECT_EQ(s->getVersionPrompt(), prompt) << "a second prompt is not shown";
    EXPECT_EQ(s->getUpdateAddress(), "https://example.invalid/client\n; rm -rf /") << "nor its address kept";
    std::vector<std::string> texts;
    for (Node* child : prompt->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
    // The prompt holds two labels in this order, the localized notice and the address. The line
    // break is shown as a question mark, so the address stays on one line, while
    // getUpdateAddress() still returns it unchanged.
    EXPECT_EQ(texts, (std::vector<std::string>{getLocalizedText("newVersionUPdate"),
                                               "https://example.invalid/client?; rm -rf /"}));
    tapNode(prompt->getChildByTag(UserLoginLayer::kActionVersionYes));
    EXPECT_EQ(s->getVersionPrompt(), nullptr);
    EXPECT_EQ(screen(), s) << "the screen stays";
    // A change of screen would take some frames to show, so the running screen is looked at again
    // after 70 of them.
    step(70);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenLogin);
}

// Calls the check directly, without a screen. It returns the key of the message to show, or null
// when the form may be sent, and EXPECT_STREQ takes two nulls as equal.
TEST_F(UserLoginLayerTest, TheRegistrationFormsOwnChecks)
{
    struct Case {
        std::string name, password, again;
        const char* failed;
    };
    // The name needs at least three bytes and the password six. Both passwords are measured before
    // they are compared, so "123456" with "12345" is reported as short. The last two cases differ
    // in the final character and in length only, so comparing just the beginning would not pass.
    const Case cases[] = {
        {"ab", "secret1", "secret1", "UsernameShort"},
        {"abc", "secret1", "secret1", nullptr},
        {"中", "secret1", "secret1", nullptr}, // one character of three bytes
        {"abc", "12345", "12345", "PasswordShort"},
        {"abc", "123456", "123456", nullptr},
        {"abc", "123456", "12345", "PasswordShort"}, // not a mismatch
        {"abc", "1234567", "1234568", "PasswordsDoNotMatch"},
        {"abc", "1234567", "12345678", "PasswordsDoNotMatch"},
    };
    for (const auto& c : cases) {
        const char* failed = registrationFormError(c.name, c.password, c.again);
        EXPECT_STREQ(failed, c.failed) << c.name << " " << c.password << " " << c.again;
    }
}

// Runs one registration that fails on unequal passwords and one that succeeds, against a scripted
// account server that counts connections and keeps the frames it gets.
TEST_F(UserLoginLayerTest, AFailedCheckClosesTheAccountConnectionSoTheNextTryGetsItsOwn)
{
    ScriptedAccountServer server;
    setNetHostText(accountServerHost, "127.0.0.1");
    accountServerPort = server.port();
    UserLoginLayer* s = openLoginScreen();
    s->showRegisterPanel();
    ASSERT_TRUE(s->getRegisterPanel());
    EXPECT_EQ(registrationBox(UserLoginLayer::kBoxPassword)->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(registrationBox(UserLoginLayer::kBoxPasswordAgain)->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    type(registrationBox(UserLoginLayer::kBoxName), "newbie");
    type(registrationBox(UserLoginLayer::kBoxPassword), "secret-pw");
    type(registrationBox(UserLoginLayer::kBoxPasswordAgain), "secret-pX");
    type(registrationBox(UserLoginLayer::kBoxFourth), "mail@example.invalid");

    registrationItem(UserLoginLayer::kRegisterYes)->activate();
    EXPECT_NE(s->getWaitingBox(), nullptr);
    registrationItem(UserLoginLayer::kRegisterYes)->activate(); // ignored while waiting
    // The message is not there right after the press. The account connection runs on its own
    // thread, so frames are stepped until its result reaches the screen.
    ASSERT_TRUE(stepUntil([&] { return shownMessage() == getLocalizedText("PasswordsDoNotMatch"); }));
    EXPECT_EQ(s->getWaitingBox(), nullptr);
    EXPECT_TRUE(server.waitForNoOpenConnection()) << "the connection without a request is closed";
    EXPECT_TRUE(server.frames().empty());
    EXPECT_FALSE(accountThreadRunning.load());
    ASSERT_NE(s->getRegisterPanel(), nullptr) << "the form stays with what was typed";

    // The message box is taken away and given time to go before typing goes on, because type()
    // reaches the field by a tap.
    s->closeMessageDialog();
    step(20);
    // Only the repeated password is typed again. The frame checked below has the name and the
    // fourth field as well, which shows that the form kept them.
    type(registrationBox(UserLoginLayer::kBoxPasswordAgain), "secret-pw");
    registrationItem(UserLoginLayer::kRegisterYes)->activate();
    ASSERT_TRUE(stepUntil([&] { return server.frames().size() == 1; }));
    // One connection for each of the two tries. The press ignored while waiting must not have
    // opened a third.
    EXPECT_EQ(server.connections(), 2);
    const auto frame = server.frames()[0];
    EXPECT_EQ(frame.msgId, ID_ProtocolServerPlayerRegister_50000);
    // The fourth box travels as field 3, and fields 5 and 6 are written although they are zero.
    // The repeated password is compared on the client only and is not sent.
    EXPECT_EQ(dumpWireFields(frame.body), "1:\"newbie\" 2:\"secret-pw\" 3:\"mail@example.invalid\" 5:0 6:0");
    EXPECT_FALSE(log.contains("secret-pw"));
}

// A row starts with its id, which the selection and the saved ServerID use, followed by the server
// number, which goes into serverId. The test keeps the two apart by giving them different values.
TEST_F(UserLoginLayerTest, RegistrationRecordsTheChosenServerByItsId)
{
    useServerList("1,11,one,10.0.0.1,7001,,0,\n2,22,two,10.0.0.2,7002,,0,\n3,33,three,10.0.0.3,7003,,0,\n");
    setNetHostText(accountServerHost, "127.0.0.1");
    // Nothing listens on this port, so no answer can change what the press itself recorded.
    accountServerPort = unusedTcpPort();
    struct Case {
        int selected;
        const char* host;
        int number;
    };
    const Case cases[] = {{2, "10.0.0.2", 22}, {3, "10.0.0.3", 33}, {0, "10.0.0.1", 11}};
    for (const auto& c : cases) {
        HeadlessDirector::reset();
        UserLoginLayer* s = openLoginScreen();
        selectedServerId = c.selected;
        s->showRegisterPanel();
        registrationItem(UserLoginLayer::kRegisterYes)->activate();
        EXPECT_STREQ(gameServerHost, c.host) << c.selected;
        EXPECT_EQ(serverId.load(), c.number) << c.selected;
        // The numbers are eleven times the row ids, so 22 / 11 gives the expected saved id 2.
        EXPECT_EQ(tables().GetGameSaveValue("ServerID"), std::to_string(c.number / 11)) << c.selected;
        // Mode 1 marks the connection as a registration; the login form uses mode 0.
        EXPECT_EQ(accountLoginMode.load(), 1);
        EXPECT_EQ(accountLoggedIn.load(), 0);
        // The press started a connection attempt, which is ended here so that it cannot run on
        // into the next case.
        resetNetwork();
    }
}

TEST_F(UserLoginLayerTest, TheLoginFormStartsFromTheSavedAccountAndActsOnTheButtonUnderTheFinger)
{
    UserLoginLayer* s = openLoginScreen();
    s->showLoginDialog();
    EXPECT_STREQ(s->getLoginDialog()->getNameBox()->getText(), "") << "nothing saved yet";
    // The boxes are filled when the form opens, so it is closed and opened again to take up the
    // account saved in between.
    s->hideLoginDialog();
    tables().SetGameSaveValue("UserName", "alice");
    tables().SetGameSaveValue("UserPass", "pw-alice");
    s->showLoginDialog();
    LoginDialogLayer* form = s->getLoginDialog();
    EXPECT_STREQ(form->getNameBox()->getText(), "alice");
    EXPECT_STREQ(form->getPasswordBox()->getText(), "pw-alice");
    EXPECT_EQ(form->getPasswordBox()->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(form->getNameBox()->getMaxLength(), 64);

    // Begins on one-key, ends on register: the registration panel replaces the form.
    touchBeganAt(centreOf(dialogButton(LoginDialogLayer::kActionOneKey)));
    touchEndedAt(centreOf(dialogButton(LoginDialogLayer::kActionRegister)));
    EXPECT_EQ(s->getLoginDialog(), nullptr);
    EXPECT_NE(s->getRegisterPanel(), nullptr);
    EXPECT_FALSE(accountThreadRunning.load());
    step(2);

    // Ends outside every button: only the press goes.
    s->closePanel();
    s->showLoginDialog();
    touchBeganAt(centreOf(dialogButton(LoginDialogLayer::kActionLogin)));
    touchEndedAt(Vec2(5, 5));
    EXPECT_EQ(dialogButton(LoginDialogLayer::kActionLogin)->getState(), 0);
    EXPECT_EQ(s->getWaitingBox(), nullptr);

    // Login: the typed account is kept, the account connection starts in mode 0.
    setNetHostText(accountServerHost, "127.0.0.1");
    // With no server behind the port the login stays unanswered, so the waiting box and the form
    // are still there to be checked.
    accountServerPort = unusedTcpPort();
    type(s->getLoginDialog()->getNameBox(), "bob");
    type(s->getLoginDialog()->getPasswordBox(), "pw-bob");
    tapNode(dialogButton(LoginDialogLayer::kActionLogin));
    // The account is saved by the press itself, before any server has accepted it.
    EXPECT_EQ(tables().GetGameSaveValue("UserName"), "bob");
    EXPECT_EQ(tables().GetGameSaveValue("UserPass"), "pw-bob");
    EXPECT_EQ(accountLoginMode.load(), 0);
    EXPECT_NE(s->getWaitingBox(), nullptr);
    EXPECT_NE(s->getLoginDialog(), nullptr);
}

// Covers the choice made when the panel opens: the saved server if the list has it, otherwise row
// one.
TEST_F(UserLoginLayerTest, TheServerPanelShowsTheSavedServerOrRowOne)
{
    struct Case {
        const char* saved;
        const char* rows;
        std::string label;
        int selected;
    };
    // The saved id 9 is not in its list and gives way to row one. In the last case the list has no
    // row one either: the label stays empty, yet the selection is still 1.
    const Case cases[] = {
        {"", "1,1,alpha,127.0.0.1,7200,,0,\n2,2,beta,127.0.0.1,7201,,0,\n", "1区: alpha", 1},
        {"2", "1,1,alpha,127.0.0.1,7200,,0,\n2,2,beta,127.0.0.1,7201,,0,\n", "2区: beta", 2},
        {"9", "1,1,alpha,127.0.0.1,7200,,0,\n", "1区: alpha", 1},
        {"", "2,2,beta,127.0.0.1,7201,,0,\n", "", 1},
    };
    for (const auto& c : cases) {
        useServerList(c.rows);
        tables().SetGameSaveValue("ServerID", c.saved);
        HeadlessDirector::reset();
        UserLoginLayer* s = openLoginScreen();
        s->showServerPanel();
        ASSERT_TRUE(s->getServerPanel());
        EXPECT_EQ(panelLabel(), c.label) << c.saved;
        EXPECT_EQ(selectedServerId, c.selected) << c.saved;
        // The server panel takes the place of the title's enter button, so the button has to be
        // gone.
        EXPECT_EQ(s->getEnterButton(), nullptr);
    }
}

TEST_F(UserLoginLayerTest, AServerPickedFromTheListBecomesTheChoiceAndTheListGoesHalfASecondLater)
{
    useServerList("1,101,a-long-server-name,127.0.0.1,7200,,0,\n2,102,b,127.0.0.2,7201,,0,\n");
    UserLoginLayer* s = openLoginScreen();
    s->onButtonAction(UserLoginLayer::kActionServerList);
    DialogLayer* popup = s->getServerListPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(s->getEnterButton(), nullptr);
    CellListCtronller* list = s->getServerList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItemCount(), 2u);
    // The item carries the row id 2, not the server number 102 from the second column.
    EXPECT_EQ(list->getItem(1)->itemId, 2);

    // The second row, as the player touches it.
    Node* row = list->getItem(1)->node;
    ASSERT_TRUE(row->getParent()) << "on screen";
    tapNode(row);
    // The choice is complete as soon as the touch ends: the globals the connection uses and the
    // saved values are both set before a frame passes.
    EXPECT_EQ(selectedServerId, 2);
    EXPECT_STREQ(gameServerHost, "127.0.0.2");
    EXPECT_STREQ(gameServerName, "b");
    EXPECT_EQ(serverId.load(), 102);
    EXPECT_EQ(gameServerPort.load(), 7201);
    EXPECT_EQ(tables().GetGameSaveValue("ServerID"), "2");
    EXPECT_EQ(tables().GetGameSaveValue("ServerName"), "b");
    EXPECT_EQ(tables().GetGameSaveValue("ServerPort"), "7201");
    // The popup is moved far off the screen at once but lives on until its removal, so
    // getServerListPopup() being set does not mean that the player can see it.
    EXPECT_EQ(popup->getPosition(), Vec2(-4096, -9000));
    s->showServerPanel();
    s->showServerList();
    EXPECT_EQ(s->getServerPanel(), nullptr) << "nothing opens while the list closes";
    EXPECT_EQ(s->getServerListPopup(), popup);
    // Half a second is 30 frames. The popup must still exist after 29 and be gone after 31.
    step(29);
    EXPECT_EQ(s->getServerListPopup(), popup);
    step(2);
    EXPECT_EQ(s->getServerListPopup(), nullptr);
    EXPECT_EQ(s->getServerList(), nullptr);

    // On the panel the label follows the choice; a shorter name leaves nothing of the longer.
    s->showServerPanel();
    // An opened panel writes the row id and a space after the colon, as in "2区: b". selectServer()
    // writes the server number without a space, as in "102区:b". The two forms differ, and both are
    // fixed here.
    EXPECT_EQ(panelLabel(), "2区: b");
    s->selectServer(1);
    EXPECT_EQ(panelLabel(), "101区:a-long-server-name");
    s->selectServer(2);
    EXPECT_EQ(panelLabel(), "102区:b");
    EXPECT_STREQ(gameServerName, "b");
}

TEST_F(UserLoginLayerTest, EnterGameOnlyAfterALoginAndWithTheRegistrationClosed)
{
    ScriptedGameServer server;
    // The row points to the scripted server's own port, so entering the game makes a real
    // connection.
    useServerList("1,7,local,127.0.0.1," + std::to_string(server.port()) + ",,0,\n");
    UserLoginLayer* s = openLoginScreen();
    s->showServerPanel();
    s->onButtonAction(UserLoginLayer::kActionEnterGame);
    EXPECT_EQ(s->getWaitingBox(), nullptr) << "not logged in";
    accountLoggedIn = 1;
    s->showRegisterPanel();
    s->onButtonAction(UserLoginLayer::kActionEnterGame);
    EXPECT_EQ(s->getWaitingBox(), nullptr) << "the registration panel is open";
    s->closePanel();
    // With nothing selected the press falls back to row one, which brings the selection to 1 and
    // the server number to 7.
    selectedServerId = 0;
    tapNode(s->getServerPanel()->getChildByTag(UserLoginLayer::kActionEnterGame));
    EXPECT_NE(s->getWaitingBox(), nullptr);
    EXPECT_EQ(selectedServerId, 1);
    EXPECT_EQ(serverId.load(), 7);
    EXPECT_TRUE(server.waitForConnections(1));
    // The server seeing the connection is not the end on the client's side. The frames run until
    // the socket is stored and the queued messages are taken.
    ASSERT_TRUE(stepUntil([] { return gameSocket.load() >= 0 && recvQueue.count() == 0; }));
}

TEST_F(UserLoginLayerTest, TheStoreCheckRunsBesideTheFramesAndItsAnswerOpensTheServerPanel)
{
    ASSERT_TRUE(configureStoreAccount("100234", "0123456789abcdef0123456789abcdef", "https://check.invalid/login"));
    std::mutex lock;
    std::condition_variable released;
    bool answer = false;
    std::string reply;
    std::string postedBody, postedAddress;
    // Stands in for the web request and blocks until the test allows an answer. It runs beside the
    // test's own thread and uses its local variables by reference, so the check must have ended
    // before they go out of scope.
    StoreLoginCheck::getInstance().setPost([&](const char* body, const char* address, char* out) {
        std::unique_lock<std::mutex> guard(lock);
        postedBody = body;
        postedAddress = address;
        released.wait(guard, [&] { return answer; });
        std::strncpy(out, reply.c_str(), 8191);
        // An empty reply plays a request that failed. "Failed: expired" comes back with 0, as a
        // request that worked, so the check has to recognise the refusal by its text.
        return reply.empty() ? -1 : 0;
    });
    struct Case {
        const char* reply;
        bool accepted;
    };
    const Case cases[] = {{"", false}, {"Failed: expired", false}, {"user-42", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        HeadlessDirector::reset();
        UserLoginLayer* s = openLoginScreen();
        {
            std::lock_guard<std::mutex> guard(lock);
            // The gate is closed again before the tap, or the next request would run straight
            // through on the answer allowed in the case before.
            answer = false;
            reply = c.reply;
        }
        tapNode(s->getEnterButton());
        auto* store = dynamic_cast<StoreAccountLayer*>(s->getChildByTag(StoreAccountLayer::kTag));
        ASSERT_TRUE(store);
        type(store->getTokenBox(), "a b&key=x");
        tapNode(store->getChildByTag(StoreAccountLayer::kActionConfirm));
        step(30); // the frames go on while the check waits for its answer
        EXPECT_EQ(s->getChildByTag(StoreAccountLayer::kTag), nullptr);
        EXPECT_TRUE(StoreLoginCheck::getInstance().busy());
        EXPECT_EQ(s->getServerPanel(), nullptr);
        {
            std::lock_guard<std::mutex> guard(lock);
            // Changed under the lock, so the request cannot test the flag, miss the change and
            // then sleep through the notification.
            answer = true;
        }
        released.notify_all();
        // Waits for the request to finish. The frame after it is needed as well, because the
        // result is taken up on the main thread.
        StoreLoginCheck::getInstance().wait();
        step(1);
        EXPECT_FALSE(StoreLoginCheck::getInstance().busy());
        // The space, the ampersand and the equals sign become %20, %26 and %3D, so the typed text
        // stays the value of the one key field.
        EXPECT_EQ(postedBody, "key=a%20b%26key%3Dx") << "the token cannot add a field";
        EXPECT_EQ(postedAddress, "https://check.invalid/login");
        EXPECT_EQ(s->getServerPanel() != nullptr, c.accepted);
        EXPECT_EQ(s->getEnterButton() == nullptr, c.accepted);
        EXPECT_EQ(accountLoggedIn.load(), c.accepted ? 1 : 0);
        // An accepted id is stored with a prefix, so "user-42" becomes "IOSQZ_user-42". After a
        // refusal openId stays empty.
        EXPECT_STREQ(openId, c.accepted ? "IOSQZ_user-42" : "");
        EXPECT_EQ(storeLoginReady, 0);
    }
    // The token must not be logged as it was typed or in its encoded form, so both are searched
    // for.
    EXPECT_FALSE(log.contains("a b&key=x"));
    EXPECT_FALSE(log.contains("a%20b"));
}

TEST_F(UserLoginLayerTest, TheAccountCentresLogOffReturnsToTheLoginScreen)
{
    ASSERT_TRUE(configureStoreAccount("100234", "0123456789abcdef0123456789abcdef", "https://check.invalid/login"));
    HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenTown));
    Scene* town = runningScene();
    openStoreAccountCenter(town);
    // The second call finds the centre already open and must not add another layer on top, so one
    // is counted below.
    openStoreAccountCenter(town);
    int centres = 0;
    for (Node* child : town->getChildren()) centres += dynamic_cast<StoreAccountLayer*>(child) != nullptr;
    EXPECT_EQ(centres, 1);
    auto* centre = dynamic_cast<StoreAccountLayer*>(town->getChildByTag(StoreAccountLayer::kTag));
    ASSERT_TRUE(centre);
    tapNode(centre->getChildByTag(StoreAccountLayer::kActionLogOff));
    // The tap only raises a request. The next frame takes it, sets it back to 0 and starts the
    // change of screen.
    EXPECT_EQ(logoutRequested, 1);
    step(1);
    EXPECT_EQ(logoutRequested, 0);
    // The login screen runs only after the loading transition has played all its frames, so the
    // test steps one past its length.
    step(TransitionLoadingLayer::kFrameTotal + 1);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenLogin);
    EXPECT_NE(screen(), nullptr);
}
