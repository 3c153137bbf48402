/*
 * Shows a small dialog for the store account, with either a token box and a confirm button or a
 * log-off button, and a close button in both cases. initWithView() gives each button an action id,
 * and onButtonClicked() turns that id into a token check, a log-off request or nothing more, then
 * closes the dialog. The log-off is only flagged here through logoutRequested.
 */
#include "login/StoreAccountLayer.h"

#include "base/AutoreleaseCreate.h"
#include "common/ScreenScale.h"
#include "shell/ButtonSprite.h"
#include "shell/StoreAccount.h"
#include "shell/StoreLoginCheck.h"
#include "shell/TextField.h"
#include "ui/Scale9Sprite.h"

USING_NS_CC;

namespace {
const Size kSize(420, 260);

ButtonSprite* textButton(const char* image, int actionId)
{
    ButtonSprite* button = ButtonSprite::create(image, image, image);
    if (button) button->setActionId(actionId);
    return button;
}
} // namespace

StoreAccountLayer* StoreAccountLayer::create(View view)
{
    return autoreleaseIfInit(new StoreAccountLayer(), [&](StoreAccountLayer* layer) { return layer->initWithView(view); });
}

bool StoreAccountLayer::initWithView(View view)
{
    if (!initWithSize(kSize)) return false;
    _view = view;
    // UserLoginLayer adds the login view without naming a tag and later looks for this one to
    // avoid a second view, so it has to be set here.
    setTag(kTag);
    setSwallowAll(true);
    setBackground("login/store_box.png", false);
    Label* title = Label::createWithSystemFont(view == View::Login ? "Store account" : "Store account centre", "", 28);
    addNode(title, Vec2(kSize.width / 2, 220), 2, -1);
    if (view == View::Login) {
        _tokenBox = ui::EditBox::create(Size(340, 40), TextField::backgroundFor(Color3B::WHITE));
        if (_tokenBox) {
            _tokenBox->setFontSize(24);
            _tokenBox->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
            _tokenBox->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
            _tokenBox->setMaxLength(kMaxTokenLength);
            _tokenBox->setPlaceHolder("token");
            addNode(_tokenBox, Vec2(kSize.width / 2, 150), 2, kTagTokenBox);
        }
        addButton(textButton("login/store_confirm.png", kActionConfirm), Vec2(120, 60), 2, kActionConfirm);
    } else {
        addButton(textButton("login/store_logoff.png", kActionLogOff), Vec2(120, 60), 2, kActionLogOff);
    }
    addButton(textButton("login/store_close.png", kActionClose), Vec2(300, 60), 2, kActionClose);
    return true;
}

void StoreAccountLayer::onButtonClicked(int actionId)
{
    switch (actionId) {
    // The token is handed over before close(), because its text belongs to the edit box, which
    // goes away with the layer.
    case kActionConfirm:
        // The service reports a login with its token: the web check decides.
        if (_tokenBox) StoreLoginCheck::getInstance().start(_tokenBox->getText());
        close();
        break;
    case kActionLogOff:
        logoutRequested = 1;
        close();
        break;
    case kActionClose:
        close();
        break;
    default:
        break;
    }
}

void StoreAccountLayer::close()
{
    // Called from this layer's own touch handling: it stays alive until the frame's end.
    retain();
    // Balances the retain() above: the removal drops the parent's reference and the autorelease
    // pool drops this one later.
    autorelease();
    removeFromParentAndCleanup(true);
}

void openStoreAccountCenter(Node* parent)
{
    // The tag is the same for both views, so an open login view under this parent also keeps the
    // centre from opening.
    if (!parent || !storeAccountSettings.enabled() || parent->getChildByTag(StoreAccountLayer::kTag)) return;
    StoreAccountLayer* centre = StoreAccountLayer::create(StoreAccountLayer::View::Centre);
    if (!centre) return;
    const Size win = Director::getInstance()->getWinSize();
    centre->setAnchorPoint(Vec2::ZERO);
    centre->setScale(uiScale);
    // With the anchor at the lower left corner, half the scaled size is taken off the screen
    // centre: a 960 x 640 window at scale 1 gives (270, 190).
    centre->setPosition(Vec2(win.width / 2 - kSize.width / 2 * uiScale, win.height / 2 - kSize.height / 2 * uiScale));
    parent->addChild(centre, 40, StoreAccountLayer::kTag);
}
