#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;  // far above any real file; guards against reading junk
constexpr int kMaxDamagedCopies = 1000;
constexpr std::string_view kGenerationPrefix = "torqal-";
constexpr const char* kSnapshotSuffix = ".settings";
constexpr const char* kJournalSuffix = ".journal";
constexpr const char* kUnfinishedSuffix = ".settings.tmp";

bool transientReadError(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR; }

std::string describeReadError(int error) {
    if (error == store::kNotRegularFile) return "is not a regular file";
    if (error == store::kFileTooLarge) return "is too large to be a settings file";
    return std::string("cannot be read: ") + std::strerror(error);
}

// "torqal-12.journal" -> 12 and ".journal"; false for any other name.
bool splitGenerationName(const std::string& name, uint64_t& number, std::string& suffix) {
    if (name.compare(0, kGenerationPrefix.size(), kGenerationPrefix) != 0) return false;
    std::size_t at = kGenerationPrefix.size();
    std::size_t digits = 0;
    number = 0;
    while (at + digits < name.size() && name[at + digits] >= '0' && name[at + digits] <= '9' && digits < 18) {
        number = number * 10 + static_cast<uint64_t>(name[at + digits] - '0');
        ++digits;
    }
    if (digits == 0 || at + digits >= name.size() || name[at + digits] != '.') return false;
    suffix = name.substr(at + digits);
    return true;
}

bool isLegacyName(const std::string& name) {
    const std::string base(SettingsStore::kFileName);
    return name == base || name == base + ".bak" || name == base + ".spare" || name == base + ".tmp" ||
           name.starts_with(base + ".tmp-");
}

}  // namespace

// Syncs the journal on a thread of its own: the game loop asks, and goes on with its frame.
// The thread touches nothing of the store but the handle it is given; the store waits for it
// before closing that handle, and at flush().
class SettingsStore::BackgroundSync {
public:
    explicit BackgroundSync(store::FileSystem& fs) : fs_(fs), thread_([this] { run(); }) {}
    ~BackgroundSync() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void request(int handle) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requested_ = handle;
        }
        wake_.notify_all();
    }
    // Waits until no sync is asked for or running; the first error since the last call, or 0.
    int finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return requested_ < 0 && !running_; });
        return std::exchange(error_, 0);
    }
    int takeError() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(error_, 0);
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || requested_ >= 0; });
            if (requested_ < 0) return;  // stopping, with nothing left to do
            const int handle = std::exchange(requested_, -1);
            running_ = true;
            lock.unlock();
            const int error = fs_.sync(handle);
            lock.lock();
            running_ = false;
            if (error != 0 && error_ == 0) error_ = error;
            done_.notify_all();
        }
    }

    store::FileSystem& fs_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    int requested_ = -1;
    bool running_ = false;
    bool stop_ = false;
    int error_ = 0;
    std::thread thread_;  // last: starts once everything above is ready
};

SettingsStore::SettingsStore() : fs_(&store::systemFileSystem()) {}
SettingsStore::SettingsStore(store::FileSystem& fileSystem, std::size_t foldBytes)
    : fs_(&fileSystem), foldBytes_(foldBytes) {}

SettingsStore::~SettingsStore() {
    if (open_ && dirty_) commit();
    closeJournal(true);
}

bool SettingsStore::isValidKey(std::string_view key) { return store::isValidKey(key); }

std::string SettingsStore::pathOf(const std::string& name) const {
    if (directory_.empty()) return name;
    return directory_.back() == '/' ? directory_ + name : directory_ + "/" + name;
}

std::string SettingsStore::generationName(uint64_t number, const char* suffix) const {
    return std::string(kGenerationPrefix) + std::to_string(number) + suffix;
}

// --- Opening: the newest good state ---------------------------------------------------------

