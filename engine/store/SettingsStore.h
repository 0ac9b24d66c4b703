// Key-value store for everything a player keeps between sessions: progress, records, options.
// Values are 32-bit integers under text keys, held in memory and written to one small readable
// file, torqal.settings, in the data directory. Every change reaches the file by the end of the
// tick in which it happened (the loop calls commit() each tick), by replacing the file atomically,
// so a crash or kill leaves either the old or the new complete file. The previous complete file is
// kept as torqal.settings.bak; a damaged file is moved aside (never read as "no progress") and the
// last good copy is used instead. torqal.settings.spare (and .tmp, during a write) only lend their
// storage to the next write and are never read. Not thread-safe: it belongs to the game loop.
//
// File format (sorted keys, CRC-32 of every byte before the trailer line):
//     torqal-settings 1
//     best.score 12040
//     level.unlocked 8
//     end 2 de252e5f
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    static constexpr std::string_view kFileName = "torqal.settings";
    static constexpr std::size_t kMaxKeyLength = 128;

    SettingsStore() = default;
    ~SettingsStore();                                      // Commits what is still unsaved
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void open(const std::string& directory);              // Load torqal.settings from directory (recovering from damage); replaces the values in memory
    int getInt(std::string_view key) const;               // Value of key, 0 when never written (or when the key is not valid)
    void setInt(std::string_view key, int value);         // Change a value; reaches the file at the next commit
    bool commit();                                         // Write the file if anything changed; true when the file holds the current values
    bool flush();                                          // commit() and sync the file and its folder to disk; true on success
    bool hasUnsavedChanges() const;                        // Whether memory holds changes the file does not have yet
    bool isOpen() const;                                   // Whether open() has been called
    const std::string& filePath() const;                   // Path of the settings file, empty before open()

    static bool isValidKey(std::string_view key);         // Printable ASCII without spaces, 1..kMaxKeyLength characters

private:
    enum class LoadResult { Loaded, Missing, Damaged };
    LoadResult loadFile(const std::string& path, const char* role);
    bool moveAside(const std::string& path, std::string& movedTo);
    bool writeFile(bool sync);
    void reportFailure(const std::string& kind, int error);

    std::map<std::string, int32_t, std::less<>> values_;
    std::string directory_;
    std::string path_;
    bool open_ = false;
    bool dirty_ = false;         // values_ differ from the file
    bool unsynced_ = false;      // the file was written but not yet synced to disk
    bool writeBlocked_ = false;  // a file that could not be read or moved aside is in the way: writing would destroy it
    bool linkWorks_ = true;      // the filesystem supports hard links (for keeping the backup)
    std::set<std::string> reportedFailures_;  // failure kinds already logged since the last good write
};

SettingsStore& settings();                                 // The application's one store (never destroyed; flush it at quit)

}  // namespace engine
