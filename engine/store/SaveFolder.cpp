#include "engine/store/SaveFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/PathNames.h"
#include "engine/store/OldLayouts.h"

namespace engine::store {
namespace {

constexpr int kAsideTries = 1000;  // names tried past the highest one listed (taken since by another program)
constexpr std::size_t kMaxDigits = 18;                 // kMaxGeneration's
constexpr std::string_view kGenerationPrefix = "torqal-";
// Damaged copies have carried this name since the single-file layout; kept, so that none is
// ever taken for a free name.
constexpr std::string_view kDamagedPrefix = "torqal.settings.damaged-";
constexpr std::string_view kLockFileName = "torqal.lock";

constexpr std::string_view suffixOf(FileKind kind) {
    switch (kind) {
        case FileKind::Snapshot: return ".settings";
        case FileKind::Journal: return ".journal";
        case FileKind::Unfinished: return ".settings.tmp";
    }
    return "";
}

enum class NameMatch { NotOurs, Generation, OutOfRange };

// "torqal-12.journal" -> 12 and Journal. OutOfRange: a generation's suffix after a number this
// game never writes (a leading zero, 0, or more digits than kMaxGeneration has).
NameMatch parseGenerationName(const std::string& name, uint64_t& number, FileKind& kind) {
    if (name.compare(0, kGenerationPrefix.size(), kGenerationPrefix) != 0) return NameMatch::NotOurs;
    const std::size_t at = kGenerationPrefix.size();
    std::size_t end = at;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == at) return NameMatch::NotOurs;
    const std::string_view suffix = std::string_view(name).substr(end);
    bool known = false;
    for (FileKind k : {FileKind::Snapshot, FileKind::Journal, FileKind::Unfinished}) {
        if (suffix == suffixOf(k)) {
            kind = k;
            known = true;
        }
    }
    if (!known) return NameMatch::NotOurs;  // some other file (a copy someone made): not the store's
    if (end - at > kMaxDigits || name[at] == '0') return NameMatch::OutOfRange;
    number = 0;
    for (std::size_t i = at; i < end; ++i) number = number * 10 + static_cast<uint64_t>(name[i] - '0');
    return number > kMaxGeneration ? NameMatch::OutOfRange : NameMatch::Generation;
}

// "torqal.settings.damaged-12" -> 12; 0 for any other name.
uint64_t damagedCopyNumber(const std::string& name) {
    if (name.compare(0, kDamagedPrefix.size(), kDamagedPrefix) != 0) return 0;
    uint64_t number = 0;
    for (std::size_t i = kDamagedPrefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || number > UINT64_MAX / 100) return 0;
        number = number * 10 + static_cast<uint64_t>(name[i] - '0');
    }
    return number;
}

// A file that may well be good but cannot be read now (too many files open), or not by this user.
bool transientReadError(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR; }
bool permissionError(int error) { return error == EACCES || error == EPERM; }

std::string describeReadError(int error) {
    if (error == kNotRegularFile) return "is not a regular file";
    if (error == kFileTooLarge) return "is too large to be a settings file";
    return std::string("cannot be read: ") + std::strerror(error);
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
bool contains(const std::set<std::string>& names, const std::string& name) { return names.count(name) > 0; }

}  // namespace

std::string generationName(uint64_t number, FileKind kind) {
    return std::string(kGenerationPrefix) + std::to_string(number) + std::string(suffixOf(kind));
}

bool Listing::holdsSave() const {
    if (!singleFile.empty()) return true;
    // A journal without its snapshot is no save: a fold cut short, or what a damaged one left.
    return std::any_of(generations.begin(), generations.end(), [](const Generation& g) { return g.snapshot; });
}

SaveFolder::SaveFolder(FileSystem& fs, std::string path, SaveStats& stats)
    : fs_(fs), path_(std::move(path)), stats_(stats) {
    path_ = paths::withoutTrailingSeparators(path_);
    if (path_.empty()) path_ = ".";
}

SaveFolder::~SaveFolder() {
    if (lockHandle_ >= 0) fs_.unlockFolder(lockHandle_);
    if (marked() && stillMarkedOurs()) fs_.remove(pathOf(kLockFileName));
}

std::string SaveFolder::pathOf(std::string_view name) const {
    return paths::join(path_, name);
}

// --- Making and holding it ----------------------------------------------------------------------

StepError SaveFolder::make() {
    // From the top down, below its root ("/", "C:\\"); most of them are there already.
    for (std::size_t at = std::max<std::size_t>(1, paths::rootLength(path_)); at <= path_.size(); ++at) {
        if (at < path_.size() && !paths::isSeparator(path_[at])) continue;
        const std::string part = path_.substr(0, at);
        const int error = fs_.makeFolder(part);
        if (error == EEXIST) continue;
        if (error != 0) return {"make the folder " + part, error};
        // Its name in the parent reaches the disk before anything is saved in it.
        const std::string parent = paths::parentOf(part);
        ++stats_.syncs;
        if (int synced = fs_.syncFolder(parent)) return {"sync folder " + parent, synced};
    }
    return {};
}

