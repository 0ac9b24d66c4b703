#include "screens/QianDaoLayer.h"

#include <cstdio>
#include <string>

#include "app/Amounts.h"
#include "app/GameTime.h"
#include "app/UiSound.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

struct Reward {
    const char* key;
    int amount;
    bool ammunition;  // a permanent gun (-1) keeps its count
};

// By the cycle count that the sign-in produces: 0 is the seventh day.
constexpr std::array<Reward, QianDaoLayer::kDays> kRewards{{
    {"gunButtle5", 500, true},
    {"Meney", 5000, false},
    {"gunButtle1", 50, true},
    {"gunButtle2", 50, true},
    {"gunButtle3", 50, true},
    {"gunButtle4", 50, true},
    {"gunButtle5", 50, true},
}};

constexpr float kPressSeconds = 0.1f;
constexpr float kPressScale = 1.1f;
constexpr float kGlowSeconds = 0.6f;              // each half of today's glow
constexpr float kTodayTagX = 98, kTodayTagY = 94;  // on the card, clear of its "Day N" tag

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
    AddPicture("wang.png", 568, 640, Vec2{0.5f, 1});
    AddPicture("wang2.png", 0, 640, Vec2{0, 1});
    AddPicture("qianyue.png", 136.32f, 544);
    AddPicture("qiandaodi.png", 397.6f, 288);
    AddPicture("QiandaoBiaoTi.png", 397.6f, 416);

    int signedDays = settings().getInt("lianqian");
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
    auto caption = Sprite::create("QianDaoWZ.png");
    Size size = qianDaoBtn->getContentSize();
    caption->setPosition(size.width / 2, size.height / 2);
    qianDaoBtn->addChild(caption);

    AddPicture("xianshu.png", 908.8f, 640, Vec2{0.5f, 1});
    AddPicture("zhizhu.png", 869.04f, 384);

    ShowAdvert();
}

// Today's card (the day the button signs in for): a warm glow behind it and a "Today" tag at its
// top right, beside its "Day N" tag.
void QianDaoLayer::MarkToday(Sprite& day) {
    Size size = day.getContentSize();
    auto glow = Sprite::create("QiandaoGlow.png");
    glow->setPosition(size.width / 2, size.height / 2);
    day.addChild(glow, -1);
    glow->runAction(RepeatForever::create(Sequence::create(
        {FadeTo::create(kGlowSeconds, 150), FadeTo::create(kGlowSeconds, 255)})));
    auto tag = Sprite::create("QiandaoToday.png");
    tag->setPosition(kTodayTagX, kTodayTagY);
    day.addChild(tag);
}

void QianDaoLayer::InitTouchInfo() {
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](const Touch& touch) { return SignInTouch(touch.getLocation()); };
    touch::addListener(listener, this);
}

bool QianDaoLayer::SignInTouch(Vec2 location) {
    if (signedIn || !qianDaoBtn->getBoundingBox().containsPoint(convertToNodeSpace(location))) return true;
    // Only the first touch counts: a second one before the reward would advance and save the
    // count again while one reward is paid.
    signedIn = true;
    uisound::Click();

    LocalDate today = clock::localDate();
    SettingsStore& store = settings();
    int n = store.getInt("lianqian") + 1;
    if (n > 6) n = 0;
    store.setInt("lianqian", n);
    store.setInt("qianyear", today.year);
    store.setInt("qianmonth", today.month);
    store.setInt("qianday", today.day);
    store.flush();

    qianDaoBtn->runAction(Sequence::create({ScaleTo::create(kPressSeconds, kPressScale),
                                            ScaleBy::create(kPressSeconds, 1.0f),
                                            CallFunc::create([this, n] { GiveReward(n); })}));
    return true;
}

void QianDaoLayer::GiveReward(int n) {
    SettingsStore& store = settings();
    const Reward& reward = kRewards[static_cast<size_t>(n)];
    int held = store.getInt(reward.key);
    if (!(reward.ammunition && held == -1)) store.setInt(reward.key, addAmount(held, reward.amount));
    store.setInt("qiantime", savedTime(getTime()));
    uisound::Play(uisound::kReward);
    AnswerBattle("jixu");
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
    SettingsStore& store = settings();
    const int sy = store.getInt("qianyear"), sm = store.getInt("qianmonth"), sd = store.getInt("qianday");
    auto resetStreak = [&store] { store.setInt("lianqian", 0); };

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