void SettingsStore::resetSession(const std::string& directory) {
    closeJournal(true);
    values_.clear();
    pending_.clear();
    writer_.reset();
    dirty_ = writeBlocked_ = failing_ = folderUnsynced_ = false;
    newestNumber_ = liveNumber_ = keepFrom_ = 0;
    journalBytes_ = 0;
    unsyncedSince_ = -1;
    retireNames_.clear();
    asideNames_.clear();
    unmovable_.clear();
    knownNumbers_.clear();
    reportedFailures_.clear();
    stats_ = SaveStats{};
    directory_ = directory.empty() ? "." : directory;
    open_ = true;
}

void SettingsStore::open(const std::string& directory) {
    if (open_ && dirty_) {
        commit();
    } else if (!open_ && dirty_) {
        log::writef("settings: %zu value(s) set before the store was opened are replaced by the file's",
                    pending_.size());
    }
    resetSession(directory);

    std::vector<Generation> generations;
    std::vector<std::string> legacy;
    scanFolder(generations, legacy);
    loadNewestState(generations, legacy);  // without a good copy: starts empty, keeping what was found
    path_ = pathOf(generationName(keepFrom_ ? keepFrom_ : newestNumber_ + 1, kSnapshotSuffix));
}

void SettingsStore::close() {
    if (!open_) return;
    if (dirty_) commit();
    resetSession("");
    background_.reset();
    open_ = false;
    directory_.clear();
    path_.clear();
}

void SettingsStore::scanFolder(std::vector<Generation>& generations, std::vector<std::string>& legacy) {
    std::vector<std::string> names;
    int error = fs_->listFolder(directory_, names);
    if (error != 0 && error != ENOENT) {
        writeBlocked_ = true;
        log::writef("settings: the data folder %s cannot be listed (%s); settings will not be written this "
                    "session so that nothing there is hidden", directory_.c_str(), std::strerror(error));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        uint64_t number = 0;
        std::string suffix;
        if (isLegacyName(name)) {
            legacy.push_back(name);
            continue;
        }
        if (!splitGenerationName(name, number, suffix)) continue;
        newestNumber_ = std::max(newestNumber_, number);
        if (suffix != kSnapshotSuffix && suffix != kJournalSuffix && suffix != kUnfinishedSuffix) continue;  // damaged copies
        auto found = std::find_if(generations.begin(), generations.end(),
                                  [number](const Generation& g) { return g.number == number; });
        if (found == generations.end()) {
            Generation fresh;
            fresh.number = number;
            found = generations.insert(generations.end(), fresh);
        }
        if (suffix == kSnapshotSuffix) found->snapshot = true;
        if (suffix == kJournalSuffix) found->journal = true;
        if (suffix == kUnfinishedSuffix) found->otherNames.push_back(name);
    }
    std::sort(generations.begin(), generations.end(),
              [](const Generation& a, const Generation& b) { return a.number < b.number; });
    for (const Generation& g : generations) {
        knownNumbers_.push_back(g.number);
        // A snapshot never renamed into place is a fold cut short: its journal still holds everything.
        for (const std::string& name : g.otherNames) retireNames_.push_back(name);
    }
}

SettingsStore::LoadResult SettingsStore::loadFile(const std::string& name, const char* role, std::string& text) {
    const std::string path = pathOf(name);
    int error = fs_->readFile(path, kMaxFileSize, text);
    if (error == ENOENT || error == ENOTDIR) return LoadResult::Missing;
    std::string problem;
    if (error != 0) {
        if (transientReadError(error)) {
            // The file may well be fine: leave it where it is, and save nothing that would hide it.
            writeBlocked_ = true;
            log::writef("settings: %s %s cannot be opened now (%s); settings will not be written this session "
                        "so that it is not hidden", role, path.c_str(), std::strerror(error));
            return LoadResult::Damaged;
        }
        problem = describeReadError(error);
    } else if (std::string_view(role) == "journal") {
        return LoadResult::Loaded;  // a journal is checked record by record as it is replayed
    } else {
        store::Values values;
        std::optional<std::string> damage = store::parseSnapshot(text, values);
        if (!damage) {
            values_.swap(values);
            return LoadResult::Loaded;
        }
        problem = "is damaged (" + *damage + ")";
    }
    std::string movedTo;
    if (moveAside(name, movedTo)) {
        log::writef("settings: %s %s %s; moved it to %s", role, path.c_str(), problem.c_str(), movedTo.c_str());
    } else {
        log::writef("settings: %s %s %s and could not be moved aside (%s); it is left as it is", role, path.c_str(),
                    problem.c_str(), std::strerror(errno));
        unmovable_.push_back(name);  // never removed with the files it sits among
    }
    return LoadResult::Damaged;
}

