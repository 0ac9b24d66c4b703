#include "app/model/GameStat.h"

#include <ostream>

GameMode GameStat = GameMode::startLayer;
int BeiShu = 1;

const char* modeWord(GameMode mode) {
    switch (mode) {
    case GameMode::startLayer: return "startLayer";
    case GameMode::Gameing: return "Gameing";
    case GameMode::qiandao: return "qiandao";
    case GameMode::pause: return "pause";
    case GameMode::BuyMeney: return "BuyMeney";
    case GameMode::BuyButtle: return "BuyButtle";
    case GameMode::ChaoZhiLibao: return "ChaoZhiLibao";
    case GameMode::buyskill: return "buyskill";
    case GameMode::jixu: return "jixu";
    case GameMode::backChooseMap: return "backChooseMap";
    case GameMode::shengji: return "shengji";
    case GameMode::TimeOver: return "TimeOver";
    case GameMode::shengli: return "shengli";
    }
    return "?";  // not reached: every mode is named above, and the compiler checks it
}

std::ostream& operator<<(std::ostream& out, GameMode mode) { return out << modeWord(mode); }
