// Fuzz target of the settings reader: snapshots, journals, and the whole store opening a folder
// that holds them. The first byte picks what the rest is:
//   0: a snapshot      - if it reads, writing the values again gives a snapshot that reads the same
//   1: a journal       - replay stops within the text; its values, journaled again, replay the same
//   2: a folder        - the second byte splits the rest into torqal-1.settings and torqal-1.journal;
//                        the store opens it, saves a change, and a restart reads the change back
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/store/SettingsFormat.h"
#include "engine/store/SettingsStore.h"
#include "../crash/SimFileSystem.h"

namespace {

using engine::store::Values;

void check(bool ok) {
    if (!ok) std::abort();
}

bool allKeysValid(const Values& values) {
    for (const auto& [key, value] : values) {
        if (!engine::store::isValidKey(key) || value == 0) return false;
    }
    return true;
}

void fuzzSnapshot(std::string_view text) {
    Values values;
    if (engine::store::parseSnapshot(text, values)) return;
    for (const auto& entry : values) check(engine::store::isValidKey(entry.first));
    const std::string again = engine::store::serializeSnapshot(values);
    Values reread;
    check(!engine::store::parseSnapshot(again, reread));
    check(reread == values);
}

void fuzzJournal(std::string_view text) {
    Values values;
    engine::store::JournalReplay replay = engine::store::replayJournal(text, values);
    check(replay.goodBytes <= text.size());
    // Read to the end, but for room not used yet (zeros), or a header cut short before the room.
    auto onlyZerosFrom = [&](std::size_t at) {
        return text.find_first_not_of('\0', std::min(at, text.size())) == std::string_view::npos;
    };
    const std::size_t written = std::min(text.find('\0'), text.size());
    const bool headerCutShort = engine::store::kJournalHeader.starts_with(text.substr(0, written)) && onlyZerosFrom(written);
    check(replay.damaged || onlyZerosFrom(replay.goodBytes) || headerCutShort);
    check(allKeysValid(values));
    engine::store::JournalWriter writer;
    std::string journal(engine::store::kJournalHeader);
    if (!values.empty()) journal += writer.record(values);
    Values reread;
    engine::store::JournalReplay second = engine::store::replayJournal(journal, reread);
    check(!second.damaged);
    check(reread == values);
}

void fuzzFolder(std::string_view rest) {
    if (rest.empty()) return;
    const std::size_t split = std::min<std::size_t>(static_cast<uint8_t>(rest[0]) * rest.size() / 256 + 1, rest.size());
    simfs::SimFileSystem disk;
    disk.names["/data/torqal-1.settings"] = std::make_shared<simfs::File>(simfs::File{std::string(rest.substr(1, split - 1)), "", 0});
    disk.names["/data/torqal-1.journal"] = std::make_shared<simfs::File>(simfs::File{std::string(rest.substr(split)), "", 0});
    {
        engine::SettingsStore store(disk, 256);
        store.open("/data");
        store.setInt("fuzz.marker", 12345);
        check(store.commit());
        store.setInt("fuzz.second", 6);
        check(store.flush());
    }
    engine::SettingsStore reread(disk);
    reread.open("/data");
    check(reread.getInt("fuzz.marker") == 12345);
    check(reread.getInt("fuzz.second") == 6);
    check(disk.violations == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::log::setCapture(false);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: fuzzSnapshot(rest); break;
        case 1: fuzzJournal(rest); break;
        default: fuzzFolder(rest); break;
    }
    return 0;
}
