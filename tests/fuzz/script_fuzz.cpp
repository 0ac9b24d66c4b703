// The driver script's line reader and number parsers on arbitrary bytes: they may reject a
// line, but never crash, and what they accept keeps to its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/driver/ScriptParse.h"

using namespace engine::driver;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Checks what splitWords promises: no empty word, no blank or NUL inside one, and no first word
// starting with '#'. A later word may start with '#'.
void checkWords(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
        FUZZ_REQUIRE(!w.empty());
        for (char c : w) FUZZ_REQUIRE(!isBlank(c) && c != '\0');
    }
    if (!words.empty()) FUZZ_REQUIRE(words[0][0] != '#');
}

// Swallows ScriptError alone, which must carry a message. Another exception type escapes and ends
// the run, and a FUZZ_REQUIRE failing inside parse aborts rather than throws, so neither passes
// for a rejection.
template <typename F>
void tryParse(F parse) {
    try {
        parse();
    } catch (const ScriptError& e) {
        FUZZ_REQUIRE(!e.what.empty());
    }
}

// Gives one word to each parser whatever its command; each has its own tryParse, so one rejection
// doesn't skip the rest.
void checkArgument(const std::string& word, int64_t now) {
    tryParse([&] { FUZZ_REQUIRE(std::isfinite(parseNumber(word, "X"))); });
    tryParse([&] {
        long long v = parseInteger(word, "VALUE", INT32_MIN, INT32_MAX);
        FUZZ_REQUIRE(v >= INT32_MIN && v <= INT32_MAX);
    });
    tryParse([&] { FUZZ_REQUIRE(std::fabs(parseCoordinate(word, "X")) <= kMaxCoordinate); });
    tryParse([&] {
        long long n = parseFrames(word);
        FUZZ_REQUIRE(n >= 0 && n <= kMaxFrames);
    });
    tryParse([&] {
        long long n = parseSecondsAsFrames(word);
        FUZZ_REQUIRE(n >= 0 && n <= kMaxFrames);
    });
    tryParse([&] {
        int64_t t = parseClockMicros(word, "T");
        FUZZ_REQUIRE(t >= static_cast<int64_t>(kMinClockSeconds) * 1000000 &&
                     t <= static_cast<int64_t>(kMaxClockSeconds) * 1000000);
    });
    tryParse([&] {
        int64_t t = parseSleepMicros(word, now);
        // The result may pass the clock's maximum by up to one second, but never lies before now.
        FUZZ_REQUIRE(t >= now && t <= static_cast<int64_t>(kMaxClockSeconds) * 1000000 + 1000000);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // A clock somewhere in its range, taken from the input, for `sleep`.
    int64_t now = 1767225600LL * 1000000;
    // Three bytes, lowest first, count steps of 16 seconds: 1, 0, 0 gives 16,000,000 microseconds.
    // The cast comes before the multiplication, which would overflow an int.
    if (size >= 4) now = static_cast<int64_t>(data[0] | data[1] << 8 | data[2] << 16) * 1000000 * 16;
    size_t start = 0;
    // With <=, empty input still tests one empty line, as does the end after a final newline.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        try {
            std::vector<std::string> words = splitWords(line);
            checkWords(words);
            for (size_t i = 1; i < words.size(); ++i) checkArgument(words[i], now);
            if (!words.empty() && words[0] == "echo") FUZZ_REQUIRE(echoText(line).size() < line.size());
        } catch (const ScriptError&) {
            // Argument rejections are caught in tryParse and don't get here.
            FUZZ_REQUIRE(line.find('\0') != std::string::npos);  // the only line rejected whole
        }
    }
    return 0;
}
