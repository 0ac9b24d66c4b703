/*
 * Converts a map of settings to snapshot text and journal records and back, working on strings in
 * memory alone. Reading a snapshot checks the header, then the end line with its checksum, and
 * only then the entries, so a later step may rely on what an earlier one proved. Journal replay
 * checks a record's length, then its checksum, then its payload, and changes the map one whole
 * record at a time. Writer and reader share one numbering of keys: a key's id is its position
 * among the definitions so far, so records must be replayed in the order they were built.
 */
#include "engine/store/SettingsFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace engine::store {
namespace {

constexpr std::string_view kHeader = "torqal-settings 1";
constexpr std::string_view kHeaderName = "torqal-settings ";
constexpr std::string_view kTrailerStart = "end ";

// Entry i is what eight single-bit steps make of the byte i, so crc32 can take a whole byte with
// one lookup. Filled at compile time.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Fills the digits from the last to the first, so small values keep their leading zeros: 0x2a
// gives "0000002a". checkTrailer accepts exactly eight lowercase digits.
std::string hex8(uint32_t value) {
    char buffer[9];
    for (int i = 7; i >= 0; --i) {
        buffer[i] = "0123456789abcdef"[value & 0xFu];
        value >>= 4;
    }
    buffer[8] = '\0';
    return buffer;
}

// Shortens text to a snippet for a log line.
std::string snippet(std::string_view text) { return printableKey(text.substr(0, 40)); }

// Whole text as a decimal integer: std::errc() on success, result_out_of_range, or invalid_argument.
template <typename Int>
std::errc parseInt(std::string_view text, Int& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character that does not fit and still reports success, so
    // "12x" would pass as 12 without this comparison.
    if (error == std::errc() && end != text.data() + text.size()) return std::errc::invalid_argument;
    // Digits that overflow but have other text after them are reported as no number, rather than
    // as a number out of range.
    if (error == std::errc::result_out_of_range && end != text.data() + text.size()) return std::errc::invalid_argument;
    return error;
}

std::optional<std::string> checkHeader(std::string_view text, std::size_t& headerEnd) {
    if (text.empty()) return "empty file";
    headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        // The complete header without its newline also counts as cut short here, since a string is
        // a prefix of itself.
        if (kHeader.starts_with(text)) return "truncated inside the header line";
        return "wrong header (not a settings file): \"" + snippet(text) + "\"";
    }
    std::string_view header = text.substr(0, headerEnd);
    if (header == kHeader) return std::nullopt;
    // substr throws when its start lies beyond the end; the min gives an empty version for a
    // header shorter than the name.
    std::string_view version = header.substr(std::min(header.size(), kHeaderName.size()));
    // "torqal-settings 2" is reported as an unsupported version, while "torqal-settings 2a" falls
    // through to the wrong header message.
    if (header.starts_with(kHeaderName) && !version.empty() &&
        version.find_first_not_of("0123456789") == std::string_view::npos) {
        return "unsupported format version " + snippet(version);
    }
    return "wrong header (not a settings file): \"" + snippet(header) + "\"";
}

// The end line: its entry count and checksum, checked against the content before it.
std::optional<std::string> checkTrailer(std::string_view text, std::size_t headerEnd, std::size_t& trailerStart,
                                        std::size_t& count) {
    // back() needs a non-empty text, which checkHeader has already made sure of.
    if (text.back() != '\n') return "truncated: the last line is incomplete and there is no end line";
    // Searching from size - 2 skips the newline that ends the last line. With nothing but a
    // header, rfind gives npos and the + 1 wraps to 0, which the next test catches. As the end
    // line is found by its position, an entry whose key is "end" is not mistaken for it.
    trailerStart = text.rfind('\n', text.size() - 2) + 1;
    if (trailerStart <= headerEnd) return "truncated: no end line after the header";
    std::string_view trailer = text.substr(trailerStart, text.size() - 1 - trailerStart);
    if (!trailer.starts_with(kTrailerStart)) {
        return "truncated or garbled: the last line is \"" + snippet(trailer) + "\", not the end line";
    }
    std::string_view rest = trailer.substr(kTrailerStart.size());
    std::size_t space = rest.find(' ');
    // The npos test must come first, as the others compute with space. Once all have passed, the
    // checksum is exactly eight hex digits, so the from_chars below cannot fail and its result is
    // not looked at.
    if (space == std::string_view::npos || parseInt(rest.substr(0, space), count) != std::errc() ||
        rest.size() - space - 1 != 8 || rest.substr(space + 1).find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return "malformed end line \"" + snippet(trailer) + "\"";
    }
    uint32_t storedCrc = 0;
    std::from_chars(rest.data() + space + 1, rest.data() + rest.size(), storedCrc, 16);
    uint32_t actualCrc = crc32(text.substr(0, trailerStart));
    if (actualCrc != storedCrc) {
        return "bad checksum: the end line says " + hex8(storedCrc) + ", the content gives " + hex8(actualCrc);
    }
    return std::nullopt;
}

