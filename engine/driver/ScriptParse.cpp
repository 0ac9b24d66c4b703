/*
 * Turns a script line into words and words into checked values, throwing ScriptError at the first
 * broken rule. A number must use its word to the last character and then fit the range set for its
 * use. The readers for coordinates, seconds, clock and sleep build on parseNumber(), so they
 * inherit its refusal of trailing text, nan and infinity.
 */
#include "engine/driver/ScriptParse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine::driver {
namespace {

// The separators of a line: what a text editor shows as blank (a CRLF file's \r included).
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Joins its three parts as they are, so fail("N", " is out of range: ", "-1") reads "N is out of
// range: -1".
[[noreturn]] void fail(const char* what, const char* problem, const std::string& word) {
    throw ScriptError{std::string(what) + problem + word};
}

}  // namespace

std::vector<std::string> splitWords(const std::string& line) {
    if (line.find('\0') != std::string::npos) throw ScriptError{"the line holds a NUL byte"};
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // Trailing blanks leave start equal to i, which adds no empty word: "  a  10\r" gives "a"
        // and "10".
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    // Only a # that opens the first word makes a comment; in "a #2" the "#2" stays a word.
    if (!words.empty() && words[0][0] == '#') words.clear();
    return words;
}

std::string echoText(const std::string& line) {
    size_t at = line.find("echo");
    if (at == std::string::npos) return {};
    std::string text = line.substr(at + 4);
    // One space separates the command from its text; further spaces belong to the text, so "echo
    // hi" prints " hi".
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

double parseNumber(const std::string& word, const char* what) {
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE must
    // go first.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // The whole word must be the number: a NUL inside it would otherwise end it early.
    if (word.empty() || end != word.c_str() + word.size()) fail(what, " is not a number: ", word);
    // ERANGE covers overflow and underflow alike; the size tells them apart, so "1e999" is refused
    // and "1e-999" passes.
    if (errno == ERANGE && std::fabs(v) > 1.0) fail(what, " is out of range: ", word);
    if (!std::isfinite(v)) fail(what, " is not a number: ", word);  // "nan", "inf"
    return v;  // an underflow to (nearly) zero is a number all the same
}

long long parseInteger(const std::string& word, const char* what, long long lo, long long hi) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || end != word.c_str() + word.size()) fail(what, " is not a whole number: ", word);
    // On overflow strtoll returns the nearest limit of long long, which could equal lo or hi, so
    // errno is tested as well.
    if (errno == ERANGE || v < lo || v > hi) fail(what, " is out of range: ", word);
    return v;
}

float parseCoordinate(const std::string& word, const char* what) {
    double v = parseNumber(word, what);
    if (std::fabs(v) > kMaxCoordinate) fail(what, " is out of range: ", word);
    return static_cast<float>(v);
}

long long parseFrames(const std::string& word) { return parseInteger(word, "N", 0, kMaxFrames); }

long long parseSecondsAsFrames(const std::string& word) {
    double s = parseNumber(word, "S");
    if (s < 0) fail("S", " must not be negative: ", word);
    // Rounds to the nearest frame: 0.01 s is 0.6 and gives 1 frame, 0.008 s is 0.48 and gives
    // none. The limit is compared as a double because converting a too large one to an integer is
    // undefined.
    double frames = std::round(s * 60.0);
    if (frames > static_cast<double>(kMaxFrames)) fail("S", " is out of range: ", word);
    return static_cast<long long>(frames);
}

int64_t parseClockMicros(const std::string& word, const char* what) {
    double t = parseNumber(word, what);
    if (t < kMinClockSeconds || t > kMaxClockSeconds) fail(what, " is out of range: ", word);
    return static_cast<int64_t>(std::llround(t * 1e6));
}

int64_t parseSleepMicros(const std::string& word, int64_t nowMicros) {
    double s = parseNumber(word, "S");
    if (s < 0) fail("S", " must not be negative: ", word);
    // The limit applies to the time reached, not to the length of the sleep. The result is a clock
    // value too: 5000000 now and "1.5" give 6500000.
    if (static_cast<double>(nowMicros) / 1e6 + s > kMaxClockSeconds) fail("S", " is out of range: ", word);
    return nowMicros + static_cast<int64_t>(std::llround(s * 1e6));
}

void expectArgs(const std::vector<std::string>& words, size_t count, const char* usage) {
    // words[0] is the command itself, hence the one extra.
    if (words.size() != count + 1) throw ScriptError{std::string("usage: ") + usage};
}

}  // namespace engine::driver
