/*
 * Lists the update servers and leads on to the resource update. init resets the game-server
 * choice, draws the background and builds the list from the server table. With exactly one server
 * the list stays empty and a delayed action moves on by itself; otherwise a tapped row's button
 * stores its server id before the switch. onExit removes the children, so the list must not be
 * used after it.
 */
#include "login/NetowrkSelectLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "shell/CellListCtronller.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/ServerListGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr int kListZ = 3;
constexpr int kCellZ = 3;
constexpr int kListCountHint = 22;
const char kRowImage[] = "roomseatbk.png";
const Color3B kNumberColour(222, 222, 144);

void addPicture(Node* parent, const char* name, const Vec2& position, float scale, int z)
{
    Sprite* picture = Sprite::create(name);
    // A missing picture is left out and the screen is built without it.
    if (!picture) return;
    picture->setPosition(position);
    picture->setScale(scale);
    parent->addChild(picture, z);
}

Label* rowLabel(const std::string& text, float fontSize, const Size& dimensions, const Vec2& anchor,
                const Vec2& position)
{
    // The text has a fixed box and wraps at its width, so the anchor places the box and not the
    // visible letters.
    Label* label = Label::createWithSystemFont(text, "", fontSize, dimensions, TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    return label;
}
} // namespace

Scene* NetowrkSelectLayer::createScene()
{
    Scene* scene = Scene::create();
    if (NetowrkSelectLayer* layer = NetowrkSelectLayer::create()) scene->addChild(layer, kScreenServerSelection);
    return scene;
}

bool NetowrkSelectLayer::init()
{
    if (!BaseLayer::init()) return false;
    // The screen is also entered after a lost game connection; the earlier choice must not carry
    // over.
    selectedServerId = 0;
    m_winSize = Director::getInstance()->getWinSize();
    addPicture(this, "whitebk.png", Vec2(m_winSize.width / 2, m_winSize.height / 2), uiScale, 0);
    showLogo();
    buildServerList();
    scheduleUpdate();
    return true;
}

void NetowrkSelectLayer::showLogo()
{
    addPicture(this, "DravoLogo.png", Vec2(m_winSize.width / 2, m_winSize.height / 2), 0.7f * uiScale, 1);
}

void NetowrkSelectLayer::buildServerList()
{
    // Off screen: it gives the row height and runs the delay of the single-row case.
    Sprite* rowTemplate = Sprite::create(kRowImage);
    if (rowTemplate) {
        rowTemplate->setPosition(Vec2(-2048, -2048));
        addChild(rowTemplate, 0);
    }
    // The list is scaled by uiScale as a whole: its view, cells and rows are in design units,
    // or a window of another height would scale them twice and lay the rows over each other.
    m_rowList = CellListCtronller::create(Size(600, 300));
    if (!m_rowList) return;
    m_rowList->setupTable(kListCountHint, CellListCtronller::kDirectionVertical, 600, 300, 1);
    // Rows are as tall as their picture; without it the list keeps its own height.
    if (rowTemplate) m_rowList->setCellHeight(rowTemplate->getContentSize().height);
    m_rowList->owner = this;
    m_rowList->setAnchorPoint(Vec2::ZERO);
    m_rowList->setScale(uiScale);
    // The anchor is the lower left corner, so half of the scaled 600 x 300 view is taken off the
    // centre. In a 960 x 640 window at uiScale 0.5 that gives (330, 245), and the 300 x 150 view
    // is centred.
    m_rowList->setPosition(Vec2(m_winSize.width / 2 - 300 * uiScale, m_winSize.height / 2 - 150 * uiScale));
    addChild(m_rowList, kListZ);

    TablesManager* tables = TablesManager::getInstance();
    if (tables->GetServerDataInfoCount() == 1) {
        // The only row is used whatever it holds, so nothing is listed or stored.
        Node* runner = rowTemplate ? static_cast<Node*>(rowTemplate) : this;
        // The action runs on this layer or its child and goes with them, so the captured this
        // stays valid. The layer steps in when the row picture is missing.
        runner->runAction(Sequence::create(DelayTime::create(kAutoAdvanceSeconds),
                                           CallFunc::create([this, runner] { onAutoAdvance(runner); }), nullptr));
        return;
    }
    // A null row ends the loop, so an empty table adds nothing.
    for (int i = 0; const _Server_Data_Info* row = tables->GetServerDataInfoByIndex(i); ++i) {
        Sprite* cell = Sprite::create(kRowImage);
        if (!cell) continue;
        const Size size = cell->getContentSize();
        cell->setTag(i);
        if (MenuItemImage* button = MenuItemImage::create("sheep.png", "sheep.png",
                                                          CC_CALLBACK_1(NetowrkSelectLayer::onServerChosen, this))) {
            // The button carries the server's id, which onServerChosen reads; the cell's tag is
            // the row index.
            button->setTag(row->id);
            button->setPosition(Vec2(size.width - 50, size.height / 2));
            Menu* menu = Menu::createWithItem(button);
            // A menu starts at the window's centre; zero makes the button's position count from
            // the cell's corner.
            menu->setPosition(Vec2::ZERO);
            cell->addChild(menu, kCellZ);
        }
        Label* number = rowLabel(std::to_string(row->number), 24, Size(200, 60), Vec2(0, 0.5f),
                                 Vec2(40, size.height / 2));
        number->setColor(kNumberColour);
        cell->addChild(number, kCellZ);
        // Anchor (0, 1) puts the box's top at the row's middle, so the name runs down from there.
        cell->addChild(rowLabel(row->serverName, 25, Size(442, 130), Vec2(0, 1), Vec2(170, size.height / 2)), kCellZ);

        auto* item = new _CellInfo();
        item->node = cell;
        item->text2 = "label:" + std::to_string(i);
        // The cell is autoreleased and has no parent here; this reference keeps it alive for the
        // item after the frame ends.
        cell->retain();
        m_rowList->addItem(item);
    }
}

void NetowrkSelectLayer::onServerChosen(Ref* item)
{
    // Stored before the switch, so the choice is in place when the next screen starts.
    if (auto* node = dynamic_cast<Node*>(item)) chosenUpdateServerId = node->getTag();
    TransitionLoadingLayer::switchTo(kScreenResourceUpdate);
}

void NetowrkSelectLayer::onAutoAdvance(Node*)
{
    TransitionLoadingLayer::switchTo(kScreenResourceUpdate);
}

void NetowrkSelectLayer::onExit()
{
    unscheduleAllCallbacks();
    // Children go before the purge, so textures that only they used can be dropped; the list
    // pointer is cleared because the list was one of them.
    removeAllChildren();
    m_rowList = nullptr;
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