// Seven bits a byte, lowest first, with the high bit set on each byte but the last: 300 becomes AC
// 02. Zero still takes one byte.
void putVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Reads a varint of at most 10 bytes; false when the text ends first or it is malformed.
bool getVarint(std::string_view text, std::size_t& at, uint64_t& value) {
    // Both value and at may have changed when this returns false, so a caller that needs the
    // starting position must keep it.
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= text.size()) return false;
        uint8_t byte = static_cast<uint8_t>(text[at++]);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Puts the sign in the lowest bit so that small negative numbers stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. The shift by 31 gives all ones for a negative value and zero otherwise.
uint32_t zigzag(int32_t value) { return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31); }
// ~(value & 1) + 1 is 0 for even input and all ones for odd: 3 gives 1 ^ 0xFFFFFFFF, which is -2.
int32_t unzigzag(uint32_t value) { return static_cast<int32_t>((value >> 1) ^ (~(value & 1) + 1)); }

void putCrc(std::string& out, uint32_t crc) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((crc >> (8 * i)) & 0xFF);
}

// Needs at least four bytes; replayJournal checks for them before it calls. The inner cast to
// uint8_t keeps a byte of 0x80 or more from being sign-extended over the other bits.
uint32_t getCrc(std::string_view bytes) {
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) crc |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)])) << (8 * i);
    return crc;
}

// Whether every byte from `at` on is zero: the room a journal has not used yet. A block at a time,
// for it is most of a journal's 64 KB and is read at every start.
bool onlyZerosFrom(std::string_view text, std::size_t at) {
    static constexpr char kZeros[512] = {};
    if (at >= text.size()) return true;
    text.remove_prefix(at);
    while (text.size() >= sizeof kZeros) {
        if (std::memcmp(text.data(), kZeros, sizeof kZeros) != 0) return false;
        text.remove_prefix(sizeof kZeros);
    }
    // Fewer than 512 bytes are left here; with none left, memcmp over zero bytes compares equal.
    return std::memcmp(text.data(), kZeros, text.size()) == 0;
}

// Decodes one record's payload; false (and nothing applied) when it does not make sense.
bool applyPayload(std::string_view payload, std::vector<std::string>& keys, Values& values, std::string& problem) {
    // Entries are collected first and applied after the whole payload has decoded, so a failure
    // halfway leaves values untouched.
    std::vector<std::pair<std::string, int32_t>> entries;
    // Keys are added during decoding because a later entry of the same record may use an id
    // defined earlier in it; fail() cuts the list back to this size.
    std::size_t definedBefore = keys.size();
    auto fail = [&](std::string what) {
        problem = std::move(what);
        keys.resize(definedBefore);
        return false;
    };
    std::size_t at = 0;
    while (at < payload.size()) {
        uint64_t id = 0, raw = 0;
        if (!getVarint(payload, at, id)) return fail("a key id is cut short");
        std::string key;
        if (id == 0) {
            uint64_t length = 0;
            // at never passes payload.size(), so the subtraction cannot wrap, whereas at + length
            // could overflow with a huge length.
            if (!getVarint(payload, at, length) || length > payload.size() - at) {
                return fail("a key's length runs past its record");
            }
            key.assign(payload.substr(at, length));
            at += length;
            if (!isValidKey(key)) return fail("invalid key \"" + printableKey(key) + "\"");
            keys.push_back(key);
        } else if (id <= keys.size()) {
            key = keys[id - 1];
        } else {
            return fail("key id " + std::to_string(id) + " was never defined");
        }
        // Checked before the cast to 32 bits, which would silently drop the upper half.
        if (!getVarint(payload, at, raw) || raw > UINT32_MAX) return fail("a value is cut short or out of range");
        entries.emplace_back(std::move(key), unzigzag(static_cast<uint32_t>(raw)));
    }
    if (entries.empty()) return fail("an empty record");
    // Applied in the order written, so the last entry for a key wins. Removing a key that is not
    // there is no error.
    for (auto& [key, value] : entries) {
        if (value == 0) {
            auto found = values.find(key);
            if (found != values.end()) values.erase(found);
        } else {
            values[key] = value;
        }
    }
    return true;
}

}  // namespace

