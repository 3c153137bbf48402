// The login screen's game servers: the server panel with the chosen server, the server list of
// server.csv, the choice of a row, and the enter-game step that starts the game connection.
#include "common/FixedText.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "common/StringHelpers.h"
#include "login/UserLoginLayer.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SocketManager.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "tables/ServerListGlobals.h"
#include "tables/TablesManager.h"

// Lets the player choose a game server and starts the connection to it. The panel shows the saved
// choice; a touched list row returns as a row id, which selectServer stores before it closes the
// list. enterGame applies the chosen row once more, hands its address to the socket manager and
// starts the thread. chooseServerRow is the step they share for copying a row into the network
// globals and the settings. selectedServerId carries the choice between the steps, and enterGame
// turns a 0 in it into row 1.
USING_NS_CC;

namespace {
constexpr int kServerPanelZ = 5;
constexpr int kServerListPopupZ = 21;
constexpr int kServerListZ = 20;
constexpr float kListCloseSeconds = 0.5f;

int savedServerId()
{
    return stringToInt(TablesManager::getInstance()->GetGameSaveValue("ServerID"));
}

// The caller passes the separator because the panel's first text has a space after the colon and
// the list's heading has none: 3, "区:" and "Alpha" give "3区:Alpha".
std::string zoneLabel(int number, const char* separator, const std::string& name)
{
    return std::to_string(number) + separator + name;
}
} // namespace

// The row is looked up before anything is written, so an unknown id leaves globals and settings as
// they were. Two numbers are kept apart here: the serverId global gets the row's serverNumber,
// while the ServerID setting gets the row id, which savedServerId later feeds back into
// GetServerInfo.
bool UserLoginLayer::chooseServerRow(int rowId)
{
    TablesManager* tables = TablesManager::getInstance();
    const _serverInfo* row = tables->GetServerInfo(rowId);
    if (!row) return false;
    // Each text replaces the whole earlier one; the table refused hosts that would not fit, and
    // a long name is cut at a character boundary.
    setNetHostText(gameServerHost, row->host.c_str());
    setFixedTextUtf8(gameServerName, row->name);
    serverId = row->serverNumber;
    gameServerPort = row->port;
    tables->SetGameSaveValue("ServerID", std::to_string(row->id));
    tables->SetGameSaveValue("ServerName", row->name);
    tables->SetGameSaveValue("ServerPort", std::to_string(row->port));
    tables->SaveGameSaveFile();
    return true;
}

void UserLoginLayer::showServerPanel()
{
    clearPanels();
    // Tested after clearPanels, so a list or panel that is still there afterwards is not covered
    // by a second one.
    if (_serverListPopup || _serverPanel) return;
    const Size size(320, 160);
    _serverPanel = DialogLayer::create(size);
    if (!_serverPanel) return;
    _serverPanel->setBackground("bulletbk.png", false);
    _serverPanel->setKind(DialogLayer::kKindLogin);

    TablesManager* tables = TablesManager::getInstance();
    // A saved id without a row falls back to row 1: with 7 saved and no row 7, selectedServerId
    // becomes 1 and the label names row 1. If row 1 is missing too, the label stays empty and the
    // selection is still 1.
    selectedServerId = savedServerId();
    std::string text;
    if (const _serverInfo* row = tables->GetServerInfo(selectedServerId)) {
        text = zoneLabel(selectedServerId, "区: ", row->name);
    } else {
        selectedServerId = 1;
        if (const _serverInfo* first = tables->GetServerInfo(1)) text = zoneLabel(1, "区: ", first->name);
    }

    ButtonSprite* list = ButtonSprite::create("login/login_server_bk.png", "login/login_server_bk.png",
                                              "login/login_server_bk.png");
    if (list) list->setActionId(kActionServerList);
    _serverPanel->addButton(list, Vec2(160, 138), 1, kActionServerList);
    Label* label = Label::createWithSystemFont(text, "", 26);
    _serverPanel->addNode(label, Vec2(160, 138), 1, kServerLabelTag);
    ButtonSprite* enter = ButtonSprite::create("login/enter_game1.png", "login/enter_game2.png", "login/enter_game2.png");
    if (enter) enter->setActionId(kActionEnterGame);
    _serverPanel->addButton(enter, Vec2(160, 50), 1, kActionEnterGame);

    // With the anchor at the lower-left corner, x has to step back by half the scaled width, 160
    // being half of 320. For a window 960 wide and uiScale 1.5 that is 480 - 240 = 240, and y is
    // 45.
    _serverPanel->setAnchorPoint(Vec2::ZERO);
    _serverPanel->setScale(uiScale);
    _serverPanel->setPosition(Vec2(_winSize.width / 2 - 160 * uiScale, 30 * uiScale));
    addChild(_serverPanel, kServerPanelZ);
}