bool SettingsStore::isIntactSnapshot(const std::string& name) {
    std::string text;
    store::Values ignored;
    return fs_->readFile(pathOf(name), kMaxFileSize, text) == 0 && !store::parseSnapshot(text, ignored);
}

bool SettingsStore::loadNewestState(std::vector<Generation>& generations, std::vector<std::string>& legacy) {
    std::string text;
    bool damageSeen = false;
    for (auto g = generations.rbegin(); g != generations.rend(); ++g) {
        if (!g->snapshot) continue;
        LoadResult result = loadFile(generationName(g->number, kSnapshotSuffix), "snapshot", text);
        if (result == LoadResult::Loaded) {
            keepFrom_ = g->number;
            break;
        }
        damageSeen = true;
    }
    bool fromLegacy = false;
    if (keepFrom_ == 0) {
        const std::string main(kFileName), backup = main + ".bak";
        LoadResult first = loadFile(main, "settings file", text);
        LoadResult second = first == LoadResult::Loaded ? first : loadFile(backup, "backup", text);
        fromLegacy = second == LoadResult::Loaded;
        if (fromLegacy && first != LoadResult::Loaded) {
            log::writef("settings: %s %s; using the last good copy %s (%zu value(s))", pathOf(main).c_str(),
                        first == LoadResult::Missing ? "is missing" : "was damaged", pathOf(backup).c_str(),
                        values_.size());
            dirty_ = true;  // save the recovered values in a generation at the next commit
        } else if (fromLegacy) {
            log::writef("settings: loaded %zu value(s) from %s (the earlier layout)", values_.size(), main.c_str());
        }
        damageSeen = damageSeen || first == LoadResult::Damaged || second == LoadResult::Damaged;
    }
    // Leftovers of the earlier layout go once a generation holds their values (one that could not
    // be moved aside is still listed here only if it was read fine).
    for (const std::string& name : legacy) {
        bool isMainOrBackup = name == kFileName || name == std::string(kFileName) + ".bak";
        bool keep = std::find(unmovable_.begin(), unmovable_.end(), name) != unmovable_.end();
        if (isMainOrBackup && !fromLegacy) keep = keep || !isIntactSnapshot(name);  // damage stays where it is
        if (!keep) retireNames_.push_back(name);
    }
    replayJournals(generations, keepFrom_);
    if (keepFrom_ != 0 && !damageSeen) {
        log::writef("settings: loaded %zu value(s) (generation %llu)", values_.size(),
                    static_cast<unsigned long long>(keepFrom_));
    } else if (keepFrom_ != 0) {
        log::writef("settings: using the last good copy %s (%zu value(s))",
                    pathOf(generationName(keepFrom_, kSnapshotSuffix)).c_str(), values_.size());
        dirty_ = true;
    } else if (!fromLegacy && !damageSeen && asideNames_.empty()) {
        log::write("settings: no saved progress in the data folder; starting empty (first run)");
    } else if (!fromLegacy) {
        log::writef("settings: no good copy of the settings in %s; starting with %zu value(s) from what was "
                    "left (damaged copies were kept)", directory_.c_str(), values_.size());
        dirty_ = dirty_ || !values_.empty();
    }
    return keepFrom_ != 0 || fromLegacy;
}

