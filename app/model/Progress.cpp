#include "app/model/Progress.h"

#include <array>
#include <utility>

#include "app/model/Amounts.h"
#include "app/model/GameTables.h"
#include "app/model/GameTime.h"
#include "engine/store/SettingsStore.h"

using Kind = SavedInt::Kind;

int SavedInt::get() const { return key_ ? engine::settings().getInt(key_) : 0; }

void SavedInt::set(int value) const {
    if (key_) engine::settings().setInt(key_, value);
}

void SavedInt::setTime(int64_t seconds) const { set(savedTime(seconds)); }

int SavedInt::add(int amount) const {
    if (!key_) return 0;
    const int held = get();
    if (kind_ == Kind::Ammunition && held == kUnlimited) return held;
    const int sum = addAmount(held, amount);
    set(sum);
    return sum;
}

namespace progress {
namespace {

constexpr SavedInt kNoKey{nullptr, 0};

constexpr std::array<SavedInt, kAmmoGuns> kAmmo{{
    {"gunButtle1", 150, Kind::Ammunition},
    {"gunButtle2", 150, Kind::Ammunition},
    {"gunButtle3", 150, Kind::Ammunition},
    {"gunButtle4", 150, Kind::Ammunition},
    {"gunButtle5", 150, Kind::Ammunition},
}};
constexpr std::array<SavedInt, kSkills> kSkillCharges{{{"skill1num", 2}, {"skill2num", 2}, {"skill3num", 2}}};
// "Level0", "Level1", ...: the stars' keys, one a level of the table.
constexpr char kStarsPrefix[] = "Level";
using KeyText = std::array<char, sizeof kStarsPrefix + 10>;  // the prefix, an int's digits, the end

constexpr KeyText numberedKey(const char* prefix, int number) {
    KeyText key{};
    size_t n = 0;
    while (prefix[n] != '\0') {
        key[n] = prefix[n];
        ++n;
    }
    char digits[10]{};
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) key[n++] = digits[--count];
    return key;
}

template <size_t... I>
constexpr std::array<KeyText, kLevels> starKeyTexts(std::index_sequence<I...>) {
    return {{numberedKey(kStarsPrefix, static_cast<int>(I))...}};
}
constexpr auto kStarKeys = starKeyTexts(std::make_index_sequence<kLevels>());

template <size_t... I>
constexpr std::array<SavedInt, kLevels> starsOf(std::index_sequence<I...>) {
    return {{SavedInt{kStarKeys[I].data(), 0}...}};
}
constexpr auto kStars = starsOf(std::make_index_sequence<kLevels>());
constexpr std::array<SavedInt, kTasks> kTaskCounts{{{"RenWu1", 0}, {"RenWu2", 0}, {"RenWu3", 0}}};

template <size_t N>
const SavedInt& member(const std::array<SavedInt, N>& family, int index) {
    return index >= 0 && index < static_cast<int>(N) ? family[static_cast<size_t>(index)] : kNoKey;
}

}  // namespace

constinit const SavedInt first{"first", 1};
constinit const SavedInt gold{"Meney", 1000};
constinit const SavedInt giftTime{"LQTime", 0, Kind::Time};
constinit const SavedInt playerLevel{"Level", 1};
constinit const SavedInt experience{"jingyan", 0};
constinit const SavedInt signInYear{"qianyear", 0};
constinit const SavedInt signInMonth{"qianmonth", 0};
constinit const SavedInt signInDay{"qianday", 0};
constinit const SavedInt rewardTime{"qiantime", SavedInt::kFirstRunTime, Kind::Time};
constinit const SavedInt streak{"lianqian", 0};
constinit const SavedInt soundOn{"ismusic", 1};
constinit const SavedInt maxLevel{"MaxLevel", 0};

const SavedInt& ammo(int gun) { return member(kAmmo, gun - 1); }
const SavedInt& skillCharges(int skill) { return member(kSkillCharges, skill - 1); }
const SavedInt& stars(int level) { return member(kStars, level); }
const SavedInt& taskCount(int task) { return member(kTaskCounts, task - 1); }

const std::vector<const SavedInt*>& firstRunOrder() {
    static const std::vector<const SavedInt*> order = [] {
        std::vector<const SavedInt*> keys = {&first, &gold, &giftTime};
        for (const SavedInt& rounds : kAmmo) keys.push_back(&rounds);
        keys.insert(keys.end(), {&playerLevel, &experience, &signInYear, &signInMonth, &signInDay, &rewardTime, &streak});
        for (const SavedInt& charges : kSkillCharges) keys.push_back(&charges);
        keys.insert(keys.end(), {&soundOn, &maxLevel});
        for (const SavedInt& best : kStars) keys.push_back(&best);
        for (const SavedInt& count : kTaskCounts) keys.push_back(&count);
        return keys;
    }();
    return order;
}

void WriteFirstRun(int64_t now) {
    for (const SavedInt* value : firstRunOrder()) {
        if (value->kind() == Kind::Time && value->firstRun() == SavedInt::kFirstRunTime) {
            value->setTime(now);
        } else {
            value->set(value->firstRun());
        }
    }
}

void Flush() { engine::settings().flush(); }

}  // namespace progress

namespace options {

constinit const SavedInt musicVolume{"musicVolume", 0};
constinit const SavedInt effectsVolume{"effectsVolume", 0};
constinit const SavedInt fullscreen{"fullscreen", 0};

}  // namespace options