SaveFolder::Hold SaveFolder::lock() {
    int handle = -1;
    const int error = fs_.lockFolder(path_, handle);
    if (error == 0) {
        lockHandle_ = handle;
        locksWork_ = true;
        return Hold::Held;
    }
    if (error == EWOULDBLOCK || error == EAGAIN) return Hold::InUse;
    if (error == ENOTDIR || error == ENOENT) return Hold::NotAFolder;
    // ENOSYS: a system without locks at all (a browser's page is the only game on its files).
    // Anything else is a lock that should have worked: worth a line in the log.
    if (error != ENOSYS) {
        log::writef("settings: the data folder %s cannot be locked (%s); nothing keeps a second game from "
                    "using it at the same time, and two games on it would lose each other's progress: play one "
                    "at a time", path_.c_str(), std::strerror(error));
        lockFailed_ = true;
        markAsOurs();
    }
    return Hold::NoLocks;
}

SaveFolder::Hold SaveFolder::lockAgainIfReplaced() {
    if (!locksWork_) return Hold::NoLocks;
    if (lockHandle_ >= 0) {
        if (stillThere()) return Hold::Held;
        fs_.unlockFolder(lockHandle_);
        lockHandle_ = -1;
    }
    return lock();
}

void SaveFolder::markAsOurs() {
    const std::string identity = fs_.processIdentity();
    if (identity.empty()) return;
    const std::string path = pathOf(kLockFileName);
    // A mark left by a game before (stopped, or still running: it stops saving) gives way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        fs_.remove(path);
        int handle = -1;
        const int error = fs_.createFile(path, handle);
        if (error == EEXIST) continue;  // another game marked it just now: this one, started too, takes it over
        if (error != 0) return;         // no mark here (logged as the lock was): saving goes on
        const int written = fs_.append(handle, identity + "\n");
        fs_.close(handle);
        if (written == 0) mark_ = identity;
        return;
    }
}

bool SaveFolder::stillMarkedOurs() {
    if (!marked()) return true;
    std::string text;
    const int error = fs_.readFile(pathOf(kLockFileName), 4096, text);
    if (error == ENOENT) {
        markAsOurs();  // removed by hand: marked again
        return true;
    }
    return error != 0 || text == mark_ + "\n";  // a mark that cannot be read now stops nothing
}

bool SaveFolder::stillThere() {
    return lockHandle_ < 0 || fs_.isAt(lockHandle_, path_) != ENOENT;
}

StepError SaveFolder::removeIfEmpty() {
    if (int error = fs_.removeFolder(path_)) return {"remove the folder " + path_, error};
    const std::string parent = paths::parentOf(path_);
    ++stats_.syncs;
    if (int error = fs_.syncFolder(parent)) return {"sync folder " + parent, error};
    return {};
}

StepError SaveFolder::sync() {
    ++stats_.syncs;
    if (int error = fs_.syncFolder(path_)) return {"sync folder " + path_, error};
    return {};
}

// --- What it holds --------------------------------------------------------------------------------

Listing SaveFolder::scan() {
    Listing listing;
    std::vector<std::string> names;
    listing.error = fs_.listFolder(path_, names);
    std::sort(names.begin(), names.end());
    std::map<uint64_t, Generation> generations;
    movedAny_ = false;
    for (const std::string& name : names) {
        if (isSingleFileName(name)) {
            listing.singleFile.push_back(name);
            continue;
        }
        if (const uint64_t copy = damagedCopyNumber(name)) {
            nextAside_ = std::max(nextAside_, copy + 1);
            continue;
        }
        uint64_t number = 0;
        FileKind kind = FileKind::Snapshot;
        const NameMatch match = parseGenerationName(name, number, kind);
        if (match == NameMatch::NotOurs) continue;
        if (match == NameMatch::OutOfRange) {
            if (ignoredNames_.insert(name).second) {
                log::writef("settings: ignoring %s: not a name this game writes (generation numbers run from "
                            "1 to %llu)", pathOf(name).c_str(), static_cast<unsigned long long>(kMaxGeneration));
            }
            continue;
        }
        listing.newest = std::max(listing.newest, number);
        Generation& found = generations[number];
        found.number = number;
        if (kind == FileKind::Snapshot) found.snapshot = true;
        if (kind == FileKind::Journal) found.journal = true;
        if (kind == FileKind::Unfinished) found.unfinished = true;
    }
    for (const auto& entry : generations) listing.generations.push_back(entry.second);
    return listing;
}

// --- Reading, and damage kept aside ---------------------------------------------------------------

SaveFolder::Read SaveFolder::readError(const std::string& name, const char* role, int error) {
    if (error == ENOENT || error == ENOTDIR) return Read::Missing;
    if (transientReadError(error) || permissionError(error)) {
        // The file may well be fine: leave it where it is, and save nothing that would hide it.
        log::writef("settings: %s %s cannot be %s (%s); settings will not be written this session "
                    "so that it is not hidden%s", role, pathOf(name).c_str(), permissionError(error) ? "read" : "opened now",
                    std::strerror(error), permissionError(error) ? " (ask whoever owns it to let this user read it)" : "");
        return Read::Blocked;
    }
    keepAside(name, role, describeReadError(error));
    return Read::Damaged;
}

