// The two file formats of the settings store, apart from any file handling so that each can be
// checked (and fuzzed) on its own.
//
// A snapshot is every value, readable, sorted, sealed by a CRC-32 of every byte before the end line:
//     torqal-settings 1
//     best.score 12040
//     level.unlocked 8
//     end 2 de252e5f
//
// A journal holds the changes made after its snapshot, one record a commit, appended in order:
//     torqal-journal 1\n  then records of  [length varint][payload][CRC-32 of length and payload, 4 bytes LE]
// A payload is a list of (key, value) entries: a key is a varint id (1 = the first key this journal
// defined), or 0 followed by a varint length and the key's bytes (defining the next id); a value is
// a zigzag varint of the 32-bit integer (0 = the key is gone). Zero bytes to the end of the file
// are room not used yet. A journal is read up to its first incomplete or damaged record:
// everything before it is intact, nothing after it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::store {

using Values = std::map<std::string, int32_t, std::less<>>;

inline constexpr std::string_view kJournalHeader = "torqal-journal 1\n";
inline constexpr std::size_t kMaxKeyLength = 128;
// The longest file the store reads, and so the longest it writes: a snapshot or journal that
// would be longer is refused, never written. Far above any real save; guards against reading junk.
inline constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxRecordPayload = 1 << 20;  // the longest journal record read (and written)

bool isValidKey(std::string_view key);                                      // Printable ASCII without spaces, 1..kMaxKeyLength bytes
std::string printableKey(std::string_view key);                            // A key (or any text) made safe for a log line
uint32_t crc32(std::string_view data);                                     // CRC-32 (IEEE) of data

std::string serializeSnapshot(const Values& values);                       // The snapshot text of values
std::optional<std::string> parseSnapshot(std::string_view text, Values& out);  // Reads a snapshot into out; on failure what is wrong (out untouched)

struct JournalReplay {
    std::size_t records = 0;        // records applied
    std::size_t goodBytes = 0;      // bytes up to the end of the last good record
    bool damaged = false;           // a record stopped the replay before the end of the text
    bool damageFollowed = false;    // further bytes after the stopping record: more than a write cut short
    std::string problem;            // what stopped the replay, when it stopped early
    std::vector<std::string> keys;  // the keys the intact records defined, in the order of their ids
};
JournalReplay replayJournal(std::string_view text, Values& values);         // Applies every intact record of a journal to values

// Builds the records of one journal; remembers which keys it has defined.
class JournalWriter {
public:
    std::string record(const Values& changes);  // One record setting each key of changes (0 removes it)
    void reset();                               // A new journal: no key defined yet
    void resume(const std::vector<std::string>& keys);  // Go on after the records of a journal that defined these keys
private:
    std::map<std::string, uint32_t, std::less<>> ids_;
    uint32_t defined_ = 0;  // ids given out so far
};

}  // namespace engine::store