// The space must stay excluded: a snapshot line is split at its first space, and a newline in a
// key would break the line in two.
bool isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key) {
        if (c <= 0x20 || c >= 0x7F) return false;  // also rejects bytes >= 0x80 (char may be signed)
    }
    return true;
}

// Each unprintable byte becomes four characters, a newline for instance \x0a, and input past 64
// bytes is replaced by "...", so the result is at most 259 characters long.
std::string printableKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size() && i < 64; ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[5];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    if (key.size() > 64) out += "...";
    return out;
}

uint32_t crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFu;
    // The bytes are read as unsigned char so that those from 0x80 up are not sign-extended.
    for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The map's iteration order yields the ascending keys that parseSnapshot insists on. Keys are not
// checked here: an invalid one would give a snapshot that cannot be read back.
std::string serializeSnapshot(const Values& values) {
    std::string text;
    text.reserve(32 + values.size() * 32);
    text += kHeader;
    text += '\n';
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char number[16];
    for (const auto& [key, value] : values) {
        text += key;
        text += ' ';
        auto [end, error] = std::to_chars(number, number + sizeof number, value);
        text.append(number, end);
        text += '\n';
    }
    // Taken before the end line is appended, so that it covers the same bytes as the check in
    // checkTrailer.
    uint32_t crc = crc32(text);
    text += kTrailerStart;
    text += std::to_string(values.size());
    text += ' ';
    text += hex8(crc);
    text += '\n';
    return text;
}

std::optional<std::string> parseSnapshot(std::string_view text, Values& out) {
    std::size_t headerEnd = 0, trailerStart = 0, count = 0;
    if (auto problem = checkHeader(text, headerEnd)) return problem;
    if (auto problem = checkTrailer(text, headerEnd, trailerStart, count)) return problem;

    // Filled separately and swapped into out at the very end, so no failure on the way can leave
    // out half changed.
    Values values;
    std::size_t entries = 0;
    std::string_view previousKey;
    int lineNumber = 1;
    for (std::size_t pos = headerEnd + 1; pos < trailerStart;) {
        ++lineNumber;
        // Always finds a newline, because the byte just before trailerStart is one.
        std::size_t lineEnd = text.find('\n', pos);
        std::string_view line = text.substr(pos, lineEnd - pos);
        pos = lineEnd + 1;
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::size_t separator = line.find(' ');
        if (separator == std::string_view::npos) return where + "no value after the key: \"" + snippet(line) + "\"";
        std::string_view key = line.substr(0, separator);
        std::string_view valueText = line.substr(separator + 1);
        if (!isValidKey(key)) return where + "invalid key \"" + printableKey(key) + "\"";
        int32_t value = 0;
        std::errc parsed = parseInt(valueText, value);
        if (parsed == std::errc::result_out_of_range) {
            return where + "value out of 32-bit range: \"" + snippet(valueText) + "\"";
        }
        if (parsed != std::errc()) return where + "value is not a number: \"" + snippet(valueText) + "\"";
        // Demanding strictly rising keys catches repeated ones too, without a lookup in the map.
        if (entries > 0 && key <= previousKey) return where + "key \"" + printableKey(key) + "\" is out of order or repeated";
        values.emplace(std::string(key), value);
        previousKey = key;
        ++entries;
    }
    if (entries != count) {
        return "the end line counts " + std::to_string(count) + " entries but the file holds " + std::to_string(entries);
    }
    out.swap(values);
    return std::nullopt;
}

