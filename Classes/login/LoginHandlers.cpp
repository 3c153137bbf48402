/*
 * Carries the player from one network event to the next until the town opens. A finished account
 * connection makes the login screen send the request that the connection was opened for; the
 * replies then report an error, log a new account in over another connection, or close the
 * connections and show the server panel. Game-server replies fill the shared player record and
 * choose the next screen. The login screen may be gone when an event arrives, so it is looked up
 * on each call and tested before use, while global state is changed without it.
 */
#include "login/LoginHandlers.h"

#include "Game.pb.h"
#include "Login.pb.h"
#include "base/Log.h"
#include "common/ScreenId.h"
#include "login/LoginFormBox.h"
#include "login/UserLoginLayer.h"
#include "net/GameGlobals.h"
#include "net/LocalNetEvent.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "net/SocketManager.h"
#include "net/_NetPacketInfo.h"
#include "platform/MessageBox.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/TablesManager.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
UserLoginLayer* loginScreen()
{
    return findOnScreen<UserLoginLayer>(kScreenLogin);
}

void showKey(const char* key)
{
    showMessageOnScreen(getLocalizedText(key));
}

// The network loop stops and both connections go (the account login's acceptance and a client
// too old for the server).
void closeConnections()
{
    // The flag drops before the reset, so a loop that tests it is told to stop before its
    // connections go.
    netRunning = 0;
    SocketManager::GetInstance()->Reset();
}

// The player record from a login or role-creation reply: both carry these fields under the
// same numbers. Every copy stays inside its field (the record's setters cut what is longer).
template <class Reply>
void fillPlayerRecord(const Reply& reply)
{
    playerInfo.setName(reply.field4());
    playerInfo.playerId = reply.field3();
    playerInfo.heroId = reply.field11();
    currentHeroId = reply.field11();
    skipOwnSeatReplay = reply.field18();
    playerInfo.setHeroData(reply.field12());
    udpEnabled = reply.field23();
    const int received = reply.field13_size();
    // Bounded on both sides: a longer reply is cut at kValueCount, and a shorter one leaves the
    // remaining slots with their earlier values.
    for (int i = 0; i < received && i < _PlayerInfo::kValueCount; ++i) playerInfo.values[i] = reply.field13(i);
    if (const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(reply.field11())) {
        // The hero table's values replace what the reply put in these two slots, so this has to
        // follow the loop. A hero missing from the table leaves the slots as they are.
        playerInfo.values[_PlayerInfo::kValueHeroSpeed] = hero->speed;
        playerInfo.values[_PlayerInfo::kValueHeroValue8] = hero->value8;
    }
    // Read from the array, not from the reply, so it too depends on the loop having run.
    guideStepId = playerInfo.values[_PlayerInfo::kValueGuideStep];
}
} // namespace

// --- local events ----------------------------------------------------------------------------

void onAccountLoginAccepted(const _NetPacketInfo&)
{
    // The connections and the login flag are global and change even when the login screen is gone;
    // the panels below need the screen.
    closeConnections();
    accountLoggedIn = 1;
    if (UserLoginLayer* screen = loginScreen()) {
        screen->clearPanels();
        screen->hideWaiting();
        screen->closePanel();
        screen->slideOutPanel();
        screen->showServerPanel();
    }
}

void onAccountLoginRefused(const _NetPacketInfo& record)
{
    cocos2d::MessageBox(record.body.c_str(), "");
    // The waiting display goes first, then the form comes back for another try.
    if (UserLoginLayer* screen = loginScreen()) {
        screen->hideWaiting();
        screen->showLoginDialog();
    }
}

void onAccountText(const _NetPacketInfo& record)
{
    // Kinds 1 and 2 just show their text; kind 0 also takes the login screen on to its enter
    // button. Other kinds are dropped without a message.
    if (record.arg != 0 && record.arg != 1 && record.arg != 2) return;
    cocos2d::MessageBox(record.body.c_str(), "");
    if (record.arg != 0) return;
    if (UserLoginLayer* screen = loginScreen()) {
        screen->closePanel();
        screen->hideWaiting();
        screen->slideOutPanel();
        screen->showEnterButton();
    }
}

void onGameConnected(const _NetPacketInfo&)
{
    MessageCommand::getInstance()->SendUserLogin();
}

void onGameConnectionLost(const _NetPacketInfo&)
{
    showKey("HasBeenDisconnected");
    // Does not ask for the login screen, so a connection lost on a later screen leads back as
    // well.
    TransitionLoadingLayer::switchTo(kScreenServerSelection);
}

void onAccountConnected(const _NetPacketInfo& record)
{
    UserLoginLayer* screen = loginScreen();
    if (!screen) return;
    // One handler serves three events; the message id tells which request the new connection was
    // opened for.
    switch (record.msgId) {
    case kLocalNetEventAccountConnected: screen->saveAndLogin(); break;
    case kLocalNetEventAccountRegisterConnected: screen->submitRegistration(); break;
    case kLocalNetEventAccountOneKeyConnected: screen->sendOneKeyRegister(); break;
    default: break;
    }
}