// Only the journal of the loaded snapshot's generation: its records were made on that snapshot.
// The journals of newer generations whose snapshots were damaged were made on states that are
// gone; they are kept aside rather than mixed into an older state.
void SettingsStore::replayJournals(const std::vector<Generation>& generations, uint64_t from) {
    for (const Generation& g : generations) {
        if (!g.journal) continue;
        const std::string name = generationName(g.number, kJournalSuffix);
        if (g.number > from) {
            asideNames_.push_back(name);
            continue;
        }
        if (g.number != from) continue;
        std::string text;
        if (loadFile(name, "journal", text) != LoadResult::Loaded) {
            dirty_ = true;
            continue;
        }
        store::JournalReplay replay = store::replayJournal(text, values_);
        if (!replay.damaged) continue;
        if (replay.damageFollowed) {
            log::writef("settings: journal %s is damaged (%s); the %zu change(s) before it are used, the file "
                        "is kept aside at the next save", pathOf(name).c_str(), replay.problem.c_str(), replay.records);
            asideNames_.push_back(name);
        } else {
            log::writef("settings: journal %s ends in a save cut short; the %zu change(s) before it are used",
                        pathOf(name).c_str(), replay.records);
        }
        dirty_ = true;  // start a clean generation at the next commit
    }
}

