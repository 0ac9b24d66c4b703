// The folder the settings store keeps its files in: their names, what a listing of it holds,
// making it, holding it against a second game, keeping damaged files aside, and removing the
// files a newer generation has made unneeded.
//
// Generation N is the snapshot "torqal-N.settings" and its journal "torqal-N.journal"; a snapshot
// is written as "torqal-N.settings.tmp" before it is renamed into place. N is written in decimal
// without leading zeros, from 1 to kMaxGeneration, so that every name the store writes is one it
// reads back; a name that looks like a generation's but is outside that range (the 18-digit
// 999999999999999999 among them, which could have no successor) is logged and left alone, and
// never decides the next number. A damaged file is kept aside as "torqal.settings.damaged-K", K
// the number after the highest one taken (found once, in the listing: strays by the thousand cost
// one rename each).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/FileSystem.h"
#include "engine/store/SaveStats.h"
#include "engine/store/SettingsFormat.h"

namespace engine::store {

inline constexpr uint64_t kMaxGeneration = 999'999'999'999'999'998;  // 18 digits, one below the last

enum class FileKind { Snapshot, Journal, Unfinished };

std::string generationName(uint64_t number, FileKind kind);  // "torqal-12.journal"

struct Generation {
    uint64_t number = 0;
    bool snapshot = false, journal = false;
    bool unfinished = false;  // a snapshot never renamed into place: a fold cut short
};

// What the folder holds, as far as the store is concerned.
struct Listing {
    int error = 0;                        // listFolder()'s (ENOENT: there is no folder yet)
    std::vector<Generation> generations;  // oldest first
    std::vector<std::string> singleFile;  // files of the earlier single-file layout
    uint64_t newest = 0;                  // the highest number among the generations' names
    bool holdsSave() const;               // a snapshot or a single file
};

class SaveFolder {
public:
    enum class Hold { Held, InUse, NotAFolder, NoLocks };
    enum class Read { Loaded, Missing, Damaged, Blocked };

    SaveFolder(FileSystem& fs, std::string path, SaveStats& stats);
    ~SaveFolder();  // lets the folder go
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string pathOf(std::string_view name) const;

    // The folder, and each of its parents that is missing; a folder made is synced into its parent.
    StepError make();
    // Holds the folder for this game: InUse when another game has it, NotAFolder when there is
    // no folder at the path, NoLocks when this file system has no locks or the lock cannot be
    // taken (logged; saving goes on without).
    Hold lock();
    Hold lockAgainIfReplaced();  // after the folder was made again: the new one is held (if locks work here)
    bool lockFailed() const { return lockFailed_; }  // NoLocks where a lock should have worked (not a system without any)
    // Where the lock failed, the game marks the folder as its own in "torqal.lock" (its process
    // identity): a game started on it later takes it over, and the one before sees that it has
    // (stillMarkedOurs() false) and saves nothing more. No stale lock can keep a player out.
    bool marked() const { return !mark_.empty(); }
    bool stillMarkedOurs();
    bool stillThere();           // false when the folder this game holds was deleted or replaced
    StepError removeIfEmpty();   // the folder itself, once nothing is left in it
    Listing scan();     // logs, once each, the names that look like a generation's but are not
    bool movedAny() const { return movedAny_; }  // something was moved aside since the last scan()
    StepError sync();

    // Reading. A file that cannot be read now for want of a resource (too many open files), or
    // that this user may not read, is Blocked: it may be good. A damaged one is moved aside (or,
    // where that fails, never touched).
    Read loadSnapshot(const std::string& name, const char* role, Values& out);
    Read readJournal(const std::string& name, std::string& text);
    bool isIntactSnapshot(const std::string& name);
    void keepAside(const std::string& name, const char* role, const std::string& problem);
    void removeNow(const std::string& name);  // a file nothing reads (a fold cut short)

    // Retiring. Generations below keepFrom go at the next retire(), with the names given to
    // retireLater(); a damaged journal given to keepAsideLater() (the loaded generation's, whose
    // good records the values hold until a newer generation does) is moved aside then.
    void noteGeneration(uint64_t number);
    void retireLater(const std::string& name);
    void keepAsideLater(const std::string& name);
    bool keepsAsideLater() const { return !asideNames_.empty(); }
    bool isKeptAside(const std::string& name) const;  // was damaged and could not be moved aside
    void retire(uint64_t keepFrom);
    void removeGeneration(uint64_t number);  // one generation made since retire(), now superseded: its files go
    // A generation whose number leaves no room above it, once a newer state is on the disk under
    // a lower number: its snapshot, then its journal, kept aside (never removed). An error when
    // one of them could not be moved.
    StepError setAside(uint64_t number, const std::string& why);
    void forget();  // the folder was lost: nothing in it is this game's to remove any more

private:
    Read readError(const std::string& name, const char* role, int error);
    int moveAside(const std::string& name, std::string& movedTo);

    FileSystem& fs_;
    std::string path_;
    SaveStats& stats_;
    int lockHandle_ = -1;
    bool locksWork_ = false;                  // a lock was had here: the folder made again is locked too
    bool lockFailed_ = false;
    std::string mark_;                        // the identity this game wrote in the lock file ("" when none)
    void markAsOurs();
    std::vector<uint64_t> generations_;       // present in the folder
    std::vector<std::string> retireNames_;    // removed at the next retire()
    std::vector<std::string> asideNames_;     // damaged journals, moved aside at the next retire()
    std::set<std::string> unmovable_;         // damaged files that could not be moved aside: left alone
    uint64_t nextAside_ = 1;                  // the K of the next "torqal.settings.damaged-K" to try
    bool movedAny_ = false;
    std::set<std::string> ignoredNames_;      // names already logged as not the store's
};

}  // namespace engine::store
