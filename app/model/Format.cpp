#include "app/model/Format.h"

#include <cstdio>

std::string formatInt(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}
