/*
 * Draws thirty award pictures from the award table, lays a check mark over the days whose bit is
 * set in the player's values, and turns the sign-in button into a request. Pressing the button
 * marks nothing by itself: onSignInAck later finds the open window and calls markSignedDay with
 * the day from the reply. Both ways of marking share dayPlace, so a mark lands on its picture.
 */
#include "rewards/DailySignInLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/GuideGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr const char* kCheckImage = "SandUIMore/daily_attendance_checked.png";
}

bool DailySignInLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenDailySignIn);
    addBackground("SandUIMore/daily_attendance.png");
    addCloseButton(229, 207);
    const char* signIn = "SandUIMore/daily_attendance_button.png";
    addButton(signIn, signIn, signIn, kActionSignIn, fromCentre(165, -197));
    buildCalendar();
    return true;
}

Vec2 DailySignInLayer::dayPlace(int day) const
{
    // Days count from 0, left to right and then down. Day 8 is column 2 of row 1, so it sits at x
    // -164 + 132 = -32 and y 138 - 65 = 73 from the centre.
    return fromCentre(-164 + static_cast<float>(day % 6) * 66, 138 - static_cast<float>(day / 6) * 65);
}

void DailySignInLayer::buildCalendar()
{
    const uint32_t signedDays = static_cast<uint32_t>(playerInfo.values[_PlayerInfo::kValueSignedDays]);
    TablesManager* tables = TablesManager::getInstance();
    for (int d = 0; d < kCalendarDays; ++d) {
        const _signIn_award_info* row = tables->GetSignInAwardInfoByIndex(d);
        // The first missing row ends the calendar, so later days get neither a picture nor a check
        // mark.
        if (!row) break;
        if (Sprite* picture = Sprite::create(resolveIconPath(row->iconName + ".png"))) {
            picture->setScale(0.9f);
            picture->setPosition(dayPlace(d));
            addChild(picture, 5);
        }
        // Bit d stands for day d: a value of 5 marks days 0 and 2.
        if (signedDays >> d & 1u) markSignedDay(d);
    }
}

void DailySignInLayer::markSignedDay(int day)
{
    if (day < 0 || day >= kCalendarDays) return; // a day off the calendar from a hostile reply
    if (Sprite* check = Sprite::create(kCheckImage)) {
        check->setPosition(dayPlace(day));
        addChild(check, kCheckZ);
    }
}

void DailySignInLayer::onButton(int actionId)
{
    advanceGuide(kGuideTargetControl);
    if (actionId == kActionSignIn) {
        showHostWaiting();
        MessageCommand::getInstance()->SendSignIn(0);
        return;
    }
    if (actionId == 0) closeTownPopups();
}
