// The settings store's guarantee: a kill at any instant loses no change older than the last
// completed commit, a power cut loses no change older than a second and a tick (plus the time
// the disk takes to sync), a damaged file is detected and kept aside while the newest intact
// state is used, and a save that cannot be made is reported (savingFails()) until one is.
//
// It is a key-value store for everything a player keeps between sessions: progress, records,
// options. Values are 32-bit integers under text keys, held in memory; the loop calls commit()
// once a tick. The files of the data folder hold generations (SaveFolder.h): a checksummed
// snapshot of every value, written under a fresh name, synced, renamed into place, and a journal
// to which each commit appends a record of its changes (Journal.h), synced once its oldest
// unsynced record is a second old (without holding up the loop) and at flush(). The first change
// of a run, and every kFoldBytes of journal, fold the values into the next generation; once its
// names are on the disk, generations older than the one before it go. No byte that holds data is
// written again, nothing is renamed over a name, and no file has two names. Reading takes the
// newest intact snapshot and its journal up to the first bad record (Recovery.h); what earlier
// builds left is read where it lies (OldLayouts.h).
//
// When saving goes wrong it keeps the values in memory, reports, and tries again at each commit:
// after a sync that failed (whose pages the system may since call clean) or a data folder that was
// deleted, replaced or renamed away (seen before each record, sync and fold, so that no record goes
// to a folder moved away), every value goes to a fresh generation in a folder made again at its
// path. A fold reserves its journal's room before it writes the snapshot, so that a nearly full
// disk keeps the run in the room it has (the journal it writes, or the last one it loaded) until a
// snapshot and its room fit; a fold that would only fail the same way again (no room, a folder that
// cannot be synced, values too many to be read back) is tried again at most once a sync delay, and
// a generation whose names never reached the disk is removed once a newer one is written. The store
// writes no file longer than it reads (SettingsFormat.h): a commit that would is refused and
// reported. One game at a time holds a data folder; a second one is refused at open(). Where the
// folder cannot be locked, a game started on it later takes it over (SaveFolder.h): the one before
// sees it at its next fold or within a sync delay, and saves nothing more there. Where the
// generation numbers are used up (a save copied in under the last one), the next generation takes
// a number of the lower half, and those of the upper half are kept aside once it holds their state.
//
// Not thread-safe: it belongs to the game loop.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/FileSystem.h"
#include "engine/store/Journal.h"
#include "engine/store/SaveFolder.h"
#include "engine/store/SaveStats.h"
#include "engine/store/SettingsFormat.h"

namespace engine {

class SettingsStore {
public:
    static constexpr std::size_t kMaxKeyLength = store::kMaxKeyLength;
    static constexpr std::size_t kFoldBytes = 48 * 1024;   // a journal this long is folded into a new generation
    static constexpr std::size_t kJournalBytes = store::Journal::kRoom;  // room a journal file is given
    static constexpr int64_t kSyncDelayMicros = 1000000;   // the oldest unsynced record waits at most this long

    enum class Opened {
        Ready,     // the newest good state is loaded (or none was found: a first run)
        InUse,     // another game holds the folder: nothing was read or written, the store stays closed
        NoFolder,  // the folder cannot be made: the values live in memory only, savingFails() says so
    };

    SettingsStore();
    explicit SettingsStore(store::FileSystem& fileSystem,    // A store over another file system, folding at another size (tests)
                           std::size_t foldBytes = kFoldBytes);
    ~SettingsStore();                                      // Commits what is still unsaved
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Makes the folder (and its parents), holds it for this game, loads the newest good state
    // (recovering from damage) and replaces the values in memory with it. movedFrom: where an
    // earlier build kept this folder's save (OldLayouts.h), read while the folder holds none.
    Opened open(const std::string& directory, const std::string& movedFrom = "");
    void close();                                          // Commit what is unsaved, then let the folder go and forget the values (as before open())
    int getInt(std::string_view key) const;               // Value of key, 0 when never written (or when the key is not valid)
    void setInt(std::string_view key, int value);         // Change a value; reaches the files at the next commit
    bool commit();                                         // Save what changed; true when the files hold the current values
    bool flush();                                          // commit() and sync everything to disk; true on success
    bool hasUnsavedChanges() const;                        // Whether memory holds changes the files do not have yet
    bool savingFails() const;                              // Whether the last save failed, or the folder could not be made (and no later save succeeded)
    enum class Trouble { None, CannotWrite, CannotRead, TooLarge, TakenOver };
    Trouble trouble() const;                               // Why saving fails (None while it does not): the words the player is shown
    bool locksMissing() const;                             // The folder could not be locked where it should have been: a second game on it would clash (the player is told)
    bool isOpen() const;                                   // Whether open() has succeeded (Ready or NoFolder)
    const std::string& filePath() const;                   // Path of the current snapshot (or the first one to come), empty before open()
    const std::string& loadedFrom() const;                 // The folder the values were read from: the data folder, or movedFrom until the first save
    const SaveStats& stats() const;                        // What saving has cost since open()

