// The mode word through which the battle and its dialogs talk, and the bet multiplier.
//
// GameStat is typed: only the modes below can be written, and each prints as the word the game
// has always used for it (the driver's stat shows it, the logs and notes quote it). The
// enumerators are those words, so that the code, the output and the notes read alike.
#pragma once

#include <iosfwd>

enum class GameMode {
    startLayer,     // the title screen is built; no battle runs
    Gameing,        // the battle runs its active frame
    qiandao,        // paused under the daily sign-in
    pause,          // paused under the pause dialog
    BuyMeney,       // paused under the gold shop
    BuyButtle,      // paused under the ammunition shop
    ChaoZhiLibao,   // paused under the gift pack
    buyskill,       // paused under the skill shop
    jixu,           // a dialog answered continue: the next frame resumes the battle
    backChooseMap,  // the pause dialog answered leave: the next frame leaves for the level map
    shengji,        // the level-up banner ended: the next frame resumes and pays the level's gold
    TimeOver,       // the level's time is up: stopped under its result dialog
    shengli,        // every task done: stopped under the level-won dialog
};

const char* modeWord(GameMode mode);                           // "Gameing", "jixu", ...
std::ostream& operator<<(std::ostream& out, GameMode mode);    // Prints the word

extern GameMode GameStat;  // The battle's mode; the battle's frame is its only reader
extern int BeiShu;         // Bet multiplier 1..6
