/*
 * Shows one of two ranked boards in a scrolling list, with tab buttons to switch and a button that
 * requests a gift. The board texts live in the globals billboardFirstText and billboardSecondText,
 * which onGetGameBillBoardAck fills. Opening the window requests them and draws at once what the
 * globals already hold; onBillboardReceived draws again when the reply comes. _chosenTab is the
 * tab picked and _shownTab the one last drawn, so a press refills the list only when they differ.
 */
#include "rewards/HeroLeaderLayer.h"

#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "rewards/BoardText.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/_CellInfo.h"

USING_NS_CC;

namespace {
constexpr const char* kWarriorHeader = "comm/warriors_list/warriors_list_record.png";
constexpr const char* kExperienceHeader = "comm/warriors_list/warriors_list_fraction.png";

// The label is anchored on its centre, so x is the middle of a column and longer texts grow evenly
// to both sides.
Label* boardLabel(Node* cell, const std::string& text, float x, const Color3B& colour, int tag)
{
    Label* label = Label::createWithSystemFont(text, "", 22);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setColor(colour);
    label->setPosition(Vec2(x, cell->getContentSize().height / 2));
    cell->addChild(label, 5, tag);
    return label;
}
} // namespace

bool HeroLeaderLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenHeroLeader);
    addBackground("comm/warriors_list/warriors_list.png");
    addCloseButton(342, 220);
    const char* receive = "comm/warriors_list/warriors_list_receive.png";
    addButton(receive, receive, receive, kActionReceive, fromCentre(0, -212));
    addButton("comm/warriors_list/warriors_list_warrior1.png", "comm/warriors_list/warriors_list_warrior2.png",
              "comm/warriors_list/warriors_list_warrior2.png", kTabWarrior, fromCentre(-127, 181));
    addButton("comm/warriors_list/warriors_list_experience1.png", "comm/warriors_list/warriors_list_experience2.png",
              "comm/warriors_list/warriors_list_experience2.png", kTabExperience, fromCentre(127, 181));
    // onButton sets the tab pictures only after a press, so the tab shown at opening is selected
    // here.
    if (ButtonSprite* warrior = getButton(kTabWarrior)) warrior->setState(1);
    _list = CellListCtronller::create(Size(648, 287));
    // A false result makes the create function delete the window and return null.
    if (!_list) return false;
    _list->setupTable(20, CellListCtronller::kDirectionVertical, 620, 47, 1);
    _list->setWindowId(33);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-324, -184.5f));
    _list->owner = this;
    addChild(_list, 5);
    addScaledList(_list);
    MessageCommand::getInstance()->SendGetGameBillBoard();
    _chosenTab = _shownTab = kTabWarrior;
    fillBoard(kTabWarrior);
    return true;
}

void HeroLeaderLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

void HeroLeaderLayer::fillBoard(int tab)
{
    if (!_list) return;
    // Old rows go before the tab is examined, so a tab that is neither board leaves the list
    // empty.
    _list->clearItems();
    const std::string* text = nullptr;
    const char* header = nullptr;
    // The reply's second field is the experience board, its third the warrior board.
    if (tab == kTabWarrior) {
        text = &billboardSecondText;
        header = kWarriorHeader;
    } else if (tab == kTabExperience) {
        text = &billboardFirstText;
        header = kExperienceHeader;
    }
    if (header) {
        // The header sprite is made once and then only given another picture, so switching tabs
        // does not stack sprites. If creation failed, the pointer is still null and the next fill
        // tries again.
        if (_boardHeader) {
            _boardHeader->setTexture(header);
        } else if ((_boardHeader = Sprite::create(header))) {
            _boardHeader->setPosition(fromCentre(260, 123));
            addChild(_boardHeader, 1);
        }
    }
    if (!text) return;
    int rank = 0;
    for (const BoardText::Line& line : BoardText::parse(*text)) {
        // The rank advances before the cell is made, so a cell that fails leaves a gap and the
        // lines after it keep their true rank.
        ++rank;
        Sprite* cell = Sprite::create("comm/warriors_list/warriors_cell.png");
        if (!cell) continue;
        cell->setTag(rank);
        const float w = cell->getContentSize().width;
        const Color3B colour = BoardText::rankColour(rank);
        // Columns are measured from the cell's middle. In a cell 620 wide, rank, name and the two
        // values are centred at 52, 210, 385 and 570.
        boardLabel(cell, std::to_string(rank), w / 2 - 258, colour, kRankLabelTag);
        boardLabel(cell, line.name, w / 2 - 100, colour, kNameLabelTag);
        boardLabel(cell, line.first, w / 2 + 75, colour, kFirstValueTag);
        boardLabel(cell, line.second, w / 2 + 260, colour, kSecondValueTag);
        auto* item = new _CellInfo();
        item->itemId = rank;
        item->node = cell;
        // A created sprite is autoreleased. This extra reference keeps it alive after the frame
        // even while nothing has parented it yet.
        cell->retain();
        _list->addItem(item);
    }
}

void HeroLeaderLayer::onBillboardReceived()
{
    // Both fields are set together with the fill, so they agree with the list and a later press of
    // the warrior tab causes no second fill.
    _chosenTab = _shownTab = kTabWarrior;
    fillBoard(kTabWarrior);
}

void HeroLeaderLayer::onButton(int actionId)
{
    switch (actionId) {
    case kTabExperience:
    case kTabWarrior:
        _chosenTab = actionId;
        break;
    case kActionReceive: {
        // Bit 1 the warrior board's gift, bit 0 the experience board's; known taken: no request.
        const int bit = _chosenTab == kTabWarrior ? 1 : 0;
        // With a value of 2, the warrior gift counts as taken and shows the message, while the
        // experience gift is still requested, as bit 0.
        if (static_cast<uint32_t>(playerInfo.values[_PlayerInfo::kValueBillboardGiftBits]) >> bit & 1u)
            showMessageOnScreen(getLocalizedText("HasAlreadyReceived"));
        else
            MessageCommand::getInstance()->SendGetBillBoardGift(bit);
        break;
    }
    // This case returns rather than breaks, so the tab code below does not run on a window that is
    // being closed.
    case 0:
        advanceGuide(kGuideTargetControl);
        closeTownPopups();
        return;
    default:
        break;
    }
    if (_chosenTab != _shownTab) {
        _shownTab = _chosenTab;
        fillBoard(_chosenTab);
    }
    // Both buttons are set after each press that gets here, so one tab stays selected, also when
    // the selected tab or the receive button was pressed.
    for (int tab : {kTabExperience, kTabWarrior})
        if (ButtonSprite* button = getButton(tab)) button->setState(tab == _chosenTab ? 1 : 0);
}
