// The settings store's folds: every value into the next generation, and what a run does when
// one cannot be made (a full disk, a folder lost or not synced, more values than a file holds).
#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace engine {

using store::FileKind;
using store::StepError;

bool SettingsStore::foldNow() { return fold(Room::Reserved) || (noRoom_ && fold(Room::Any)); }

void SettingsStore::holdFoldsBack() { foldsHeldUntil_ = fs_->steadyMicros() + kSyncDelayMicros; }

// A run that cannot write a snapshot (a full disk) goes on in the room the journal of the state
// it loaded has left: after its last record, only where there are zeros, until a snapshot fits.
bool SettingsStore::goOnInLastJournal() {
    if (madeGeneration_ || !journalIntact_ || keepFrom_ == 0 || folderLost_) return false;
    journalIntact_ = false;  // tried once
    const std::string path = pathOf(FileKind::Journal, keepFrom_);
    if (StepError error = journal_.resume(path)) {
        report(error);
        return false;
    }
    madeGeneration_ = true;
    reportedFailures_.insert("no room:" + path);
    log::writef("settings: no room for a new snapshot; saving in the room left in %s until one fits", path.c_str());
    return true;
}

// Every value into the next generation: its journal made (with its room), the snapshot synced
// and renamed into place, the folder synced; then the generations before the previous one go.
// With Room::Reserved, a disk without room for the journal's room makes nothing (noRoom_ says
// so): the caller goes on in the room it has.
bool SettingsStore::fold(Room room) {
    noRoom_ = false;
    if (!urgent_ && fs_->steadyMicros() < foldsHeldUntil_) return false;  // it would fail as the last one did
    if (!stillOurs(true)) return false;
    // The path still names the folder held, and leads to the journal in it (where the folder
    // cannot be held, the journal is all that tells a folder renamed away).
    if (!folderLost_ && (!folder_->stillThere() || (journal_.isOpen() && journal_.isStillAt() == ENOENT))) folderLost();
    if (folderLost_ && !makeFolderAgain()) return false;
    const std::string text = store::serializeSnapshot(values_);
    if (text.size() > store::kMaxFileBytes) {
        // Written, it could never be read back: the files keep the last state that fits.
        report({"save " + std::to_string(values_.size()) + " values (" + std::to_string(text.size()) +
                    " bytes): a settings file holds at most " + std::to_string(store::kMaxFileBytes) + " bytes",
                EFBIG},
               Trouble::TooLarge);
        holdFoldsBack();
        return false;
    }
    store::Journal::Prepared next;
    std::string finished;
    if (!writeGeneration(text, room, next, finished)) return false;
    const uint64_t number = newestNumber_;
    // A generation whose names may never have reached the disk holds nothing the new one lacks.
    if (unconfirmed_ != 0) folder_->removeGeneration(std::exchange(unconfirmed_, 0));
    path_ = finished;
    madeGeneration_ = true;
    ++stats_.folds;
    folder_->noteGeneration(number);
    // Without a journal (reported), the next change folds again: the snapshot holds every value.
    if (StepError error = journal_.take(next)) report(error);
    if (StepError error = folder_->sync()) {
        // The new names may never reach the disk, and a sync that failed proves nothing when it
        // is tried again: a fresh generation takes everything, once a sync delay has passed (a
        // folder that never syncs must not fill the disk), and this one goes when it is written.
        report(error);
        journal_.close(false);
        unconfirmed_ = number;
        holdFoldsBack();
        dirty_ = true;
        return false;
    }
    // Numbers used up: the generations at the top go aside now that one below holds their state;
    // the older ones stay until the next fold (the one set aside is the copy of the state before).
    if (!topGenerations_.empty()) {
        if (!setAsideTop(number)) return false;
        keepFrom_ = 0;
    }
    // The old generations go only once the new names are on the disk.
    folder_->retire(keepFrom_);
    keepFrom_ = number;
    if (movedFrom_) {
        movedFrom_->retire(UINT64_MAX);
        movedFrom_->removeIfEmpty();
        movedFrom_.reset();
        loadedFrom_ = folder_->path();
    }
    pending_.clear();
    dirty_ = false;
    return true;
}