    void holdSaves(bool hold);                             // While held, commit() saves nothing and changes wait in memory (to measure what saving costs)

    static bool isValidKey(std::string_view key);         // Printable ASCII without spaces, 1..kMaxKeyLength characters

private:
    enum class Blocked { No, UnreadableFile, NoFolder, TakenOver };

    void resetSession();
    enum class Room { Reserved, Any };  // a fold that must reserve its journal's room, or one that takes what there is

    bool save();
    bool fold(Room room);
    bool foldNow();  // a fold that is needed now: with the journal's room, or without it where there is none
    bool writeGeneration(const std::string& snapshot, Room room, store::Journal::Prepared& journal, std::string& finished);
    int writeSnapshotFile(const std::string& unfinished, const std::string& finished, const std::string& text, std::string& step);
    bool makeFolderAgain();
    bool numberAfresh();
    bool setAsideTop(uint64_t number);
    bool stillOurs(bool now);
    bool goOnInLastJournal();
    bool appendRecord();
    bool syncJournal(bool now);
    bool journalLost(const store::StepError& why);
    void folderLost();
    void finishCommit(bool saved);
    void holdFoldsBack();
    void report(const store::StepError& failure, Trouble trouble = Trouble::CannotWrite);
    std::string pathOf(store::FileKind kind, uint64_t number) const;

    store::FileSystem* fs_;
    std::size_t foldBytes_ = kFoldBytes;
    store::Values values_;
    store::Values pending_;      // keys changed since the last successful commit (0 = removed)
    SaveStats stats_;
    std::unique_ptr<store::SaveFolder> folder_;     // where the store saves (null before open)
    std::unique_ptr<store::SaveFolder> movedFrom_;  // an earlier build's folder the values were read from: emptied after the first fold
    store::Journal journal_;
    std::string path_;
    std::string loadedFrom_;
    bool open_ = false;
    bool dirty_ = false;         // the files lack changes held in memory (or cannot be trusted to hold them)
    Blocked blocked_ = Blocked::No;
    bool failing_ = false;       // the last save failed
    bool held_ = false;          // holdSaves(true)
    bool folderLost_ = false;    // deleted, replaced or renamed away while the game ran: made again at the next fold
    bool journalIntact_ = false; // the loaded generation's journal: a run on a full disk may go on in it
    bool madeGeneration_ = false;  // this run has made a generation of its own (or gone on in the last journal)
    uint64_t newestNumber_ = 0;  // highest generation number seen or made
    uint64_t keepFrom_ = 0;      // generations below this one are removed after the next fold
    uint64_t unconfirmed_ = 0;   // a generation whose folder sync failed: removed once a newer one is written
    std::vector<uint64_t> topGenerations_;  // numbers used up: set aside, lowest first, once a generation below holds the state
    int64_t foldsHeldUntil_ = 0; // a fold that would fail as the last one did waits until then (steadyMicros)
    bool urgent_ = false;        // in flush(): nothing waits
    int64_t markCheckedAt_ = 0;  // when the folder's lock file was last read (where locks do not work)
    bool noRoom_ = false;        // the last fold failed for want of disk space
    Trouble trouble_ = Trouble::None;
    std::set<std::string> reportedFailures_;  // failures already logged since the last good save
};

SettingsStore& settings();                                 // The application's one store (never destroyed; flush it at quit)

}  // namespace engine