bool SettingsStore::moveAside(const std::string& name, std::string& movedTo) {
    const std::string from = pathOf(name);
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::string target = pathOf(std::string(kFileName) + ".damaged-" + std::to_string(n));
        int error = fs_->renameNew(from, target);
        if (error == 0) {
            ++stats_.renames;
            movedTo = target;
            return true;
        }
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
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

// --- Saving -------------------------------------------------------------------------------------

void SettingsStore::holdSaves(bool hold) { held_ = hold; }

bool SettingsStore::commit() {
    if (!open_ || held_) return !dirty_;
    if (!dirty_) {
        if (unsyncedSince_ >= 0) syncIfDue(false);
        return true;
    }
    if (writeBlocked_) {
        reportFailure("blocked", 0);
        return false;
    }
    const int64_t start = fs_->steadyMicros();
    bool saved = journal_ < 0 ? fold() : appendRecord();
    if (saved && journal_ >= 0 && journalBytes_ >= foldBytes_) {
        // Folded after the record, so that the old generation and the new one are complete
        // copies of the same state. The record has saved the changes: a fold that fails is
        // logged and tried again at the next change, but the save stands.
        const bool wasFailing = failing_;
        if (!fold()) failing_ = wasFailing;
    }
    if (saved) {
        pending_.clear();
        dirty_ = false;
        syncIfDue(false);
        noteSuccess();
    }
    stats_.micros += fs_->steadyMicros() - start;
    return saved;
}

bool SettingsStore::flush() {
    if (!open_) return !dirty_;
    if (!commit()) return false;
    const int64_t start = fs_->steadyMicros();
    const bool synced = syncIfDue(true);
    stats_.micros += fs_->steadyMicros() - start;
    return synced;
}

bool SettingsStore::appendRecord() {
    if (pending_.empty()) return true;
    const std::string record = writer_.record(pending_);
    if (journalMap_ && journalBytes_ + record.size() > kJournalBytes) return fold();  // no room: a new snapshot takes them
    int error = 0;
    if (journalMap_) fs_->writeMapped(journalMap_ + journalBytes_, record);
    else error = fs_->append(journal_, record);
    if (error != 0) {
        // Part of the record may be in the file: this journal takes no more; the next commit
        // folds everything into a new generation.
        reportFailure("write " + pathOf(generationName(liveNumber_, kJournalSuffix)), error);
        closeJournal(true);
        return false;
    }
    ++stats_.records;
    stats_.bytesWritten += record.size();
    journalBytes_ += record.size();
    if (unsyncedSince_ < 0) unsyncedSince_ = fs_->steadyMicros();
    return true;
}

bool SettingsStore::writeSnapshot(uint64_t number) {
    const std::string text = store::serializeSnapshot(values_);
    for (int attempt = 0; attempt < 16; ++attempt, ++number) {
        const std::string unfinished = pathOf(generationName(number, kUnfinishedSuffix));
        const std::string finished = pathOf(generationName(number, kSnapshotSuffix));
        int handle = -1;
        int error = fs_->createFile(unfinished, handle);
        if (error == EEXIST) continue;  // a name from another run of the game: take the next number
        if (error != 0) {
            reportFailure("create " + unfinished, error);
            return false;
        }
        ++stats_.filesCreated;
        const char* step = "write ";
        error = fs_->append(handle, text);
        if (error == 0) {
            stats_.bytesWritten += text.size();
            step = "sync ";
            error = fs_->sync(handle);
            ++stats_.syncs;
        }
        int closed = fs_->close(handle);
        if (error == 0 && closed != 0) {
            step = "close ";
            error = closed;
        }
        if (error == 0) {
            step = "rename into place ";
            error = fs_->renameNew(unfinished, finished);
            if (error == 0) ++stats_.renames;
        }
        if (error != 0) {
            fs_->remove(unfinished);  // free the space a partial file takes
            if (error == EEXIST) continue;
            reportFailure(step + unfinished, error);
            return false;
        }
        newestNumber_ = number;
        return true;
    }
    reportFailure("find a free name for a snapshot in " + directory_, EEXIST);
    return false;
}

// A new, empty journal for generation `number`, mapped when the room for it can be reserved,
// otherwise written by appending.
bool SettingsStore::createJournal(uint64_t number) {
    const std::string journalPath = pathOf(generationName(number, kJournalSuffix));
    for (bool mapped : {true, false}) {
        int handle = -1;
        int error = fs_->createFile(journalPath, handle);
        if (error != 0) {
            reportFailure("create " + journalPath, error);
            return false;
        }
        ++stats_.filesCreated;
        char* map = nullptr;
        if (mapped && fs_->reserve(handle, kJournalBytes) == 0) map = fs_->map(handle, kJournalBytes);
        if (mapped && !map) {
            // No room or no mapping here: start again with a file that is only appended to.
            fs_->close(handle);
            fs_->remove(journalPath);
            continue;
        }
        if (map) {
            fs_->writeMapped(map, store::kJournalHeader);
        } else if ((error = fs_->append(handle, store::kJournalHeader)) != 0) {
            fs_->close(handle);
            fs_->remove(journalPath);
            reportFailure("write " + journalPath, error);
            return false;
        }
        stats_.bytesWritten += store::kJournalHeader.size();
        journal_ = handle;
        journalMap_ = map;
        journalBytes_ = store::kJournalHeader.size();
        writer_.reset();
        liveNumber_ = number;
        return true;
    }
    return false;
}

bool SettingsStore::fold() {
    if (!writeSnapshot(newestNumber_ + 1)) return false;
    const uint64_t number = newestNumber_;
    closeJournal(false);  // the synced snapshot holds all it has
    path_ = pathOf(generationName(number, kSnapshotSuffix));
    createJournal(number);  // without one (reported), the next change folds again: the snapshot holds every value
    ++stats_.folds;
    // The old generations go only once the new names are on the disk.
    int error = fs_->syncFolder(directory_);
    ++stats_.syncs;
    if (error != 0) {
        reportFailure("sync folder " + directory_, error);
        folderUnsynced_ = true;
        unsyncedSince_ = fs_->steadyMicros();
    } else {
        folderUnsynced_ = false;
        unsyncedSince_ = -1;
        retireOldFiles();
    }
    knownNumbers_.push_back(number);
    keepFrom_ = number;
    return true;
}

// Everything below the generation before the new one, the earlier layout's files, unfinished
// snapshots; damaged journals are moved aside rather than removed.
void SettingsStore::retireOldFiles() {
    std::vector<uint64_t> kept;
    for (uint64_t number : knownNumbers_) {
        if (number >= keepFrom_) {
            kept.push_back(number);
            continue;
        }
        for (const char* suffix : {kJournalSuffix, kSnapshotSuffix}) {
            const std::string name = generationName(number, suffix);
            bool keep = std::find(asideNames_.begin(), asideNames_.end(), name) != asideNames_.end() ||
                        std::find(unmovable_.begin(), unmovable_.end(), name) != unmovable_.end();
            if (!keep) fs_->remove(pathOf(name));
        }
    }
    knownNumbers_.swap(kept);
    for (const std::string& name : retireNames_) fs_->remove(pathOf(name));
    retireNames_.clear();
    for (const std::string& name : asideNames_) {
        std::string movedTo;
        if (moveAside(name, movedTo)) {
            log::writef("settings: kept the damaged journal %s as %s", pathOf(name).c_str(), movedTo.c_str());
        }
    }
    asideNames_.clear();
}

bool SettingsStore::syncIfDue(bool now) {
    const std::string journalPath = pathOf(generationName(liveNumber_, kJournalSuffix));
    if (unsyncedSince_ < 0) {
        if (!now || !background_) return true;
        // A flush: the sync that is running must have reached the disk.
        if (int error = background_->finish()) {
            reportFailure("sync " + journalPath, error);
            return false;
        }
        return true;
    }
    const int64_t at = fs_->steadyMicros();
    if (!now && at - unsyncedSince_ < kSyncDelayMicros) return true;
    if (background_) {
        if (int error = background_->takeError()) reportFailure("sync " + journalPath, error);
    }
    if (!now && journal_ >= 0 && !folderUnsynced_ && fs_->syncsInBackground()) {
        if (!background_) background_ = std::make_unique<BackgroundSync>(*fs_);
        background_->request(journal_);
        ++stats_.syncs;
        unsyncedSince_ = -1;  // a failure comes back through takeError() and is retried then
        return true;
    }
    if (background_) {
        if (int error = background_->finish()) reportFailure("sync " + journalPath, error);
    }
    if (journal_ >= 0) {
        int error = fs_->sync(journal_);
        ++stats_.syncs;
        if (error != 0) {
            reportFailure("sync " + journalPath, error);
            return false;
        }
    }
    if (folderUnsynced_) {
        int error = fs_->syncFolder(directory_);
        ++stats_.syncs;
        if (error != 0) {
            reportFailure("sync folder " + directory_, error);
            return false;
        }
        folderUnsynced_ = false;
    }
    unsyncedSince_ = -1;
    return true;
}

void SettingsStore::closeJournal(bool syncFirst) {
    if (journal_ < 0) return;
    if (background_) background_->finish();  // never close a handle while it is being synced
    if (journalMap_) fs_->unmap(journalMap_, kJournalBytes);
    journalMap_ = nullptr;
    if (syncFirst && unsyncedSince_ >= 0) fs_->sync(journal_);  // it may be all that holds those changes
    fs_->close(journal_);
    journal_ = -1;
    liveNumber_ = 0;
}

void SettingsStore::noteSuccess() {
    if (!failing_) return;
    log::writef("settings: saved %s again after earlier failures", path_.c_str());
    reportedFailures_.clear();
    failing_ = false;
}

void SettingsStore::reportFailure(const std::string& kind, int error) {
    failing_ = true;
    std::string key = kind + ":" + std::to_string(error);
    if (!reportedFailures_.insert(key).second) return;
    if (kind == "blocked") {
        log::writef("settings: not saving to %s, a file there that may be good could not be read; "
                    "changes stay in memory only", directory_.c_str());
        return;
    }
    log::writef("settings: could not %s: %s; values kept in memory, retrying at each commit", kind.c_str(),
                std::strerror(error));
}

bool SettingsStore::hasUnsavedChanges() const { return dirty_; }
bool SettingsStore::savingFails() const { return failing_; }
bool SettingsStore::isOpen() const { return open_; }
const std::string& SettingsStore::filePath() const { return path_; }
const SaveStats& SettingsStore::stats() const { return stats_; }

SettingsStore& settings() {
    // Deliberately never destroyed: no file is written during static destruction.
    static SettingsStore* store = new SettingsStore();
    return *store;
}

}  // namespace engine
