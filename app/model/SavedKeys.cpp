#include "app/model/SavedKeys.h"

const std::vector<SavedKey>& savedKeys() {
    static const std::vector<SavedKey> keys = {
        {"first", 1, false},      {"Meney", 1000, false},    {"LQTime", 0, false},
        {"gunButtle1", 150, false}, {"gunButtle2", 150, false}, {"gunButtle3", 150, false},
        {"gunButtle4", 150, false}, {"gunButtle5", 150, false}, {"Level", 1, false},
        {"jingyan", 0, false},    {"qianyear", 0, false},    {"qianmonth", 0, false},
        {"qianday", 0, false},    {"qiantime", 0, true},     {"lianqian", 0, false},
        {"skill1num", 2, false},  {"skill2num", 2, false},   {"skill3num", 2, false},
        {"ismusic", 1, false},    {"MaxLevel", 0, false},    {"Level0", 0, false},
        {"Level1", 0, false},     {"Level2", 0, false},      {"Level3", 0, false},
        {"Level4", 0, false},     {"Level5", 0, false},      {"Level6", 0, false},
        {"Level7", 0, false},     {"RenWu1", 0, false},      {"RenWu2", 0, false},
        {"RenWu3", 0, false},
    };
    return keys;
}