SaveFolder::Read SaveFolder::loadSnapshot(const std::string& name, const char* role, Values& out) {
    std::string text;
    if (int error = fs_.readFile(pathOf(name), kMaxFileBytes, text)) return readError(name, role, error);
    Values values;
    if (std::optional<std::string> damage = parseSnapshot(text, values)) {
        keepAside(name, role, "is damaged (" + *damage + ")");
        return Read::Damaged;
    }
    out.swap(values);
    return Read::Loaded;
}

SaveFolder::Read SaveFolder::readJournal(const std::string& name, std::string& text) {
    // A journal is checked record by record as it is replayed.
    if (int error = fs_.readFile(pathOf(name), kMaxFileBytes, text)) return readError(name, "journal", error);
    return Read::Loaded;
}

bool SaveFolder::isIntactSnapshot(const std::string& name) {
    std::string text;
    Values ignored;
    return fs_.readFile(pathOf(name), kMaxFileBytes, text) == 0 && !parseSnapshot(text, ignored);
}

void SaveFolder::keepAside(const std::string& name, const char* role, const std::string& problem) {
    std::string movedTo;
    const int error = moveAside(name, movedTo);
    if (error == 0) {
        log::writef("settings: %s %s %s; moved it to %s", role, pathOf(name).c_str(), problem.c_str(), movedTo.c_str());
        return;
    }
    log::writef("settings: %s %s %s and could not be moved aside (%s); it is left as it is", role,
                pathOf(name).c_str(), problem.c_str(), std::strerror(error));
    unmovable_.insert(name);  // never removed with the files it sits among
}

void SaveFolder::removeNow(const std::string& name) { fs_.remove(pathOf(name)); }

bool SaveFolder::isKeptAside(const std::string& name) const { return contains(unmovable_, name); }

int SaveFolder::moveAside(const std::string& name, std::string& movedTo) {
    const std::string from = pathOf(name);
    for (int tries = 0; tries < kAsideTries; ++tries) {
        std::string target = pathOf(std::string(kDamagedPrefix) + std::to_string(nextAside_++));
        const int error = fs_.renameNew(from, target);
        if (error == 0) {
            ++stats_.renames;
            movedTo = target;
            movedAny_ = true;
            return 0;
        }
        if (error != EEXIST) {
            --nextAside_;  // still free
            return error;
        }
    }
    return EEXIST;
}

// --- Retiring -------------------------------------------------------------------------------------

void SaveFolder::noteGeneration(uint64_t number) { generations_.push_back(number); }
void SaveFolder::retireLater(const std::string& name) { retireNames_.push_back(name); }
void SaveFolder::keepAsideLater(const std::string& name) { asideNames_.push_back(name); }

// Every generation below keepFrom, the names given to retireLater(); damaged journals are moved
// aside rather than removed, and damage that could not be moved stays where it is.
void SaveFolder::retire(uint64_t keepFrom) {
    std::vector<uint64_t> kept;
    for (uint64_t number : generations_) {
        if (number >= keepFrom) {
            kept.push_back(number);
            continue;
        }
        for (FileKind kind : {FileKind::Journal, FileKind::Snapshot}) {
            const std::string name = generationName(number, kind);
            if (!contains(asideNames_, name) && !contains(unmovable_, name)) fs_.remove(pathOf(name));
        }
    }
    generations_.swap(kept);
    for (const std::string& name : retireNames_) fs_.remove(pathOf(name));
    retireNames_.clear();
    for (const std::string& name : asideNames_) {
        std::string movedTo;
        if (moveAside(name, movedTo) == 0) {
            log::writef("settings: kept the damaged journal %s as %s", pathOf(name).c_str(), movedTo.c_str());
        }
    }
    asideNames_.clear();
}

void SaveFolder::removeGeneration(uint64_t number) {
    for (FileKind kind : {FileKind::Snapshot, FileKind::Journal}) fs_.remove(pathOf(generationName(number, kind)));
    generations_.erase(std::remove(generations_.begin(), generations_.end(), number), generations_.end());
}

StepError SaveFolder::setAside(uint64_t number, const std::string& why) {
    // The snapshot first: a journal without it is read as no save, a snapshot without its journal
    // would be read as one that lost its records.
    for (FileKind kind : {FileKind::Snapshot, FileKind::Journal}) {
        const std::string name = generationName(number, kind);
        std::string movedTo;
        const int error = moveAside(name, movedTo);
        if (error == ENOENT) continue;
        if (error != 0) return {"move " + pathOf(name) + " aside", error};
        log::writef("settings: %s %s; moved it to %s", pathOf(name).c_str(), why.c_str(), movedTo.c_str());
    }
    generations_.erase(std::remove(generations_.begin(), generations_.end(), number), generations_.end());
    return {};
}

void SaveFolder::forget() {
    generations_.clear();
    retireNames_.clear();
    asideNames_.clear();
    unmovable_.clear();
}

}  // namespace engine::store
