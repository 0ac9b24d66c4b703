#include "dialogs/QianDaoLayer.h"

#include <cstdio>
#include <string>

#include "app/model/GameTime.h"
#include "app/model/Progress.h"
#include "app/model/UiSound.h"
#include "dialogs/BattleAnswers.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/DesignSize.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

struct Reward {
    const SavedInt* value;  // what it adds to (a permanent gun keeps its count)
    int amount;
};

// By the cycle count that the sign-in produces: 0 is the seventh day.
const std::array<Reward, QianDaoLayer::kDays> kRewards{{
    {&progress::ammo(5), 500},
    {&progress::gold, 5000},
    {&progress::ammo(1), 50},
    {&progress::ammo(2), 50},
    {&progress::ammo(3), 50},
    {&progress::ammo(4), 50},
    {&progress::ammo(5), 50},
}};

constexpr float kGlowSeconds = 0.6f;  // each half of today's glow
constexpr float kGlowPad = 22;        // how far the glow reaches past a card on each side
// The "Today" tag's centre, left of and below the card's top right corner: inside the card's rim
// and a few units clear of its "Day N" tag (which reaches 64 units in).
constexpr float kTodayTagInX = 34, kTodayTagInY = 19;

constexpr int kTagSignIn = kInvalidTag;  // the calendar's one button has never carried a tag

// The button grows to 1.1 over 0.1 s and stays so for another 0.1 s; then the reward. The
// date and the count are saved as the press begins.
Buttons::Style signInStyle() {
    Buttons::Style style;
    style.pulseSeconds = 0.1f;
    style.staysGrown = true;
    return style;
}

}  // namespace

QianDaoLayer::QianDaoLayer()
    : dayPosX{181.76f, 329.44f, 477.12f, 624.8f, 255.6f, 403.28f, 550.96f},
      dayPosY{332.8f, 332.8f, 332.8f, 332.8f, 204.8f, 204.8f, 204.8f} {}

Ptr<QianDaoLayer> QianDaoLayer::create() { return createNode<QianDaoLayer>(); }

bool QianDaoLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void QianDaoLayer::InitUI() {
    AddBackdrop();
    AddPicture("wang.png", kDesignCentreX, kDesignHeight, Vec2{0.5f, 1});
    AddPicture("wang2.png", 0, kDesignHeight, Vec2{0, 1});
    AddPicture("qianyue.png", 136.32f, 544);
    AddPicture("qiandaodi.png", 397.6f, 288);
    AddPicture("QiandaoBiaoTi.png", 397.6f, 416);

    int signedDays = progress::streak.get();
    for (int i = 0; i < kDays; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "QiandaoItem%d.png", i);
        auto day = AddPicture(name, dayPosX[static_cast<size_t>(i)], dayPosY[static_cast<size_t>(i)]);
        auto mark = Sprite::create("xueshou.png");
        Size size = day->getContentSize();
        mark->setPosition(size.width * 0.33f, size.height * 0.6f);
        mark->setVisible(i < signedDays);
        day->addChild(mark);
        markList.push_back(mark);
        if (i == signedDays) MarkToday(*day);
    }

    qianDaoBtn = AddPicture("BtnQianDao.png", 403.28f, 96);
    btnList.add(qianDaoBtn, kTagSignIn, signInStyle());
    btnList.onPress = [this](int) { SignIn(); };
    auto caption = Sprite::create("QianDaoWZ.png");
    Size size = qianDaoBtn->getContentSize();
    caption->setPosition(size.width / 2, size.height / 2);
    qianDaoBtn->addChild(caption);

    AddPicture("xianshu.png", 908.8f, kDesignHeight, Vec2{0.5f, 1});
    AddPicture("zhizhu.png", 869.04f, 384);

    ShowAdvert();
}

// Today's card (the day the button signs in for): a warm glow behind it and a "Today" tag at its
// top right, beside its "Day N" tag. The glow is drawn for a day card of days 1 to 6 and
// stretched to day 7's big card.
void QianDaoLayer::MarkToday(Sprite& day) {
    Size size = day.getContentSize();
    auto glow = Sprite::create("QiandaoGlow.png");
    glow->setPosition(size.width / 2, size.height / 2);
    Size glowSize = glow->getContentSize();
    if (glowSize.width > 0 && glowSize.height > 0) {
        glow->setScaleX((size.width + 2 * kGlowPad) / glowSize.width);
        glow->setScaleY((size.height + 2 * kGlowPad) / glowSize.height);
    }
    day.addChild(glow, -1);
    glow->runAction(RepeatForever::create(Sequence::create(
        {FadeTo::create(kGlowSeconds, 150), FadeTo::create(kGlowSeconds, 255)})));
    auto tag = Sprite::create("QiandaoToday.png");
    tag->setPosition(size.width - kTodayTagInX, size.height - kTodayTagInY);
    day.addChild(tag);
}

bool QianDaoLayer::CanPress(int) { return !signedIn; }

void QianDaoLayer::SignIn() {
    signedIn = true;
    LocalDate today = clock::localDate();
    int n = progress::streak.get() + 1;
    if (n > 6) n = 0;
    progress::streak.set(n);
    progress::signInYear.set(today.year);
    progress::signInMonth.set(today.month);
    progress::signInDay.set(today.day);
    progress::Flush();
    pendingReward = n;
}

void QianDaoLayer::OnButton(int) { GiveReward(pendingReward); }

void QianDaoLayer::GiveReward(int n) {
    const Reward& reward = kRewards[static_cast<size_t>(n)];
    reward.value->add(reward.amount);
    progress::rewardTime.setTime(getTime());
    uisound::Play(uisound::kReward);
    BattleUnder(*this).Continue();
    Close();
}

int QianDaoLayer::DaysInMonth(int year, int month) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default: return 0;
    }
}

bool QianDaoLayer::pan() {
    LocalDate today = clock::localDate();
    const int y = today.year, m = today.month, d = today.day;
    const int sy = progress::signInYear.get(), sm = progress::signInMonth.get(), sd = progress::signInDay.get();
    auto resetStreak = [] { progress::streak.set(0); };

    if (sy == y && sm == m && sd == d) return false;  // already signed in today
    if (sy == 0 && sm == 0 && sd == 0) {
        log::write("-----------------------diyiciqiandao");
        return true;
    }
    if (sy == y && sm == m && d == sd + 1) {
        log::write("---------------------keyiqiandao");
        return true;
    }
    if (sy == y && m == sm + 1 && d == 1 && DaysInMonth(sy, sm) != 0) {
        log::write("------------------------jinrulekuayue");
        if (sd != DaysInMonth(sy, sm)) resetStreak();
        return true;
    }
    if (y == sy + 1 && m == 1 && d == 1) {
        log::write("------------------------jinrulekuanian");
        if (!(sm == 12 && sd == 31)) resetStreak();
        return true;
    }
    if (sy == y && sm == m && d > sd + 1) {
        resetStreak();
        return true;
    }
    log::write("------------------------riqibudui");
    resetStreak();
    return true;
}

NodePtr QianDaoIfDue() {
    if (!QianDaoLayer::pan()) return nullptr;
    return QianDaoLayer::create();
}