// The open-popup test comes before clearPanels, so asking again while the list is up disturbs
// nothing.
void UserLoginLayer::showServerList()
{
    if (_serverListPopup) return;
    clearPanels();
    const Size size(501, 587);
    _serverListPopup = DialogLayer::create(size);
    if (!_serverListPopup) return;
    _serverListPopup->setBackground("login/login_select_server_server.png", false);
    _serverListPopup->setSwallowAll(true);

    TablesManager* tables = TablesManager::getInstance();
    int shownId = savedServerId();
    // Only the heading uses this fallback; selectedServerId is not touched until a row is picked.
    if (shownId == 0) shownId = 1;
    if (const _serverInfo* row = tables->GetServerInfo(shownId)) {
        _serverListPopup->addNode(Label::createWithSystemFont(zoneLabel(shownId, "区:", row->name), "", 28),
                                  Vec2(250.5f, 523.5f), 10, -1);
    }

    _serverList = CellListCtronller::create(Size(410, 370));
    if (_serverList) {
        _serverList->setWindowId(kScreenLogin);
        _serverList->setupTable(22, CellListCtronller::kDirectionVertical, 410, 57, 1);
        _serverList->setAnchorPoint(Vec2::ZERO);
        _serverList->setPosition(Vec2(45.5f, 28.5f));
        _serverList->owner = this;
        // Rows are read by index until the table returns null. A row whose cell picture cannot be
        // loaded is left out and the others are still listed.
        for (int i = 0; const _serverInfo* row = tables->GetServerInfoByIndex(i); ++i) {
            Sprite* cell = Sprite::create("login/login_select_server_server_1.png");
            if (!cell) continue;
            const Size cellSize = cell->getContentSize();
            // The tag has to be the row id, not the index, because onListCellTouched passes it
            // straight to selectServer.
            cell->setTag(row->id);
            ButtonSprite* pick = ButtonSprite::create("login/login_select_server_server_1.png",
                                                      "login/login_select_server_server_2.png",
                                                      "login/login_select_server_server_2.png");
            if (pick) {
                pick->setPosition(Vec2(cellSize.width / 2, cellSize.height / 2));
                cell->addChild(pick, 0, CellListCtronller::kSelectionButtonTag);
            }
            const std::string texts[] = {std::to_string(row->id) + "区:", " " + row->name};
            const float xs[] = {90, 155};
            for (int t = 0; t < 2; ++t) {
                Label* label = Label::createWithSystemFont(texts[t], "", 28);
                // Anchored at the left edge, the names all start at x 155 however wide they are.
                label->setAnchorPoint(Vec2(0, 0.5f));
                label->setPosition(Vec2(xs[t], cellSize.height / 2));
                // Above the button's z 0, which would otherwise cover the text.
                cell->addChild(label, 3);
            }
            auto* item = new _CellInfo();
            item->itemId = row->id;
            item->node = cell;
            // Sprite::create returns an autoreleased node; the extra reference keeps the cell
            // alive after this frame, while it is not yet a child of anything here.
            cell->retain();
            _serverList->addItem(item);
        }
        _serverListPopup->addChild(_serverList, kServerListZ);
    }
    addCentredPopup(_serverListPopup, size, kServerListPopupZ);
}

// An id without a row leaves the globals, the settings and the label unchanged, but the list still
// closes.
void UserLoginLayer::selectServer(int rowId)
{
    _listClosing = false;
    selectedServerId = rowId;
    // chooseServerRow stands first in the condition so that the choice is stored even when no
    // panel is up; swapping the operands would skip it then.
    if (chooseServerRow(rowId) && _serverPanel) {
        if (auto* label = dynamic_cast<Label*>(_serverPanel->getChildByTag(kServerLabelTag)))
            label->setString(zoneLabel(serverId.load(), "区:", gameServerName));
    }
    // removeServerList does nothing until this flag is set.
    _listClosing = true;
    if (!_serverListPopup) return;
    // Out of sight at once; taken down a moment later, after the list's own touch handling.
    _serverListPopup->setPosition(Vec2(-4096, -9000));
    // The action belongs to the popup, so taking the popup out earlier with cleanup also cancels
    // the pending call.
    _serverListPopup->runAction(Sequence::create(DelayTime::create(kListCloseSeconds),
                                                 CallFunc::create([this] { removeServerList(); }), nullptr));
}

void UserLoginLayer::removeServerList()
{
    if (!_listClosing) return;
    // The list leaves before the popup because removePopup drops all the popup's children, which
    // would take the list away while _serverList still pointed to it.
    if (_serverList) {
        // The list's own children stay with it: it lets go of its table view itself.
        _serverList->clearItems();
        _serverList->removeFromParentAndCleanup(true);
        _serverList = nullptr;
    }
    removePopup(_serverListPopup);
}

int UserLoginLayer::onListCellTouched(int tag)
{
    BaseLayer::onListCellTouched(tag);
    selectServer(tag);
    return 0;
}

// The address must reach the socket manager before the thread starts. The mask keeps the port
// within 0 to 65535; 7001 passes unchanged.
void UserLoginLayer::enterGame()
{
    showWaiting();
    if (selectedServerId == 0) selectedServerId = 1;
    if (chooseServerRow(selectedServerId))
        SocketManager::GetInstance()->SetServerAddress(gameServerHost, gameServerPort.load() & 0xFFFF);
    // A game connection still open belongs to an earlier try: it goes before the new one.
    if (gameSocket.load() >= 0) stopNetworkThreads();
    startGameServerThread();
}
