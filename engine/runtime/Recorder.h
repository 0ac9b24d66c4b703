// Recording a play in the window as a driver script: every input as it is delivered, with
// `frames N` for the ticks between, and `clock T` whenever the wall clock is set anew. Beside
// the script, FILE.data keeps a copy of the data folder as it was at the start; the script's
// first line is the command that replays it headless to the same state.
#pragma once

#include <cstdint>
#include <string>

namespace engine::recorder {

// Copy the data folder to FILE.data, write the replay line (the command `program`); false with a
// reason on failure.
bool start(const std::string& file, const std::string& dataDir, int64_t clockMicros, const std::string& program,
           std::string& error);
bool active();                                   // Between start() and finish()
void note(const std::string& line);              // One command delivered now (after the frames run so far)
void noteClock(int64_t micros);                  // The wall clock was set to micros
void finish();                                   // Write the last frames and close the file
std::string copyFolderFor(const std::string& file);  // FILE.data
std::string shellQuote(const std::string& word);     // A word a POSIX shell reads back unchanged

}  // namespace engine::recorder
