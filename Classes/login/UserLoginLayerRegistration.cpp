// The login screen's registration: the registration panel (a form the account server checks
// names and passwords of) and one-key registration (the account server makes both up).
#include "common/ScreenScale.h"
#include "login/LoginDialogLayer.h"
#include "login/LoginFormBox.h"
#include "login/RegistrationForm.h"
#include "login/UserLoginLayer.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "tables/ServerListGlobals.h"
#include "tables/TablesManager.h"
#include "ui/EditBox.h"

// Runs account registration from the login screen. The Yes item picks a game server and opens an
// account connection in mode 1; submitRegistration then checks the form and sends it. The panel
// has to stay up between those two steps, because the boxes are read only when the request is
// built. The name and password that were sent are kept in the layer, and saveRegisteredAccount
// later copies them into the saved settings. One-key registration sends its request without
// reading the form.
USING_NS_CC;

namespace {
constexpr int kRegisterPanelZ = 5;

// A null panel, an absent tag and a child that is not an EditBox all give an empty text, so a
// missing box looks the same to the caller as one left blank.
std::string boxText(Node* panel, int tag)
{
    auto* box = panel ? dynamic_cast<ui::EditBox*>(panel->getChildByTag(tag)) : nullptr;
    return box ? box->getText() : "";
}

void setBoxText(Node* panel, int tag, const std::string& text)
{
    if (auto* box = panel ? dynamic_cast<ui::EditBox*>(panel->getChildByTag(tag)) : nullptr) box->setText(text.c_str());
}
} // namespace

// A second call while the panel is up changes nothing. The login dialog is hidden last, so it
// stays on screen when the panel cannot be created.
void UserLoginLayer::showRegisterPanel()
{
    if (_registerPanel) return;
    const Size size(378, 296);
    _registerPanel = DialogLayer::create(size);
    if (!_registerPanel) return;
    _registerPanel->setBackground("login/login_registration_id.png", false);
    _registerPanel->setSwallowAll(true);
    struct Item {
        int tag;
        const char* normal;
        const char* selected;
        Vec2 position;
    };
    const Item items[] = {
        {kRegisterYes, "login/login_registration_yes1.png", "login/login_registration_yes2.png", Vec2(66, -26)},
        {kRegisterNo, "login/login_registration_no1.png", "login/login_registration_no2.png", Vec2(312, -26)},
    };
    for (const Item& item : items) {
        // The lambda runs long after this loop, when the items array is gone, so it captures a
        // copy of the tag and not the item.
        const int tag = item.tag;
        MenuItemImage* menuItem =
            MenuItemImage::create(item.normal, item.selected, [this, tag](Ref*) { onRegisterMenu(tag); });
        if (menuItem) menuItem->setTag(tag);
        _registerPanel->addMenuItem(menuItem, item.position);
    }
    _registerPanel->addChildAt(createLoginFormBox(Size(249, 39), false), Vec2(238, 279), kBoxName);
    _registerPanel->addChildAt(createLoginFormBox(Size(249, 39), true), Vec2(238, 208), kBoxPassword);
    _registerPanel->addChildAt(createLoginFormBox(Size(249, 39), true), Vec2(238, 142), kBoxPasswordAgain);
    _registerPanel->addChildAt(createLoginFormBox(Size(249, 39), false), Vec2(238, 76), kBoxFourth);
    addCentredPopup(_registerPanel, size, kRegisterPanelZ);
    hideLoginDialog();
}

// Presses are ignored while the waiting box or the server list is up, so a second Yes cannot start
// another connection during the first.
void UserLoginLayer::onRegisterMenu(int itemTag)
{
    if (_waitingBox || _serverListPopup) return;
    if (itemTag == kRegisterNo) {
        closePanel();
        return;
    }
    if (itemTag != kRegisterYes) return;
    accountLoggedIn = 0;
    // The chosen server by its row id (the first row while none is chosen), so the choice
    // means the same row whatever order the table lists its rows in.
    int rowId = selectedServerId;
    if (rowId == 0) {
        const _serverInfo* first = TablesManager::getInstance()->GetServerInfoByIndex(0);
        rowId = first ? first->id : 0;
    }
    chooseServerRow(rowId);
    startAccountConnection(1);
}

// Without the panel nothing is read or sent. The check covers the name and both passwords; the
// fourth box goes into the request as typed.
void UserLoginLayer::submitRegistration()
{
    if (!_registerPanel) return;
    const std::string name = boxText(_registerPanel, kBoxName);
    const std::string password = boxText(_registerPanel, kBoxPassword);
    const std::string again = boxText(_registerPanel, kBoxPasswordAgain);
    // A null result means the form passed; otherwise it is the key of the localized message to
    // show.
    if (const char* failed = registrationFormError(name, password, again)) {
        showMessageOnScreen(getLocalizedText(failed));
        hideWaiting();
        // The account connection was made for this request only: closing it lets the next try
        // start a new one.
        stopNetworkThreads();
        return;
    }
    // Kept before sending, so that the account saved later is the one requested even if the boxes
    // are edited in the meantime.
    _registeredName = name;
    _registeredPassword = password;
    MessageCommand::getInstance()->SendServerPlayerRegister(name, password, boxText(_registerPanel, kBoxFourth));
}

// Filling the boxes depends on the panel, saving does not: when the panel has closed, the settings
// still receive both values.
void UserLoginLayer::saveRegisteredAccount()
{
    if (_registerPanel) {
        setBoxText(_registerPanel, kBoxName, _registeredName);
        setBoxText(_registerPanel, kBoxPassword, _registeredPassword);
    }
    TablesManager* tables = TablesManager::getInstance();
    tables->SetGameSaveValue("UserName", _registeredName);
    tables->SetGameSaveValue("UserPass", _registeredPassword);
}

void UserLoginLayer::sendOneKeyRegister()
{
    MessageCommand::getInstance()->SendServerOneKeyRegister();
}
