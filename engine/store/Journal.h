// The journal a run appends its commits to: one small checksummed record each (the format is in
// SettingsFormat.h).
//
// It is made with its room reserved and written through a shared mapping: a record is in the
// system's file cache the moment it is copied there, so a kill cannot lose it, and the copy is
// no system call. Where the room or the mapping cannot be had (a full disk, a browser's file
// system), records are appended with one write each. Its sync (msync of the mapping, then
// fdatasync) runs on a thread of its own where the file system allows it, so that a slow disk
// never holds up a frame, and on the caller's thread otherwise.
//
// A journal an earlier run left can be gone on with (resume): only after its last intact record,
// and only into its room of zeros or at its end, so that no byte that holds data is written again.
//
// A fold makes the next journal (prepare) before it writes the snapshot, so that on a nearly full
// disk the run keeps the room it has rather than trading it for a snapshot with no room for its
// records; until take(), the new file holds nothing but zeros. Before each copy into a mapping
// the file's length is checked: a journal another program cut short is given up (a copy past
// its end would kill the game), never written into. Before each record its name is checked
// too: a journal whose folder was renamed away (or deleted, or replaced) takes no more records,
// so that nothing goes where the game will never look again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/store/FileSystem.h"
#include "engine/store/SaveStats.h"
#include "engine/store/SettingsFormat.h"

namespace engine::store {

class Journal {
public:
    static constexpr std::size_t kRoom = 64 * 1024;  // what a journal is made with (records are copied into its mapping)

    enum class Append { Done, Full, CutShort, NotThere, Failed };

    // A journal made for the next generation, not yet written to.
    struct Prepared {
        int handle = -1;
        char* map = nullptr;
        std::string path;
    };

    Journal(FileSystem& fs, SaveStats& stats);
    ~Journal();  // closes it, syncing what is not synced yet
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // A new file for a journal, with its room reserved (and mapped) where the file system allows;
    // where the disk has no room for that, an error when `roomRequired`, else a file to append to.
    StepError prepare(const std::string& path, bool roomRequired, Prepared& out);
    StepError take(Prepared& next);     // Closes this journal and goes on in `next` (its header written); on failure `next` is removed
    void discard(Prepared& next);       // Removes a journal prepare() made
    StepError resume(const std::string& path);  // Go on after the last record of an intact journal (checked again here)
    bool isOpen() const { return handle_ >= 0; }
    const std::string& path() const { return path_; }
    std::size_t bytes() const { return bytes_; }  // used: the header and the records

    // One record of changes. Full: no room left for it (a mapped journal's room, or the longest
    // journal or record the store reads). CutShort: another program has truncated the file.
    // NotThere: its name leads to it no more (its folder was renamed away, deleted or replaced).
    // Failed: a write failed (error says which), and part of the record may be in the file.
    // Whatever it is but Done, the journal is closed and takes no more.
    Append append(const Values& changes, StepError& error);

    int64_t unsyncedSince() const { return unsyncedSince_; }  // when the oldest record not synced yet was written (-1: none)
    StepError requestSync();         // On the thread of its own where there is one (its result comes later), else here
    StepError backgroundResult();    // A failure of a sync that ran on that thread since the last call
    StepError syncNow();             // Here, once a sync on that thread has ended
    int isStillAt();                 // 0 while its name still leads to it (FileSystem::isAt)
    void close(bool syncFirst);      // A sync that fails here is not reported: the caller has given up on the file or moved its records on
    void stopBackground();           // End the thread of its own (it is started again when wanted)

private:
    class BackgroundSync;
    void adopt(int handle, char* map, std::size_t room, std::size_t bytes, const std::string& path);

    FileSystem& fs_;
    SaveStats& stats_;
    JournalWriter writer_;
    std::string path_;
    int handle_ = -1;
    char* map_ = nullptr;           // nullptr: records are appended with write()
    std::size_t room_ = 0;          // bytes mapped
    std::size_t bytes_ = 0;
    int64_t unsyncedSince_ = -1;
    bool mappingWorks_ = true;      // false once map() failed on a reserved file: this file system has none
    std::unique_ptr<BackgroundSync> background_;  // made at the first sync it can take over
};

}  // namespace engine::store