// Records applied before a stop remain in values. When the header does not match, goodBytes stays
// 0, even for a header merely cut short, which is not marked as damaged.
JournalReplay replayJournal(std::string_view text, Values& values) {
    JournalReplay replay;
    if (!text.starts_with(kJournalHeader)) {
        // A journal whose header was cut short (by a kill while it was written, or while it was
        // copied into the mapping, the room's zeros after it) holds no record yet; anything else
        // is not a journal.
        const std::size_t written = std::min(text.find('\0'), text.size());
        const bool onlyRoomAfter = onlyZerosFrom(text, written);
        if (onlyRoomAfter && kJournalHeader.starts_with(text.substr(0, written))) return replay;
        replay.damaged = replay.damageFollowed = true;
        replay.problem = "wrong header (not a journal): \"" + snippet(text) + "\"";
        return replay;
    }
    std::vector<std::string>& keys = replay.keys;  // a record that fails to apply defines none
    std::size_t at = kJournalHeader.size();
    replay.goodBytes = at;
    while (at < text.size()) {
        std::size_t start = at;
        // A journal is made with its room reserved: zeros to the end are room not used yet.
        if (text[at] == '\0' && onlyZerosFrom(text, at)) return replay;
        uint64_t length = 0;
        // The order matters: the limit on length is tested before length + 4 is computed, so a
        // huge length cannot overflow the sum.
        bool complete = getVarint(text, at, length) && length <= kMaxRecordPayload && length > 0 &&
                        text.size() - at >= length + 4;
        if (!complete) {
            replay.damaged = true;
            replay.problem = "a record is cut short at byte " + std::to_string(start);
            // A write cut short leaves at most one record's beginning; a bad length in the middle
            // of a longer file is damage (length 0 or beyond the limit is never written).
            replay.damageFollowed = length == 0 || length > kMaxRecordPayload;
            return replay;
        }
        // Starts at the length varint rather than the payload, since JournalWriter::record
        // computes its checksum over both.
        std::string_view sealedPart = text.substr(start, at - start + length);
        std::string_view payload = text.substr(at, length);
        if (crc32(sealedPart) != getCrc(text.substr(at + length, 4))) {
            replay.damaged = true;
            replay.problem = "a record's checksum does not match at byte " + std::to_string(start);
            // Only room (zeros) after it: a record whose copy was cut short by a kill.
            replay.damageFollowed = !onlyZerosFrom(text, at + length + 4);
            return replay;
        }
        std::string problem;
        if (!applyPayload(payload, keys, values, problem)) {
            replay.damaged = true;
            replay.problem = problem + " in the record at byte " + std::to_string(start);
            // The checksum matched, so the record is complete as written and a write cut short
            // cannot explain it, even if it is the last one.
            replay.damageFollowed = true;
            return replay;
        }
        at += length + 4;
        // Moves on only after the record has been applied, so it never counts a record that
        // stopped the replay.
        replay.goodBytes = at;
        ++replay.records;
    }
    return replay;
}

// The first record for {a: 1} has the payload 00 01 61 02; a later one setting a to -1 needs just
// 01 01. New ids are remembered at once, so a record that never reaches the journal leaves this
// writer out of step with it until reset() or resume(). An empty map gives a record of length 0,
// which replayJournal refuses.
std::string JournalWriter::record(const Values& changes) {
    std::string payload;
    for (const auto& [key, value] : changes) {
        auto found = ids_.find(key);
        if (found == ids_.end()) {
            putVarint(payload, 0);
            putVarint(payload, key.size());
            payload += key;
            ids_.emplace(key, ++defined_);
        } else {
            putVarint(payload, found->second);
        }
        putVarint(payload, zigzag(value));
    }
    std::string out;
    putVarint(out, payload.size());
    out += payload;
    putCrc(out, crc32(out));
    return out;
}

void JournalWriter::reset() {
    ids_.clear();
    defined_ = 0;
}

void JournalWriter::resume(const std::vector<std::string>& keys) {
    reset();
    // The count advances for a repeated key as well, keeping ids equal to positions in the list:
    // after a, b, a the next new key gets 4, as it does in applyPayload.
    for (const std::string& key : keys) ids_.emplace(key, ++defined_);  // a key defined twice keeps its first id
}

}  // namespace engine::store
