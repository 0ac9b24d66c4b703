// Every saved key with its first-run value, in the order the first run writes them.
#pragma once

#include <string>
#include <vector>

struct SavedKey {
    std::string key;
    int firstRunValue;
    bool isCurrentTime;  // the first run writes getTime() instead of firstRunValue
};

const std::vector<SavedKey>& savedKeys();  // The table of saved keys
