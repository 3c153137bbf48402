/*
 * Turns the player's bit words into row states and a scroll position, and builds the rows that
 * show them. A window calls addTo once; for each fill it gets the states, passes every row from
 * makeRow to addRow, and sets the content offset from scrollOffsetY. The state chooses what stands
 * at a row's right end: a picture, or a claim button whose tag carries the request value. The
 * class keeps no data of its own, so everything comes in through the arguments.
 */
#include "rewards/RewardRowList.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "shell/CellListCtronller.h"
#include "shell/CountLabel.h"
#include "shell/_CellInfo.h"
#include "tables/TablesManager.h"
#include "windows/WindowLayer.h"

USING_NS_CC;

namespace {
constexpr const char* kRowImage = "SandUIMore/online_awards_list.png";
bool bit(int32_t word, int b)
{
    return (static_cast<uint32_t>(word) >> b & 1u) != 0;
}
} // namespace

// Offset 0 shows the bottom of the content and the most negative offset its top. For 30 rows of
// height 100, row 10 gives (10 - 27) * 100 = -1700, row 0 is held at 440 - 3000 = -2560, and row
// 29 is held at 0.
float RewardRowList::scrollOffsetY(int rows, int firstRelevant, float cellHeight)
{
    const float n = static_cast<float>(rows);
    return std::max(kViewHeight - n * cellHeight,
                    std::min(0.0f, static_cast<float>(firstRelevant - (rows - 3)) * cellHeight));
}

std::vector<RewardRowList::RowState> RewardRowList::loginDayStates(int32_t takenMask, int32_t giftFlags,
                                                                   int* firstRelevant)
{
    std::vector<RowState> states;
    int first = -1;
    for (int d = 0; d < kLoginDays; ++d) {
        // Taken bits may have gaps. A mask of binary 1011 gives days 0, 1 and 3 taken, day 2 as
        // the first untaken one, and day 4 onwards not takeable.
        if (bit(takenMask, d)) {
            states.push_back(RowState::Taken);
        } else if (first < 0) {
            first = d;
            states.push_back(bit(giftFlags, 1) ? RowState::NotTakeable : RowState::Takeable);
        } else {
            states.push_back(RowState::NotTakeable);
        }
    }
    if (firstRelevant) *firstRelevant = first < 0 ? 0 : first;
    return states;
}

std::vector<RewardRowList::RowState> RewardRowList::onlineTierStates(int32_t reached, int32_t taken,
                                                                     int32_t takenAlso, int* firstRelevant)
{
    std::vector<RowState> states;
    int first = -1;
    for (int t = 0; t < kOnlineTiers; ++t) {
        // Being reached is tested first, so a taken bit on a tier not reached has no effect.
        if (!bit(reached, t + 4)) {
            states.push_back(RowState::NotTakeable);
            continue;
        }
        // The first reached tier counts even if it is already taken.
        if (first < 0) first = t;
        // Either word can mark a tier taken. With reached 0x70, taken 0x10 and takenAlso 0x2,
        // tiers 0 and 1 are taken, tier 2 is takeable and the rest are not.
        states.push_back(bit(taken, t + 4) || bit(takenAlso, t) ? RowState::Taken : RowState::Takeable);
    }
    if (firstRelevant) *firstRelevant = first;
    return states;
}

float RewardRowList::rowHeight()
{
    Sprite* probe = Sprite::create(kRowImage);
    return (probe ? probe->getContentSize().height : 0) + 2;
}

CellListCtronller* RewardRowList::addTo(WindowLayer* window, Node* parent, const Vec2& centre)
{
    CellListCtronller* list = CellListCtronller::create(Size(kViewWidth, kViewHeight));
    if (!list) return nullptr;
    list->setupTable(30, CellListCtronller::kDirectionVertical, kViewWidth, rowHeight(), 1);
    list->setWindowId(kWindowId);
    list->setAnchorPoint(Vec2::ZERO);
    // The zero anchor makes this the lower left corner, so the view reaches from -294 to 304
    // across and from -237 to 203 upwards around the centre.
    list->setPosition(centre + Vec2(-294, -237));
    list->owner = window;
    parent->addChild(list, 5);
    return list;
}

