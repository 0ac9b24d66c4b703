// Debug log of the engine and the game.
// Quiet by default; `setVerbose(true)` echoes every line to standard error. On Android every
// line goes to logcat as well (tag "torqal").
// The scripted driver captures lines so that a script can print them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

void write(std::string_view line);                    // Append one debug line (no trailing newline)
void writef(const char* format, ...)                  // printf-style variant of write()
    __attribute__((format(printf, 1, 2)));
void setVerbose(bool on);                             // Echo lines to stderr
void setCapture(bool on);                             // Keep lines for takeCaptured()
std::vector<std::string> takeCaptured();              // Lines kept since the last call

}  // namespace engine::log