// --- account server ------------------------------------------------------------------------

void onServerPlayerLoginAck(const login::ProtocolServerPlayerLoginAck_50003& ack)
{
    cocos2d::logDebug("ID_ProtocolServerPlayerLoginAck_50003");
    MessageCommand::getInstance()->HandleServerPlayerLoginAck(ack);
}

void onServerPlayerRegisterAck(const login::ProtocolServerPlayerRegisterAck_50001& ack)
{
    cocos2d::logDebug("ID_ProtocolServerPlayerRegisterAck_50001");
    UserLoginLayer* screen = loginScreen();
    if (!screen) return;
    switch (ack.field1()) {
    case 0:
        // The new account logs in over a fresh account connection.
        screen->saveRegisteredAccount();
        screen->closePanel();
        screen->hideWaiting();
        // The display of the finished request is replaced by a new one, which covers the second
        // connection.
        screen->showWaiting();
        screen->connectAccountServer();
        break;
    case 1:
        screen->hideWaiting();
        showKey("TheUsersExisted");
        break;
    case 2:
        screen->hideWaiting();
        showKey("RegistrationFailure");
        break;
    default:
        break;
    }
}

void onServerOneKeyRegisterAck(const login::ProtocolServerOneKeyRegisterAck_50009& ack)
{
    UserLoginLayer* screen = loginScreen();
    if (!screen) return;
    switch (ack.field1()) {
    case 0: {
        // What the login form cannot send whole could never log in again: nothing is kept.
        if (!fitsLoginFormBox(ack.field2()) || !fitsLoginFormBox(ack.field3())) {
            // Logs the lengths, not the issued name or password. The sizes are bytes while the
            // limit is characters, so a refused text of 65 three-byte characters shows as 195
            // bytes.
            cocos2d::log("one-key registration: the issued name (%zu bytes) or password (%zu bytes) is longer than "
                         "the login form's %d characters; refused",
                         ack.field2().size(), ack.field3().size(), kLoginFormMaxTextLength);
            screen->hideWaiting();
            showKey("RegistrationFailure");
            break;
        }
        // The issued password goes to the settings store, which keeps it in secure storage.
        TablesManager* tables = TablesManager::getInstance();
        tables->SetGameSaveValue("UserName", ack.field2());
        tables->SetGameSaveValue("UserPass", ack.field3());
        // Has to follow both writes, because the form's refillAccount reads the store.
        screen->refillLoginDialog();
        screen->hideWaiting();
        screen->connectAccountServer();
        break;
    }
    case 1:
        screen->hideWaiting();
        showKey("RegistrationFailure");
        break;
    default:
        break;
    }
}

// --- game server ---------------------------------------------------------------------------

void onUserLoginAck(const game::ProtocolUserLoginAck_1004& ack)
{
    cocos2d::logDebug("ID_ProtocolUserLoginAck_1004,ackPacket.ackflag():%d", ack.ackflag());
    // 0 enters the town, 1 goes on to role creation, 2 asks for a client update and 3 reports a
    // full server.
    switch (ack.ackflag()) {
    case 0: {
        billboardFirstText.clear();
        billboardSecondText.clear();
        const int64_t now = MessageCommand::getInstance()->clock().wallSeconds();
        // The number of the local day since 1970: the zone offset is taken off before the division
        // so that the day changes at local midnight. With hoursWestOfUtc at -8 and now at 57600
        // (16:00 UTC on day 0), (57600 + 28800) / 86400 gives day 1.
        billboardDay = static_cast<int>((now - static_cast<int64_t>(hoursWestOfUtc) * 3600) / 86400);
        openUdpSocket();
        fillPlayerRecord(ack);
        // The switch comes after the record is filled, so the town starts with this player's data.
        TransitionLoadingLayer::switchTo(kScreenTown);
        break;
    }
    case 1:
        // The record is left alone here; onUserRegisterAck fills it once the role is created.
        TransitionLoadingLayer::switchTo(kScreenRoleCreation);
        break;
    case 2:
        if (UserLoginLayer* screen = loginScreen()) {
            screen->hideWaiting();
            screen->showVersionUpdatePrompt(ack.field8());
        }
        // Outside the screen test, so a client that is too old is disconnected even when there is
        // no login screen to show the prompt.
        closeConnections();
        break;
    case 3:
        if (UserLoginLayer* screen = loginScreen()) screen->hideWaiting();
        showKey("FullServer");
        break;
    default:
        break;
    }
}

void onUserRegisterAck(const game::ProtocolUserRegisterAck_1002& ack)
{
    // Runs before the result is read, so it applies to unknown results too.
    hideWaitingOnAllScreens();
    switch (ack.field1()) {
    case 0:
        fillPlayerRecord(ack);
        TransitionLoadingLayer::switchTo(kScreenTown);
        break;
    case 1:
        // The message is tied to the role screen: a late reply that arrives on another screen
        // shows nothing.
        if (findNodeOnScreen(kScreenRoleCreation)) showKey("TheUsersExisted");
        break;
    default:
        break;
    }
}
