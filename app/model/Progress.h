// The player's saved progress, typed: every value the game keeps between runs, each a 32-bit
// integer in the settings store under the key it has always had. This is the one place that
// names those keys; each comes with its first-run value and the way it grows (adding saturates
// at the ends of int instead of wrapping, and a gun's unlimited ammunition stays unlimited).
//
//   progress::gold.add(500);                 // "Meney": read, add, save; returns the new gold
//   progress::ammo(2).get();                 // "gunButtle2", -1 for a permanent gun
//   progress::stars(level).set(3);           // "Level0", "Level1", ...: one a row of Levels.def
//
// A key never written reads 0. An index outside its family (gun 6, a level past the last) names
// no key: it reads 0 and writes nothing.
#pragma once

#include <cstdint>
#include <vector>

class SavedInt {
public:
    enum class Kind {
        Count,       // adding saturates at the ends of int
        Ammunition,  // as Count, but kUnlimited (-1) is a permanent gun that adding leaves alone
        Time,        // wall-clock seconds, saved clamped as savedTime does (0 .. 2147483647)
    };
    static constexpr int kUnlimited = -1;
    static constexpr int kFirstRunTime = -1;  // a Time's first-run value: the moment of the first run

    constexpr SavedInt(const char* key, int firstRun, Kind kind = Kind::Count)
        : key_(key), firstRun_(firstRun), kind_(kind) {}

    const char* key() const { return key_; }   // The settings key, nullptr for no key
    int firstRun() const { return firstRun_; }  // What the first run writes (or kFirstRunTime)
    Kind kind() const { return kind_; }

    int get() const;                  // The saved value; 0 when never written
    void set(int value) const;        // Save a value
    void setTime(int64_t seconds) const;  // Save a time of the wall clock, clamped to the key's range
    int add(int amount) const;        // Read, add (saturated; unlimited stays), save; the new value

private:
    const char* key_;
    int firstRun_;
    Kind kind_;
};

namespace progress {

inline constexpr int kAmmoGuns = 5;  // guns 1..5 use ammunition; gun 0 needs only gold
inline constexpr int kSkills = 3;
inline constexpr int kTasks = 3;

extern const SavedInt first;         // "first": 1 once the first-run values are written
extern const SavedInt gold;          // "Meney": the player's gold
extern const SavedInt giftTime;      // "LQTime": from when the timed gift may be taken; 0 at once
const SavedInt& ammo(int gun);       // "gunButtle1".."gunButtle5": rounds of gun 1..5, -1 unlimited
extern const SavedInt playerLevel;   // "Level": the player's level
extern const SavedInt experience;    // "jingyan": experience within the player's level
extern const SavedInt signInYear;    // "qianyear", "qianmonth", "qianday": the last sign-in's date
extern const SavedInt signInMonth;
extern const SavedInt signInDay;
extern const SavedInt rewardTime;    // "qiantime": when the last sign-in reward was paid
extern const SavedInt streak;        // "lianqian": days signed in this seven-day cycle, 0..6
const SavedInt& skillCharges(int skill);  // "skill1num".."skill3num": charges of skill 1..3
extern const SavedInt soundOn;       // "ismusic": sound switched on (1) or off (0)
extern const SavedInt maxLevel;      // "MaxLevel": the highest open level index, 0..kLevels (all won)
const SavedInt& stars(int level);    // "Level0", "Level1", ...: best stars of level 0..kLevels-1
const SavedInt& taskCount(int task); // "RenWu1".."RenWu3": captures counted toward task 1..3

// Every progress key in the order the first run writes them.
const std::vector<const SavedInt*>& firstRunOrder();
void WriteFirstRun(int64_t now);     // Every key its first-run value; a Time the given now

void Flush();                        // Ask the store to write what it holds now

}  // namespace progress

// The player's options, kept beside the progress but never written by the first run.
namespace options {

extern const SavedInt musicVolume;    // "musicVolume": 10..100, -1 a chosen silence, 0 never chosen
extern const SavedInt effectsVolume;  // "effectsVolume": the same
extern const SavedInt fullscreen;     // "fullscreen": 1 fullscreen

}  // namespace options
