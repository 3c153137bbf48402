/*
 * Builds the code dialog on top of the shop and turns its two buttons into actions. Closing goes
 * through the parent ShopLayer, which holds the pointer to this dialog, while confirming sends the
 * typed text and leaves the dialog standing.
 */
#include "shop/GameCodeLayer.h"

#include "net/MessageCommand.h"
#include "shell/GuideGlobals.h"
#include "shell/TextField.h"
#include "shop/ShopLayer.h"
#include "sound/SoundPlayback.h"

USING_NS_CC;

bool GameCodeLayer::init()
{
    // Swallowing: the shop below takes no touch while the dialog is open.
    if (!initWindow(true)) return false;
    addBackground("comm/shop/shop_game_code_box.png");
    _codeBox = ui::EditBox::create(Size(220, 40), TextField::backgroundFor(Color3B::WHITE));
    if (_codeBox) {
        _codeBox->setFontColor(Color3B::WHITE);
        _codeBox->setFontSize(30);
        _codeBox->setPlaceHolder("");
        _codeBox->setPlaceholderFontColor(Color3B::WHITE);
        _codeBox->setMaxLength(kMaxCodeLength);
        _codeBox->setPosition(fromCentre(10, 4));
        addChild(_codeBox, 10);
    }
    const char* close = "comm/backpack/common_out.png";
    addButton(close, close, close, kActionClose, fromCentre(150, 100), 10);
    const char* yes = "comm/union/union_pop_up_box_yes.png";
    addButton(yes, yes, yes, kActionYes, fromCentre(0, -60), 10);
    return true;
}

void GameCodeLayer::onButton(int actionId)
{
    playSoundEffect(kClickSound, false);
    advanceGuide(kGuideTargetControl);
    if (actionId == kActionClose) {
        // The shop drops this layer here and may destroy it, so the return below keeps its members
        // untouched afterwards.
        if (auto* shop = dynamic_cast<ShopLayer*>(getParent())) shop->removeGameCodeLayer();
        return;
    }
    if (actionId != kActionYes || !_codeBox) return;
    const std::string code = _codeBox->getText();
    // An empty box sends nothing and raises no waiting sign.
    if (code.empty()) return;
    showHostWaiting();
    MessageCommand::getInstance()->SendPlayerGameCode(code);
}
