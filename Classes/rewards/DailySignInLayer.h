// The sign-in calendar (town window 48): one picture per calendar day, six a row, a check mark
// on each day signed (player value 32), and the sign-in button that asks the server to sign
// today. The server decides the day and the reward; a success marks its day here.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class DailySignInLayer : public WindowLayer {
public:
    static constexpr int kCalendarDays = 30;
    static constexpr int kActionSignIn = 1;
    static constexpr int kCheckZ = 6;

    CREATE_FUNC(DailySignInLayer);
    bool init() override;

    void buildCalendar();
    // A check mark on the day (whatever value 32 says).
    void markSignedDay(int day);
    // Where a calendar day sits.
    cocos2d::Vec2 dayPlace(int day) const;
    void setPopupScale(float) override {}

protected:
    void onButton(int actionId) override;

private:
    DailySignInLayer() = default;
};