// The next generation's journal (prepared, not yet taken) and its snapshot, in place, under the
// first number free for both.
bool SettingsStore::writeGeneration(const std::string& text, Room room, store::Journal::Prepared& journal,
                                    std::string& finished) {
    if (newestNumber_ >= store::kMaxGeneration && topGenerations_.empty() && !numberAfresh()) return false;
    uint64_t number = newestNumber_ + 1;
    for (int attempt = 0; attempt < 16 && number <= store::kMaxGeneration; ++attempt, ++number) {
        const StepError prepared = journal_.prepare(pathOf(FileKind::Journal, number), room == Room::Reserved, journal);
        if (prepared.error == EEXIST) continue;  // a name from another run of the game: take the next number
        if (prepared) {
            noRoom_ = store::isNoRoom(prepared.error);
            if (prepared.error == ENOENT && !folderLost_) folderLost();  // made again at the next commit
            if (!noRoom_ || room == Room::Any) report(prepared);
            return false;
        }
        const std::string unfinished = pathOf(FileKind::Unfinished, number);
        finished = pathOf(FileKind::Snapshot, number);
        std::string step;
        const int error = writeSnapshotFile(unfinished, finished, text, step);
        if (error == 0) {
            newestNumber_ = number;
            return true;
        }
        journal_.discard(journal);
        if (error == EEXIST) continue;
        noRoom_ = store::isNoRoom(error);
        if (error == ENOENT && !folderLost_) folderLost();
        if (!noRoom_ || room == Room::Any) report({step + unfinished, error});
        return false;
    }
    if (number > store::kMaxGeneration) {
        report({"number a new snapshot in " + folder_->path() + ": the generation numbers there are used up (move "
                    "the newest files away)", EOVERFLOW});
    } else {
        report({"find a free name for a snapshot in " + folder_->path(), EEXIST});
    }
    return false;
}

// The snapshot written under its unfinished name, synced, and renamed into place. 0, or the error
// of the step named in `step`; EEXIST when a name is taken. Nothing is left behind on failure.
int SettingsStore::writeSnapshotFile(const std::string& unfinished, const std::string& finished, const std::string& text,
                                     std::string& step) {
    int handle = -1;
    step = "create ";
    int error = fs_->createFile(unfinished, handle);
    if (error != 0) return error;
    ++stats_.filesCreated;
    step = "write ";
    error = fs_->append(handle, text);
    if (error == 0) {
        stats_.bytesWritten += text.size();
        step = "sync ";
        error = fs_->sync(handle);
        ++stats_.syncs;
    }
    const int closed = fs_->close(handle);
    if (error == 0 && closed != 0) {
        step = "close ";
        error = closed;
    }
    if (error == 0) {
        step = "rename into place ";
        error = fs_->renameNew(unfinished, finished);
        if (error == 0) ++stats_.renames;
    }
    if (error != 0) fs_->remove(unfinished);  // free the space a partial file takes
    return error;
}

// The generation numbers are used up (a save copied in under the last one, say): the next
// generation takes the number after the highest one in the lower half, and those in the upper
// half are set aside once it is on the disk. Until then the newest of them is still the save
// read, so that a kill at any point leaves the player's state the newest intact one.
bool SettingsStore::numberAfresh() {
    const store::Listing listing = folder_->scan();
    if (listing.error != 0) {
        report({"list the folder " + folder_->path(), listing.error});
        return false;
    }
    uint64_t below = 0;
    for (const store::Generation& g : listing.generations) {
        if (g.number <= store::kMaxGeneration / 2) below = std::max(below, g.number);
        else topGenerations_.push_back(g.number);  // oldest first: the save read goes aside last
    }
    log::writef("settings: the generation numbers in %s are used up; saving goes on from number %llu, and the "
                "files above it are kept aside", folder_->path().c_str(), static_cast<unsigned long long>(below + 1));
    newestNumber_ = below;
    return true;
}

// The generations at the top of the numbers, set aside (lowest first) once `number` holds their
// state, and the folder synced: a power cut must not bring back a save numbered above it.
bool SettingsStore::setAsideTop(uint64_t number) {
    const std::string why = "is kept aside: its number leaves none after it, and " + pathOf(FileKind::Snapshot, number) +
                            " holds its state";
    StepError failed;
    while (!topGenerations_.empty() && !(failed = folder_->setAside(topGenerations_.front(), why))) {
        topGenerations_.erase(topGenerations_.begin());
    }
    if (!failed) failed = folder_->sync();
    if (!failed) return true;
    // One above the new generation may still be read in its place (or come back after a power
    // cut): nothing is called saved until they are all aside and synced. The new one holds the
    // state meanwhile, and goes once the next one is written, after a sync delay.
    report(failed);
    journal_.close(false);
    unconfirmed_ = number;
    holdFoldsBack();
    dirty_ = true;
    return false;
}

// After the folder was deleted or replaced: made again (and held again), and listed, so that the
// fresh generation takes a number above anything in it. What the folder held before is gone, or
// not this game's to remove.
bool SettingsStore::makeFolderAgain() {
    if (StepError error = folder_->make()) {
        report(error);
        return false;
    }
    switch (folder_->lockAgainIfReplaced()) {
        case store::SaveFolder::Hold::InUse:
            report({"save in " + folder_->path() + ", which another game holds now", EWOULDBLOCK});
            return false;
        case store::SaveFolder::Hold::NotAFolder:
            report({"make the folder " + folder_->path(), ENOTDIR});
            return false;
        default: break;
    }
    const store::Listing listing = folder_->scan();
    if (listing.error != 0) {
        report({"list the folder " + folder_->path(), listing.error});
        return false;
    }
    folder_->forget();
    unconfirmed_ = 0;  // it was in the folder that is gone
    movedFrom_.reset();
    loadedFrom_ = folder_->path();
    newestNumber_ = std::max(newestNumber_, listing.newest);
    keepFrom_ = 0;
    folderLost_ = false;
    return true;
}

}  // namespace engine
