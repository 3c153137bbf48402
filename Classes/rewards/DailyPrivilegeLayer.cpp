/*
 * Lists the special offers as cards and sends a purchase request when a card's buy button is
 * pressed. The offer id travels as the button's tag from fillOfferList to onBuyOffer, so no
 * selection is stored in the layer. The price is display only and is not part of the request.
 * showBuySuccess is separate from sending and just plays the success picture.
 */
#include "rewards/DailyPrivilegeLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "rewards/RewardGoods.h"
#include "shell/CellListCtronller.h"
#include "shell/CountLabel.h"
#include "shell/GuideGlobals.h"
#include "shell/_CellInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

bool DailyPrivilegeLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenDailyPrivilege);
    addBackground("SandUIMore/special_offer.png");
    addCloseButton(247, 194);
    _list = CellListCtronller::create(Size(460, 385));
    if (!_list) return false;
    _list->setupTable(8, CellListCtronller::kDirectionVertical, 155, 197, 3);
    _list->setWindowId(kScreenDailyPrivilege);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-230, -209.5f));
    _list->owner = this;
    addChild(_list, 5);
    addScaledList(_list);
    fillOfferList();
    return true;
}

// Empties the list first, because its cells hold nodes retained in fillOfferList.
void DailyPrivilegeLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

// Appends without clearing, so it expects an empty list; init calls it once, right after creating
// one.
void DailyPrivilegeLayer::fillOfferList()
{
    TablesManager* tables = TablesManager::getInstance();
    for (int n = 0;; ++n) {
        const _tejia_product_info* offer = tables->GetTejiaProductInfoByIndex(n);
        if (!offer) break;
        Sprite* card = Sprite::create("SandUIMore/special_offer_box.png");
        // A card that cannot be created drops its offer, and the walk goes on to the next row.
        if (!card) continue;
        card->setTag(offer->id);
        const float w = card->getContentSize().width, h = card->getContentSize().height;
        std::string icon;
        // The range test comes first, so goods are looked up for types 1 to 4 only. Without an
        // icon the card still shows its price and button.
        if (offer->goodsType >= 1 && offer->goodsType <= 4 && RewardGoods::find(offer->goodsType, offer->goodsId, nullptr, &icon)) {
            if (Sprite* picture = Sprite::create(resolveIconPath(icon + ".png"))) {
                picture->setScale(offer->goodsType == 2 ? 1.0f : 0.7f);
                picture->setPosition(Vec2(w / 2, h / 2 + 44));
                card->addChild(picture, 2);
            }
        }
        // Types 3 and 4 show how many are sold; the other types go without a count.
        if (offer->goodsType == 3 || offer->goodsType == 4) {
            Label* count = CountLabel::create("x" + std::to_string(offer->count), 18);
            count->setAnchorPoint(Vec2(1, 0));
            count->setPosition(Vec2(w / 2 + 33, h / 2 + 12));
            card->addChild(count, 5);
        }
        Label* price = Label::createWithSystemFont(std::to_string(offer->price), "", 18);
        price->setColor(Color3B(125, 125, 125));
        price->setPosition(Vec2(w / 2, h / 2 - 16));
        card->addChild(price, 5);
        const char* buy = "SandUIMore/special_offer_buy.png";
        if (MenuItemImage* button =
                MenuItemImage::create(buy, buy, this, menu_selector(DailyPrivilegeLayer::onBuyOffer))) {
            // onBuyOffer receives the button, not the card, so the id has to be on the button as
            // well.
            button->setTag(offer->id);
            button->setPosition(Vec2(w / 2, h / 2 - 59));
            Menu* menu = Menu::create(button, nullptr);
            // A menu is placed at the screen's centre by default; at zero, the button's position
            // is measured from the card's corner.
            menu->setPosition(Vec2::ZERO);
            card->addChild(menu, 3);
        }
        auto* item = new _CellInfo();
        item->itemId = offer->id;
        item->node = card;
        // Keeps the autoreleased card alive for the item, which stores only a plain pointer.
        card->retain();
        _list->addItem(item);
    }
}

void DailyPrivilegeLayer::onBuyOffer(Ref* item)
{
    // A sender that is not a node has no tag to read, so nothing is sent and the guide does not
    // advance.
    auto* node = dynamic_cast<Node*>(item);
    if (!node) return;
    advanceGuide(kGuideTargetPanel);
    // The waiting display goes up before the request is sent.
    showHostWaiting();
    MessageCommand::getInstance()->SendBuyEveryDaySpacilProduct(node->getTag());
}

void DailyPrivilegeLayer::showBuySuccess()
{
    Sprite* done = Sprite::create("SandUIMore/buy_sucess.png");
    if (!done) return;
    const Vec2 centre = fromCentre(0, 0);
    done->setPosition(centre);
    done->setScale(uiScale);
    addChild(done, 50);
    // The action owns the clean-up: after half a second of rising, RemoveSelf takes the picture
    // off the layer.
    done->runAction(Sequence::create(MoveTo::create(0.5f, centre + Vec2(0, 80 * uiScale)), RemoveSelf::create(), nullptr));
}

void DailyPrivilegeLayer::onButton(int actionId)
{
    // Action 0 is the one handled here; buying goes through the cards' own menus instead.
    if (actionId != 0) return;
    advanceGuide(kGuideTargetControl);
    closeTownPopups();
}
