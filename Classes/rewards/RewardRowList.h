// The reward-row list the login-prize and the online-time windows share: a vertical list of
// rows, each a picture, up to five reward boxes and a state (taken, not takeable, or a claim
// button), scrolled so the first row that matters shows. The row rules of both windows live
// here too, so they are tested without drawing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "tables/ShopRecords.h"

class CellListCtronller;
class WindowLayer;

class RewardRowList {
public:
    enum class RowState { Taken, NotTakeable, Takeable };
    static constexpr float kViewWidth = 598;
    static constexpr float kViewHeight = 440;
    static constexpr int kWindowId = 48;
    static constexpr int kLoginDays = 30;
    static constexpr int kOnlineTiers = 6;

    // The content offset's y that shows row r of n rows of height c.
    static float scrollOffsetY(int rows, int firstRelevant, float cellHeight);

    // The 30 login-prize days from the taken mask (value 33) and the gift flags (value 50):
    // taken days, the first untaken day takeable unless flag bit 1 says it was taken today,
    // every later day not takeable. *firstRelevant: that first untaken day, 0 when all are taken.
    static std::vector<RowState> loginDayStates(int32_t takenMask, int32_t giftFlags, int* firstRelevant);
    // The six online tiers from the reached bits (value 48, bit t + 4), the taken bits (value
    // 49, bit t + 4) and the other taken bits (value 35, bit t). *firstRelevant: the first
    // reached tier, -1 when none is.
    static std::vector<RowState> onlineTierStates(int32_t reached, int32_t taken, int32_t takenAlso,
                                                  int* firstRelevant);

    // The list, placed in the window and scaled with it.
    static CellListCtronller* addTo(WindowLayer* window, cocos2d::Node* parent, const cocos2d::Vec2& centre);
    // The height of a row: the row picture's plus 2.
    static float rowHeight();
    // One row: the picture, the reward pairs (a pair shows when its id is at least 1, its count
    // passes countShown, and its item row exists) and the state; a takeable row's claim button
    // is tagged with the request value and calls the handler on the target.
    // The picture sits at x from the row's left edge (anchored on its left) or, with
    // fromLeft false, x from the row's middle (centred), halfway up.
    static cocos2d::Sprite* makeRow(int index, const std::string& picture, float pictureX, bool fromLeft,
                                    const _reward_pair (&pairs)[5],
                                    bool anyNonZeroCount, RowState state, int requestValue, cocos2d::Ref* target,
                                    cocos2d::SEL_MenuHandler claim);
    static void addRow(CellListCtronller* list, int index, cocos2d::Sprite* row);
};