// Returns null when the row picture cannot be made, which addRow accepts. Any other missing
// picture only leaves its own part out.
Sprite* RewardRowList::makeRow(int index, const std::string& picture, float pictureX, bool fromLeft,
                               const _reward_pair (&pairs)[5], bool anyNonZeroCount,
                               RowState state, int requestValue, Ref* target, SEL_MenuHandler claim)
{
    Sprite* row = Sprite::create(kRowImage);
    if (!row) return nullptr;
    row->setTag(index);
    const float w = row->getContentSize().width, h = row->getContentSize().height;
    if (Sprite* pic = Sprite::create(picture)) {
        pic->setAnchorPoint(fromLeft ? Vec2(0, 0.5f) : Vec2(0.5f, 0.5f));
        pic->setPosition(Vec2(fromLeft ? pictureX : w / 2 + pictureX, h / 2));
        row->addChild(pic, 1);
    }
    TablesManager* tables = TablesManager::getInstance();
    for (int k = 0; k < 5; ++k) {
        const _reward_pair& pair = pairs[k];
        // The two rules differ for negative counts, which show only when anyNonZeroCount is true.
        const bool countShown = anyNonZeroCount ? pair.count != 0 : pair.count >= 1;
        if (pair.itemId < 1 || !countShown) continue;
        const _item_data_Info* item = tables->GetItemDataInfo(pair.itemId);
        if (!item) continue;
        // The place comes from the pair's index, so a skipped pair leaves its slot empty and the
        // others do not move up. The third pair is at x 290 in any case.
        const Vec2 at(150 + 70.0f * k, h / 2);
        if (Sprite* box = Sprite::create("comm/backpack/backpack_box1.png")) {
            box->setPosition(at);
            row->addChild(box, 1);
        }
        // The icon and the box have the same z order, so the icon must be added second to lie on
        // top.
        if (Sprite* icon = Sprite::create(resolveIconPath(item->iconImage + ".png"))) {
            icon->setScale(0.7f);
            icon->setPosition(at);
            row->addChild(icon, 1);
        }
        Label* count = CountLabel::create("x" + std::to_string(pair.count), 18);
        // Anchored at its lower right corner, the count grows to the left as it gets longer.
        count->setAnchorPoint(Vec2(1, 0));
        count->setPosition(at + Vec2(28, -32));
        row->addChild(count, 5);
    }
    const Vec2 statePlace(w - 50, h / 2);
    if (state == RowState::Taken || state == RowState::NotTakeable) {
        // The second picture's name is the tables' own, double extension included.
        if (Sprite* mark = Sprite::create(state == RowState::Taken ? "SandUIMore/getGift.png"
                                                                   : "SandUIMore/notGetGift.png.png")) {
            mark->setPosition(statePlace);
            row->addChild(mark, 10);
        }
    } else if (requestValue >= 0) {
        // A takeable row with a negative request value gets neither a button nor a mark.
        const char* image = "SandUIMore/daily_prize_receive.png";
        MenuItemImage* button = MenuItemImage::create(image, image, target, claim);
        if (button) {
            button->setTag(requestValue);
            button->setPosition(statePlace);
            Menu* menu = Menu::create(button, nullptr);
            // A new menu sits at the middle of the screen. Moving it to zero lets the button's
            // position count from the row's corner.
            menu->setPosition(Vec2::ZERO);
            row->addChild(menu, 3);
        }
    }
    return row;
}

void RewardRowList::addRow(CellListCtronller* list, int index, Sprite* row)
{
    if (!list || !row) return;
    auto* cell = new _CellInfo();
    cell->itemId = index;
    cell->node = row;
    // The row arrives autoreleased, so this reference keeps it alive for the list beyond the
    // current frame.
    row->retain();
    list->addItem(cell);
}
