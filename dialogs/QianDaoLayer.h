// The daily sign-in calendar over the first battle of a day (z-order 7): seven day pictures,
// the marks of the days already signed in this cycle, today's card glowing with a "Today" tag,
// and one button. Touching the button signs in for today (date and count saved at once), then
// 0.2 s later pays the day's reward, writes "qiantime", answers the battle with "jixu" and
// closes. There is no other way out.
//
// pan() is the check the battle runs while it is built: whether the sign-in is due today, and
// whether the streak survived since the last sign-in (it resets "lianqian" when it did not).
#pragma once

#include <array>
#include <vector>

#include "engine/scene/Sprite.h"
#include "widgets/DialogLayer.h"

class QianDaoLayer : public DialogLayer {
public:
    static constexpr int kDays = 7;

    QianDaoLayer();
    static engine::Ptr<QianDaoLayer> create();  // The dialog, or nullptr
    const char* typeName() const override { return "QianDaoLayer"; }
    bool init() override;

    void InitUI();         // Pictures, the marks of "lianqian", the button, the advertisement
    void MarkToday(engine::Sprite& day);  // The glow and the "Today" tag of today's card

    // The button's press, as it begins: signs in for today (date and count saved at once). Only
    // the first press counts: a second one before the reward would advance and save the count
    // again while one reward is paid.
    void SignIn();
    // The reward of cycle count n (1..6 for days 1..6, 0 for day 7), "qiantime", continue, close.
    void GiveReward(int n);

    // True when the sign-in must open today. Resets "lianqian" to 0 when a day was missed.
    static bool pan();
    // Days in a month of the Gregorian calendar; 0 for a month that is none of 1..12.
    static int DaysInMonth(int year, int month);

    engine::Ptr<engine::Sprite> qianDaoBtn;
    std::array<float, kDays> dayPosX;
    std::array<float, kDays> dayPosY;
    std::vector<engine::Ptr<engine::Sprite>> markList;  // marks of days 1..7, in order
    bool signedIn = false;  // the button was touched; the reward is on its way
    int pendingReward = 0;  // the cycle count the press produced

protected:
    bool CanPress(int) override;  // Once only
    void OnButton(int) override;  // The pulse's end: the reward
};

// The battle's sign-in check: runs pan(), then builds the calendar when it is due (after pan(),
// so that a reset streak shows no marks). nullptr when the player signed in today.
engine::NodePtr QianDaoIfDue();
