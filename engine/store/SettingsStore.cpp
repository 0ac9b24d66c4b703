#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"
#include "engine/store/OldLayouts.h"
#include "engine/store/Recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

using store::FileKind;
using store::StepError;

SettingsStore::SettingsStore() : SettingsStore(store::systemFileSystem()) {}
SettingsStore::SettingsStore(store::FileSystem& fileSystem, std::size_t foldBytes)
    : fs_(&fileSystem), foldBytes_(foldBytes), journal_(fileSystem, stats_) {}

SettingsStore::~SettingsStore() {
    if (open_ && dirty_) commit();
}

bool SettingsStore::isValidKey(std::string_view key) { return store::isValidKey(key); }

std::string SettingsStore::pathOf(FileKind kind, uint64_t number) const {
    return folder_->pathOf(store::generationName(number, kind));
}

// --- Opening: the newest good state ---------------------------------------------------------

void SettingsStore::resetSession() {
    journal_.close(true);
    movedFrom_.reset();
    folder_.reset();  // lets the folder go
    values_.clear();
    pending_.clear();
    open_ = dirty_ = failing_ = folderLost_ = journalIntact_ = madeGeneration_ = false;
    blocked_ = Blocked::No;
    newestNumber_ = keepFrom_ = unconfirmed_ = 0;
    topGenerations_.clear();
    foldsHeldUntil_ = markCheckedAt_ = 0;
    urgent_ = noRoom_ = false;
    trouble_ = Trouble::None;
    reportedFailures_.clear();
    stats_ = SaveStats{};
    path_.clear();
    loadedFrom_.clear();
}

SettingsStore::Opened SettingsStore::open(const std::string& directory, const std::string& movedFrom) {
    if (open_ && dirty_) {
        commit();
    } else if (!open_ && dirty_) {
        log::writef("settings: %zu value(s) set before the store was opened are replaced by the file's",
                    pending_.size());
    }
    resetSession();
    folder_ = std::make_unique<store::SaveFolder>(*fs_, directory, stats_);
    StepError unusable = folder_->make();
    if (!unusable) {
        switch (folder_->lock()) {
            case store::SaveFolder::Hold::InUse:
                log::writef("settings: the data folder %s is in use by another game; nothing there was read or "
                            "written", folder_->path().c_str());
                folder_.reset();
                return Opened::InUse;
            case store::SaveFolder::Hold::NotAFolder:
                unusable = {"use " + folder_->path() + " as a folder", ENOTDIR};
                break;
            default: break;
        }
    }
    open_ = true;
    path_ = pathOf(FileKind::Snapshot, 1);
    if (unusable) {
        log::writef("settings: the data folder %s cannot be made (could not %s: %s); progress is kept for this run only",
                    folder_->path().c_str(), unusable.what.c_str(), std::strerror(unusable.error));
        blocked_ = Blocked::NoFolder;
        failing_ = true;
        trouble_ = Trouble::CannotWrite;
        return Opened::NoFolder;
    }

    store::Listing listing = folder_->scan();
    if (listing.error != 0 && listing.error != ENOENT) {
        blocked_ = Blocked::UnreadableFile;
        log::writef("settings: the data folder %s cannot be listed (%s); settings will not be written this "
                    "session so that nothing there is hidden", folder_->path().c_str(), std::strerror(listing.error));
    }
    newestNumber_ = listing.newest;
    store::SaveFolder* source = folder_.get();
    if (!movedFrom.empty() && listing.error == 0) {
        store::Listing moved;
        movedFrom_ = store::takeMovedFolder(*fs_, movedFrom, listing, stats_, moved);
        if (movedFrom_) {
            source = movedFrom_.get();
            listing = moved;
        }
    }
    loadedFrom_ = source->path();
    store::LoadedState state = store::loadNewestState(*source, listing);
    // Strays moved aside decide no number: a junk file under the last one leaves the rest usable.
    if (source == folder_.get() && folder_->movedAny()) newestNumber_ = folder_->scan().newest;
    values_.swap(state.values);
    if (state.blocked) blocked_ = Blocked::UnreadableFile;
    dirty_ = state.rewrite;
    if (source == folder_.get()) {
        keepFrom_ = state.generation;
        journalIntact_ = state.journalIntact;
    }
    path_ = pathOf(FileKind::Snapshot, keepFrom_ ? keepFrom_ : newestNumber_ + 1);
    return Opened::Ready;
}

void SettingsStore::close() {
    if (!open_) return;
    if (dirty_) commit();
    resetSession();
    journal_.stopBackground();
}

