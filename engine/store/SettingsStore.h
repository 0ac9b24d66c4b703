// Key-value store for everything a player keeps between sessions: progress, records, options.
// Values are 32-bit integers under text keys, held in memory; the loop calls commit() each tick.
//
// The guarantee: a kill at any instant, repeated any number of times, loses no change older than
// the last completed commit; a power cut (every write not yet synced lost) loses at most the last
// two seconds of changes; a damaged file is detected, kept aside untouched, and the newest good
// state is used.
//
// How: the data folder holds generations. Generation N is a snapshot torqal-N.settings (every
// value, sealed by a checksum, see SettingsFormat.h) and a journal torqal-N.journal to which each
// commit appends one small checksummed record of the changes. The journal is made with its room
// reserved and is written through a shared mapping: a record is in the system's file cache the
// moment it is copied there, so a kill cannot lose it, and a commit makes no system call. A
// snapshot is written under a temporary name, synced, and renamed to a name never used before;
// its journal is created new. When a journal has grown (and at the first change of each session)
// the values are folded into the next generation; once its names are synced to disk, generations
// older than the previous one are removed. No byte that holds data is ever written again, nothing
// is renamed over an existing name, and no file has two names. Reading takes the newest snapshot
// that is intact and replays its journal up to the first incomplete or damaged record. The
// journal is synced when its oldest unsynced record is a second old (on a thread of its own, so
// that a slow disk never holds up a frame), and at flush(), which waits for the disk.
//
// Settings files of the earlier single-file layout (torqal.settings, torqal.settings.bak) are read
// when no generation exists yet, and removed once their values live in a generation.
// Not thread-safe: it belongs to the game loop.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/FileSystem.h"
#include "engine/store/SettingsFormat.h"

namespace engine {

// What saving has cost since open(): for figures and tests.
struct SaveStats {
    uint64_t records = 0;        // journal records appended
    uint64_t folds = 0;          // snapshots written (each a new generation)
    uint64_t renames = 0;        // files renamed into place
    uint64_t filesCreated = 0;   // files created
    uint64_t bytesWritten = 0;   // bytes written to every file
    uint64_t syncs = 0;          // file and folder syncs
    int64_t micros = 0;          // time spent in commits that wrote or synced
};

class SettingsStore {
public:
    static constexpr std::string_view kFileName = "torqal.settings";  // the earlier single-file layout
    static constexpr std::size_t kMaxKeyLength = store::kMaxKeyLength;
    static constexpr std::size_t kFoldBytes = 48 * 1024;   // a journal this long is folded into a new generation
    static constexpr std::size_t kJournalBytes = 64 * 1024;  // room a journal file is given (records are written into its mapping)
    static constexpr int64_t kSyncDelayMicros = 1000000;   // the oldest unsynced record waits at most this long

    SettingsStore();
    explicit SettingsStore(store::FileSystem& fileSystem,    // A store over another file system, folding at another size (tests)
                           std::size_t foldBytes = kFoldBytes);
    ~SettingsStore();                                      // Commits what is still unsaved
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void open(const std::string& directory);              // Load the newest good state from directory (recovering from damage); replaces the values in memory
    void close();                                          // Commit what is unsaved, then forget the folder and the values (as before open())
    int getInt(std::string_view key) const;               // Value of key, 0 when never written (or when the key is not valid)
    void setInt(std::string_view key, int value);         // Change a value; reaches the files at the next commit
    bool commit();                                         // Save what changed; true when the files hold the current values
    bool flush();                                          // commit() and sync everything to disk; true on success
    bool hasUnsavedChanges() const;                        // Whether memory holds changes the files do not have yet
    bool savingFails() const;                              // Whether the last save failed (and no later one succeeded)
    bool isOpen() const;                                   // Whether open() has been called
    const std::string& filePath() const;                   // Path of the current snapshot (or the first one to come), empty before open()
    const SaveStats& stats() const;                        // What saving has cost since open()

    void holdSaves(bool hold);                             // While held, commit() saves nothing and changes wait in memory (to measure what saving costs)

    static bool isValidKey(std::string_view key);         // Printable ASCII without spaces, 1..kMaxKeyLength characters

private:
    class BackgroundSync;
    enum class LoadResult { Loaded, Missing, Damaged };
    struct Generation {
        uint64_t number = 0;
        bool snapshot = false, journal = false;
        std::vector<std::string> otherNames;  // leftovers of this generation (an unfinished snapshot)
    };

    void resetSession(const std::string& directory);
    void scanFolder(std::vector<Generation>& generations, std::vector<std::string>& legacy);
    LoadResult loadFile(const std::string& name, const char* role, std::string& text);
    bool isIntactSnapshot(const std::string& name);
    bool loadNewestState(std::vector<Generation>& generations, std::vector<std::string>& legacy);
    void replayJournals(const std::vector<Generation>& generations, uint64_t from);
    bool moveAside(const std::string& name, std::string& movedTo);
    bool fold();
    bool writeSnapshot(uint64_t number);
    void retireOldFiles();
    bool appendRecord();
    bool createJournal(uint64_t number);
    bool syncIfDue(bool now);
    void closeJournal(bool syncFirst);
    void reportFailure(const std::string& kind, int error);
    void noteSuccess();
    std::string pathOf(const std::string& name) const;
    std::string generationName(uint64_t number, const char* suffix) const;

    store::FileSystem* fs_;
    std::size_t foldBytes_ = kFoldBytes;
    store::Values values_;
    store::Values pending_;      // keys changed since the last successful commit (0 = removed)
    store::JournalWriter writer_;
    std::string directory_;
    std::string path_;
    bool open_ = false;
    bool dirty_ = false;         // the files lack changes held in memory
    bool writeBlocked_ = false;  // a file that may be good could not be read: saving might hide it
    bool failing_ = false;       // the last save failed
    bool held_ = false;          // holdSaves(true)
    uint64_t newestNumber_ = 0;  // highest generation number seen or made
    uint64_t liveNumber_ = 0;    // generation whose journal this session appends to (0 = none yet)
    uint64_t keepFrom_ = 0;      // generations below this one are removed after the next fold
    int journal_ = -1;           // handle of the live journal
    char* journalMap_ = nullptr; // the live journal in memory (nullptr: records are appended by write)
    std::size_t journalBytes_ = 0;
    int64_t unsyncedSince_ = -1; // when the oldest unsynced write happened (-1: all synced)
    bool folderUnsynced_ = false;
    std::vector<std::string> retireNames_;   // files whose values a generation now holds
    std::vector<std::string> asideNames_;    // damaged journals, moved aside after the next fold
    std::vector<std::string> unmovable_;     // damaged files that could not be moved aside: left alone
    std::vector<uint64_t> knownNumbers_;     // generations present in the folder (besides the live one)
    std::set<std::string> reportedFailures_; // failure kinds already logged since the last good save
    SaveStats stats_;
    std::unique_ptr<BackgroundSync> background_;  // created at the first sync it can take over
};

SettingsStore& settings();                                 // The application's one store (never destroyed; flush it at quit)

}  // namespace engine
