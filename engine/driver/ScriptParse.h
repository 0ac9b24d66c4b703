// Reading driver script lines: words, numbers and their ranges. Nothing here runs a command,
// so every rule about what a line may hold is checked (and fuzzed) apart from the game.
// What a line breaks is thrown as a ScriptError holding the WHAT of `error: line N: WHAT`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::driver {

struct ScriptError {
    std::string what;
};

inline constexpr long long kMaxFrames = 1LL << 40;                // Most frames one command may ask for
inline constexpr double kMinClockSeconds = -62135596800.0;        // 0001-01-01 00:00:00 UTC
inline constexpr double kMaxClockSeconds = 253402300799.0;        // 9999-12-31 23:59:59 UTC
inline constexpr double kMaxCoordinate = 1e6;                     // Far off any screen, well inside a float

std::vector<std::string> splitWords(const std::string& line);     // Words of a line; none when blank or a comment
std::string echoText(const std::string& line);                    // What `echo TEXT` prints, as written
double parseNumber(const std::string& word, const char* what);    // A finite decimal number
long long parseInteger(const std::string& word, const char* what, long long lo,
                       long long hi);                             // A whole number in [lo, hi]
float parseCoordinate(const std::string& word, const char* what);  // A design coordinate within +-kMaxCoordinate
long long parseFrames(const std::string& word);                   // `frames N`: 0..kMaxFrames
long long parseSecondsAsFrames(const std::string& word);          // `seconds S`: round(S x 60) frames
int64_t parseClockMicros(const std::string& word, const char* what);  // Epoch seconds in the clock's range, as microseconds
int64_t parseSleepMicros(const std::string& word, int64_t nowMicros); // `sleep S`: the clock S seconds after now
void expectArgs(const std::vector<std::string>& words, size_t count,
                const char* usage);                               // Exactly `count` arguments, or the usage

}  // namespace engine::driver