// --- Values -----------------------------------------------------------------------------------

int SettingsStore::getInt(std::string_view key) const {
    if (!isValidKey(key)) {
        log::writef("settings: read of invalid key \"%s\" gives 0 (keys are printable ASCII without spaces, "
                    "1 to %zu characters)", store::printableKey(key).c_str(), kMaxKeyLength);
        return 0;
    }
    auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second;
}

void SettingsStore::setInt(std::string_view key, int value) {
    if (!isValidKey(key)) {
        log::writef("settings: rejected invalid key \"%s\" (keys are printable ASCII without spaces, "
                    "1 to %zu characters); value %d not stored", store::printableKey(key).c_str(), kMaxKeyLength, value);
        return;
    }
    auto found = values_.find(key);
    if (value == 0) {
        // 0 is what a key never written reads as, so it is simply not kept.
        if (found == values_.end()) return;
        values_.erase(found);
    } else if (found == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (found->second == value) {
        return;
    } else {
        found->second = value;
    }
    auto change = pending_.find(key);
    if (change == pending_.end()) pending_.emplace(std::string(key), value);
    else change->second = value;
    dirty_ = true;
}

// --- The commit policy ------------------------------------------------------------------------

void SettingsStore::holdSaves(bool hold) { held_ = hold; }

bool SettingsStore::commit() {
    if (!open_ || held_) return !dirty_;
    if (blocked_ != Blocked::No) {
        if (!dirty_) return true;
        if (blocked_ == Blocked::UnreadableFile && reportedFailures_.insert("blocked").second) {
            log::writef("settings: not saving to %s, a file there that may be good could not be read; "
                        "changes stay in memory only", folder_->path().c_str());
        }
        if (blocked_ == Blocked::UnreadableFile) trouble_ = Trouble::CannotRead;
        failing_ = true;
        return false;
    }
    if (!dirty_ && !journal_.isOpen()) return true;
    if (!stillOurs(false)) return false;
    const int64_t start = fs_->steadyMicros();
    const bool wrote = dirty_;
    const uint64_t syncsBefore = stats_.syncs;
    bool saved = !dirty_ || save();
    // A sync that failed, or a folder that is gone: everything goes to a fresh generation now.
    if (saved && !syncJournal(false)) saved = foldNow();
    finishCommit(saved);
    if (wrote || stats_.syncs != syncsBefore) stats_.micros += fs_->steadyMicros() - start;  // commits that did something
    return saved;
}

bool SettingsStore::flush() {
    if (!open_) return !dirty_;
    urgent_ = true;  // a quit, or the game going to the background: a fold held back is tried now
    bool synced = commit();
    if (synced && blocked_ == Blocked::No) {
        const int64_t start = fs_->steadyMicros();
        synced = syncJournal(true) || foldNow();
        finishCommit(synced);
        stats_.micros += fs_->steadyMicros() - start;
    }
    urgent_ = false;
    return synced;
}

// The changes in pending_ reach the files: a record in the live journal, or (the first change of
// a run, or when the journal takes no more) a new generation.
bool SettingsStore::save() {
    bool saved;
    if (journal_.isOpen()) {
        saved = appendRecord();
    } else {
        saved = fold(Room::Reserved);
        if (!saved && goOnInLastJournal()) saved = appendRecord();
        else if (!saved && noRoom_) saved = fold(Room::Any);  // nowhere else to go on: a snapshot alone, if it fits
    }
    if (!saved) return false;
    pending_.clear();
    dirty_ = false;
    // Folded after the record, so that the old generation and the new one are complete copies of
    // the same state. The record has saved the changes: a fold that fails here is logged and
    // tried again at the next change, but the save stands (and a fold whose names may not have
    // reached the disk marks the state unsaved itself, for a fresh generation).
    if (journal_.isOpen() && journal_.bytes() >= foldBytes_ && !fold(Room::Reserved) && noRoom_ && journal_.isOpen()) {
        if (reportedFailures_.insert("no room:" + journal_.path()).second) {
            log::writef("settings: no room for a new snapshot; saving in the room left in %s until one fits",
                        journal_.path().c_str());
        }
        holdFoldsBack();
    }
    return true;
}

bool SettingsStore::appendRecord() {
    if (pending_.empty()) return true;
    StepError error;
    switch (journal_.append(pending_, error)) {
        case store::Journal::Append::Done: return true;
        case store::Journal::Append::Full: return foldNow();  // no room: a new snapshot takes them
        case store::Journal::Append::CutShort:
            // Another program truncated it: the records it held are gone, so everything goes to a
            // fresh generation (and nothing is copied into what is no longer the file).
            log::writef("settings: %s was cut short by another program while the game ran; saving everything "
                        "in a new generation", journal_.path().c_str());
            dirty_ = true;
            return foldNow();
        case store::Journal::Append::NotThere:
            // Its folder was renamed away (or deleted, or replaced): everything goes to a fresh
            // generation in the folder the path names, made again; nothing more to the one moved.
            folderLost();
            return foldNow();
        case store::Journal::Append::Failed: break;
    }
    // Part of the record may be in the file: the journal takes no more, and the next commit
    // folds everything into a new generation.
    report(error);
    return false;
}

// Syncs the journal when its oldest unsynced record is due (or now). False when that could not
// be done: the journal is given up, and the caller folds every value into a fresh generation.
bool SettingsStore::syncJournal(bool now) {
    if (!journal_.isOpen()) return true;
    if (StepError error = journal_.backgroundResult()) return journalLost(error);
    const int64_t since = journal_.unsyncedSince();
    if (!now && (since < 0 || fs_->steadyMicros() - since < kSyncDelayMicros)) return true;
    // A journal its name no longer leads to sits in a folder deleted, replaced or renamed away
    // (or was itself deleted): syncing it would save nothing anyone can find.
    if (journal_.isStillAt() == ENOENT || !folder_->stillThere()) {
        folderLost();
        return false;
    }
    StepError error = now ? journal_.syncNow() : journal_.requestSync();
    return error ? journalLost(error) : true;
}

bool SettingsStore::journalLost(const StepError& why) {
    // After a failed sync the system may have dropped the pages it could not write and now call
    // them clean: syncing the same file again would prove nothing.
    report(why);
    journal_.close(false);
    dirty_ = true;
    failing_ = true;
    return false;
}

void SettingsStore::folderLost() {
    log::writef("settings: the saved files in %s were deleted or replaced while the game ran; saving everything "
                "there again", folder_->path().c_str());
    journal_.close(false);
    folderLost_ = true;
    dirty_ = true;
    failing_ = true;
}

// Where the folder could not be locked: whether a game started on it since has taken it over,
// asked at each fold (now) and once a sync delay.
bool SettingsStore::stillOurs(bool now) {
    if (!folder_ || !folder_->marked()) return true;
    const int64_t time = fs_->steadyMicros();
    if (!now && time - markCheckedAt_ < kSyncDelayMicros) return true;
    markCheckedAt_ = time;
    if (folder_->stillMarkedOurs()) return true;
    log::writef("settings: another game started on %s and took it over; this game saves nothing more there (its "
                "progress since is kept in memory only)", folder_->path().c_str());
    journal_.close(true);  // what it holds the other game has read
    blocked_ = Blocked::TakenOver;
    failing_ = true;
    trouble_ = Trouble::TakenOver;
    return false;
}

void SettingsStore::finishCommit(bool saved) {
    if (!saved) {
        failing_ = true;
        if (trouble_ == Trouble::None) trouble_ = Trouble::CannotWrite;
        return;
    }
    if (!failing_) return;
    log::writef("settings: saved %s again after earlier failures", path_.c_str());
    reportedFailures_.clear();
    failing_ = false;
    trouble_ = Trouble::None;
}

void SettingsStore::report(const StepError& failure, Trouble trouble) {
    trouble_ = trouble;
    if (!reportedFailures_.insert(failure.what + ":" + std::to_string(failure.error)).second) return;
    log::writef("settings: could not %s: %s; values kept in memory, retrying at each commit", failure.what.c_str(),
                std::strerror(failure.error));
}

bool SettingsStore::hasUnsavedChanges() const { return dirty_; }
bool SettingsStore::savingFails() const { return failing_; }
bool SettingsStore::locksMissing() const { return folder_ && folder_->lockFailed(); }
SettingsStore::Trouble SettingsStore::trouble() const {
    if (!failing_) return Trouble::None;
    return trouble_ == Trouble::None ? Trouble::CannotWrite : trouble_;
}
bool SettingsStore::isOpen() const { return open_; }
const std::string& SettingsStore::filePath() const { return path_; }
const std::string& SettingsStore::loadedFrom() const { return loadedFrom_; }
const SaveStats& SettingsStore::stats() const { return stats_; }

SettingsStore& settings() {
    // Deliberately never destroyed: no file is written during static destruction.
    static SettingsStore* store = new SettingsStore();
    return *store;
}

}  // namespace engine
