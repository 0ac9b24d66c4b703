// A file system in memory for the settings store, which knows what a crash leaves behind.
//
// It keeps, for every file, what was written and what of it was on the disk at its last sync,
// and for every folder, its names now and at its last sync (a folder's own name is in its
// parent's). A copy into a mapped file counts as a call, so that the game can be stopped before,
// inside and after it; such a copy reaches the disk only through flushMapping() and then sync(),
// as POSIX promises no more. It can stop the game at its K-th call (before or after the call
// does its work): from then on every call fails and changes nothing, as if the process were
// gone. afterCrash() gives the folder a restarted game finds, for a kill or for a power cut; the
// folder lock goes with the process.
// It also records what the store must never do: write over a byte that holds data (renaming
// over an existing name it cannot do: the seam's rename refuses).
// A watcher (onCall) sees every call, before it and after it does its work: since a stopped
// game changes nothing more, the folder at that moment is the one a stop there leaves, so one
// whole run can stand for the run stopped at each of its points.
#pragma once

#include "engine/store/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace simfs {

enum class Cut {
    Kill,            // the process dies: everything written is there
    PowerCut,        // every write and every name change since its last sync is lost
    PowerCutNames,   // names as they were, but file contents only as they were at their last sync
    PowerCutTorn,    // like PowerCutNames, but the first half of what changed since survives
};

inline const char* cutName(Cut cut) {
    switch (cut) {
        case Cut::Kill: return "kill";
        case Cut::PowerCut: return "power cut";
        case Cut::PowerCutNames: return "power cut, names kept";
        case Cut::PowerCutTorn: return "power cut, torn tails";
    }
    return "?";
}

struct File {
    std::string data;
    std::string synced;  // the contents at the last sync
    int run = 0;         // which run of the game created it
    bool mappedUnflushed = false;  // copied into through a mapping since the last flushMapping()
};

// What a power cut leaves of a file: its synced contents, and with `torn` the first half of the
// bytes that changed since (appended or written in place).
inline std::string afterPowerCut(const File& file, bool torn) {
    if (!torn) return file.synced;
    std::string out = file.synced;
    // The first byte that changed, looked for a block at a time: a mapped journal is long, and
    // mostly the zeros it was given.
    const std::size_t common = std::min(out.size(), file.data.size());
    constexpr std::size_t kBlock = 4096;
    std::size_t first = 0;
    while (first + kBlock <= common && std::memcmp(out.data() + first, file.data.data() + first, kBlock) == 0) first += kBlock;
    while (first < common && out[first] == file.data[first]) ++first;
    const std::size_t end = std::max(out.size(), file.data.size());
    const std::size_t keep = first + (end - first) / 2;
    if (out.size() < keep) out.resize(keep, '\0');
    if (first < std::min(keep, file.data.size())) {
        std::copy(file.data.begin() + static_cast<long>(first), file.data.begin() + static_cast<long>(std::min(keep, file.data.size())),
                  out.begin() + static_cast<long>(first));
    }
    return out;
}

// "/data/torqal-1.journal" -> "/data"; "/data" -> "/".
inline std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class SimFileSystem final : public engine::store::FileSystem {
public:
    std::map<std::string, std::shared_ptr<File>> names;        // the files now (full paths)
    std::map<std::string, std::shared_ptr<File>> syncedNames;  // the files as their folders were at their last sync
    std::map<std::string, int> folders;                         // the folders now, each with an identity ("/" is always there)
    std::map<std::string, int> syncedFolders;                   // the folders as their parents were at their last sync
    int64_t clockMicros = 0;
    int calls = 0;               // file-system calls made so far
    int crashAtCall = -1;        // stop at this call (counted from 1); -1: never
    bool crashAfterCall = false; // the call at crashAtCall does its work before the crash
    bool crashInsideCall = false;// a copy into a mapping at crashAtCall is cut off half way
    bool crashed = false;
    std::size_t capacity = SIZE_MAX;  // bytes all files may hold (a full disk)
    std::size_t fileLimit = SIZE_MAX; // names the disk may hold (its inodes): creating one more fails with ENOSPC
    std::map<std::string, int> readErrors;  // paths that cannot be read now, and why
    std::map<std::string, int> renameErrors;  // paths that cannot be renamed, and why (EPERM: an immutable file)
    int renamesTried = 0;        // renameNew() calls, whatever their result
    int writeError = 0;          // when set, every change to the folder fails with it (EROFS: read-only)
    int syncError = 0;           // when set, every sync of a file fails with it (EIO: a failing disk)
    int folderSyncError = 0;     // when set, every sync of a folder fails with it
    int lockError = 0;           // when set, lockFolder() fails with it (EWOULDBLOCK: another game holds it)
    std::string identity;        // processIdentity(): set it to a game's before that game opens
    bool mappable = true;        // whether map() works (false: the store appends to its journals)
    int violations = 0;          // what the store must never do
    std::vector<std::string> violationLog;
    // Faults planted to show that the checks see them (a store that skipped the step would do the same):
    bool skipRenames = false;    // renameNew() reports success and renames nothing
    bool skipSyncs = false;      // sync() and syncFolder() report success and make nothing durable
    std::function<void(bool after)> onCall;  // told of every call (`calls` is its number) until the game is stopped

    // A new run of the game on the folder a crash left (handles and locks are gone). After a kill
    // the disk still has to sync what was written; after a power cut the disk is all there is.
    SimFileSystem afterCrash(Cut cut) const {
        SimFileSystem next;
        next.run_ = run_ + 1;
        next.nextFolder_ = nextFolder_;
        next.mappable = mappable;
        next.capacity = capacity;
        next.fileLimit = fileLimit;
        next.lockError = lockError;
        next.identity = identity;
        next.clockMicros = clockMicros + 1000000;
        std::map<const File*, std::shared_ptr<File>> copies;  // one copy per file, whatever its names
        auto copyOf = [&](const std::shared_ptr<File>& file) {
            auto& copy = copies[file.get()];
            if (!copy) {
                copy = std::make_shared<File>(*file);
                copy->mappedUnflushed = false;
                if (cut != Cut::Kill) copy->data = afterPowerCut(*file, cut == Cut::PowerCutTorn);
                if (cut != Cut::Kill) copy->synced = copy->data;
            }
            return copy;
        };
        next.folders = cut == Cut::PowerCut ? syncedFolders : folders;
        next.syncedFolders = cut == Cut::Kill ? syncedFolders : next.folders;
        for (const auto& [path, file] : cut == Cut::PowerCut ? syncedNames : names) {
            if (next.isFolder(parentOf(path))) next.names[path] = copyOf(file);  // a folder lost takes its names
        }
        if (cut == Cut::Kill) {
            for (const auto& [path, file] : syncedNames) next.syncedNames[path] = copyOf(file);
        } else {
            next.syncedNames = next.names;
        }
        return next;
    }

    std::string read(const std::string& path) const {
        auto found = names.find(path);
        return found == names.end() ? std::string() : found->second->data;
    }

    bool isFolder(const std::string& path) const { return path == "/" || folders.count(path) > 0; }

    // What another program does to the folder while the game runs (no call of the game's): a
    // cleaning tool deletes it with everything in it; with `makeAnew`, a new empty one takes its name.
    void deleteFolder(const std::string& folder, bool makeAnew = false) {
        const std::string prefix = folder + "/";
        for (auto it = names.begin(); it != names.end();) it = it->first.starts_with(prefix) ? names.erase(it) : std::next(it);
        for (auto it = folders.begin(); it != folders.end();) {
            it = it->first == folder || it->first.starts_with(prefix) ? folders.erase(it) : std::next(it);
        }
        if (makeAnew) folders[folder] = ++nextFolder_;
    }

    // Another program renames the folder, with everything in it: its files keep their identity
    // (the game's handles still lead to them) under their new names.
    void renameFolder(const std::string& from, const std::string& to) {
        auto moveUnder = [&](auto& entries) {
            std::remove_reference_t<decltype(entries)> moved;
            for (auto it = entries.begin(); it != entries.end();) {
                if (it->first != from && !it->first.starts_with(from + "/")) {
                    ++it;
                    continue;
                }
                moved[to + it->first.substr(from.size())] = it->second;
                it = entries.erase(it);
            }
            entries.insert(moved.begin(), moved.end());
        };
        moveUnder(names);
        moveUnder(folders);
    }

    // Another program cuts a file short (truncate): its bytes past `bytes` are gone, also from
    // a mapping of it (the memory stays, so that a copy there is seen rather than undefined).
    void truncate(const std::string& path, std::size_t bytes) {
        File& file = *names.at(path);
        if (bytes < file.data.size()) file.data.resize(bytes);
    }

    // engine::store::FileSystem
    int readFile(const std::string& path, std::size_t limit, std::string& out) override {
        if (int stop = enter()) return stop;
        auto found = names.find(path);
        int result = 0;
        if (readErrors.count(path)) result = readErrors.at(path);
        else if (found == names.end()) result = isFolder(path) ? engine::store::kNotRegularFile : ENOENT;
        else if (found->second->data.size() > limit) result = engine::store::kFileTooLarge;
        else out = found->second->data;
        return leave(result);
    }
    int listFolder(const std::string& folder, std::vector<std::string>& out) override {
        if (int stop = enter()) return stop;
        if (!isFolder(folder)) return leave(names.count(folder) ? ENOTDIR : ENOENT);
        for (const auto& entry : names) {
            if (parentOf(entry.first) == folder) out.push_back(entry.first.substr(entry.first.find_last_of('/') + 1));
        }
        for (const auto& entry : folders) {
            if (parentOf(entry.first) == folder) out.push_back(entry.first.substr(entry.first.find_last_of('/') + 1));
        }
        return leave(0);
    }
    int createFile(const std::string& path, int& handle) override {
        if (int stop = enter()) return stop;
        if (writeError) return leave(writeError);
        if (!isFolder(parentOf(path))) return leave(ENOENT);
        if (names.count(path) || folders.count(path)) return leave(EEXIST);
        if (names.size() + folders.size() >= fileLimit) return leave(ENOSPC);
        auto file = std::make_shared<File>();
        file->run = run_;
        names[path] = file;
        handle = nextHandle_++;
        handles_[handle] = file;
        return leave(0);
    }
    int openFile(const std::string& path, int& handle) override {
        if (int stop = enter()) return stop;
        if (writeError) return leave(writeError);
        auto found = names.find(path);
        if (found == names.end()) return leave(isFolder(path) ? engine::store::kNotRegularFile : ENOENT);
        // A copy of its own, for every name of it: the file may be shared with copies of this file
        // system (what a test keeps to start the next run from), which its writes must not reach.
        const std::shared_ptr<File> old = found->second;
        auto own = std::make_shared<File>(*old);
        for (auto* entries : {&names, &syncedNames}) {
            for (auto& entry : *entries) {
                if (entry.second == old) entry.second = own;
            }
        }
        handle = nextHandle_++;
        handles_[handle] = own;
        return leave(0);
    }
    int append(int handle, std::string_view data) override {
        if (int stop = enter()) return stop;
        if (writeError) return leave(writeError);
        auto found = handles_.find(handle);
        if (found == handles_.end()) return leave(EBADF);
        File& file = *found->second;
        std::size_t room = capacity > used() ? capacity - used() : 0;
        if (data.size() > room) {
            file.data.append(data.substr(0, room));
            return leave(ENOSPC);
        }
        file.data.append(data);
        return leave(0);
    }
    int reserve(int handle, std::size_t bytes) override {
        if (int stop = enter()) return stop;
        if (writeError) return leave(writeError);
        auto found = handles_.find(handle);
        if (found == handles_.end()) return leave(EBADF);
        if (!found->second->data.empty()) return leave(EINVAL);
        if (bytes > (capacity > used() ? capacity - used() : 0)) return leave(ENOSPC);
        found->second->data.assign(bytes, '\0');
        return leave(0);
    }
    char* map(int handle, std::size_t bytes) override {
        if (enter()) return nullptr;
        auto found = handles_.find(handle);
        const bool ok = mappable && found != handles_.end() && found->second->data.size() >= bytes;
        leave(0);
        if (!ok) return nullptr;
        char* at = found->second->data.data();  // never grown while mapped: the store appends to no mapped file
        maps_[at] = found->second;
        return at;
    }
    void unmap(char* data, std::size_t) override { maps_.erase(data); }
    void writeMapped(char* into, std::string_view data) override {
        if (crashed) return;
        if (File* mapped = mappingHolding(into); mapped && into + data.size() > mapped->data.data() + mapped->data.size()) {
            // Past the end of a file cut short while it was mapped: the system kills the game.
            violation("copied into a mapping past the end of its file (SIGBUS)");
            crashed = true;
            return;
        }
        File* file = fileHolding(into);
        if (file && std::any_of(into, into + data.size(), [](char c) { return c != '\0'; })) {
            violation("wrote over bytes that hold data");
        }
        if (file) file->mappedUnflushed = true;
        if (calls + 1 == crashAtCall && crashInsideCall) {
            ++calls;
            std::copy(data.begin(), data.begin() + static_cast<long>(data.size() / 2), into);
            crashed = true;
            return;
        }
        if (enter()) return;
        std::copy(data.begin(), data.end(), into);
        leave(0);
    }
    int flushMapping(char* data, std::size_t) override {
        if (int stop = enter()) return stop;
        File* file = mappingHolding(data);
        if (!file) return leave(EINVAL);
        file->mappedUnflushed = false;
        return leave(0);
    }

    int sync(int handle) override {
        if (int stop = enter()) return stop;
        auto found = handles_.find(handle);
        if (found == handles_.end()) return leave(EBADF);
        if (syncError) return leave(syncError);
        if (skipSyncs) return leave(0);
        // Copies into a mapping that were never flushed to the file are not promised to be on the disk.
        if (!found->second->mappedUnflushed) found->second->synced = found->second->data;
        return leave(0);
    }
    int close(int handle) override {
        if (int stop = enter()) return stop;
        return leave(handles_.erase(handle) ? 0 : EBADF);
    }
    int isAt(int handle, const std::string& path) override {
        if (int stop = enter()) return stop;
        auto lock = lockHandles_.find(handle);
        if (lock != lockHandles_.end()) {
            auto folder = folders.find(path);
            return leave(folder != folders.end() && folder->second == lock->second ? 0 : ENOENT);
        }
        auto open = handles_.find(handle);
        if (open == handles_.end()) return leave(EBADF);
        auto named = names.find(path);
        return leave(named != names.end() && named->second == open->second ? 0 : ENOENT);
    }
    int sizeOf(int handle, std::size_t& bytes) override {
        if (int stop = enter()) return stop;
        auto found = handles_.find(handle);
        if (found == handles_.end()) return leave(EBADF);
        bytes = found->second->data.size();
        return leave(0);
    }
    int renameNew(const std::string& from, const std::string& to) override {
        if (int stop = enter()) return stop;
        ++renamesTried;
        if (writeError) return leave(writeError);
        if (renameErrors.count(from)) return leave(renameErrors.at(from));
        auto found = names.find(from);
        if (found == names.end()) return leave(ENOENT);
        if (!isFolder(parentOf(to))) return leave(ENOENT);
        if (names.count(to) || folders.count(to)) return leave(EEXIST);  // the seam's rename never replaces (the store probes names so)
        if (skipRenames) return leave(0);
        names[to] = found->second;
        names.erase(from);
        return leave(0);
    }
    int remove(const std::string& path) override {
        if (int stop = enter()) return stop;
        if (writeError) return leave(writeError);
        return leave(names.erase(path) ? 0 : ENOENT);
    }
    int makeFolder(const std::string& path) override {
        if (int stop = enter()) return stop;
        if (isFolder(path) || names.count(path)) return leave(EEXIST);
        if (writeError) return leave(writeError);
        if (!isFolder(parentOf(path))) return leave(names.count(parentOf(path)) ? ENOTDIR : ENOENT);
        folders[path] = ++nextFolder_;
        return leave(0);
    }
    int removeFolder(const std::string& path) override {
        if (int stop = enter()) return stop;
        if (writeError) return leave(writeError);
        if (!folders.count(path)) return leave(ENOENT);
        for (const auto& entry : names) {
            if (parentOf(entry.first) == path) return leave(ENOTEMPTY);
        }
        for (const auto& entry : folders) {
            if (parentOf(entry.first) == path) return leave(ENOTEMPTY);
        }
        folders.erase(path);
        return leave(0);
    }
    int syncFolder(const std::string& folder) override {
        if (int stop = enter()) return stop;
        if (!isFolder(folder)) return leave(ENOENT);
        if (folderSyncError) return leave(folderSyncError);
        if (skipSyncs) return leave(0);
        syncChildren(names, syncedNames, folder);
        syncChildren(folders, syncedFolders, folder);
        return leave(0);
    }
    int lockFolder(const std::string& folder, int& handle) override {
        if (int stop = enter()) return stop;
        if (lockError) return leave(lockError);
        auto found = folders.find(folder);
        if (found == folders.end()) return leave(names.count(folder) ? ENOTDIR : ENOENT);
        handle = nextHandle_++;
        lockHandles_[handle] = found->second;
        return leave(0);
    }
    void unlockFolder(int handle) override { lockHandles_.erase(handle); }
    std::string processIdentity() override { return identity; }
    int64_t steadyMicros() override { return clockMicros; }

    bool holdsLock() const { return !lockHandles_.empty(); }

    // Everything a restart depends on, as text, so that two folders can be compared: every name
    // now and at its folder's last sync with the file it names (which names share a file, each
    // file's contents now and at its last sync, the run that made it), the folders, the clock.
    std::string describe() const {
        std::map<const File*, int> ids;
        std::string out = "run " + std::to_string(run_) + ", next folder " + std::to_string(nextFolder_) + ", clock " +
                          std::to_string(clockMicros) + (mappable ? ", mappable" : "") + "\n";
        auto file = [&](const std::shared_ptr<File>& f) {
            auto [it, fresh] = ids.emplace(f.get(), static_cast<int>(ids.size()));
            std::string text = "#" + std::to_string(it->second);
            if (fresh) {
                text += " (run " + std::to_string(f->run) + (f->mappedUnflushed ? ", mapped, unflushed" : "") + ") [" +
                        f->data + "] synced [" + f->synced + "]";
            }
            return text;
        };
        for (const auto& [path, f] : names) out += "name " + path + ": " + file(f) + "\n";
        for (const auto& [path, f] : syncedNames) out += "synced name " + path + ": " + file(f) + "\n";
        for (const auto& [path, id] : folders) out += "folder " + path + " " + std::to_string(id) + "\n";
        for (const auto& [path, id] : syncedFolders) out += "synced folder " + path + " " + std::to_string(id) + "\n";
        return out;
    }

private:
    // Counts a call; a non-zero result means the call must not run (the game is gone).
    int enter() {
        if (crashed) return EIO;
        ++calls;
        if (onCall) onCall(false);
        if (calls == crashAtCall && !crashAfterCall) {
            crashed = true;
            return EIO;
        }
        return 0;
    }
    int leave(int result) {
        if (onCall && !crashed) onCall(true);
        if (calls == crashAtCall && crashAfterCall) crashed = true;
        return result;
    }
    void violation(const std::string& what) {
        ++violations;
        violationLog.push_back(what);
    }
    // The file a mapping that holds the byte at `at` was made of, or nullptr.
    File* mappingHolding(const char* at) {
        auto found = maps_.upper_bound(const_cast<char*>(at));
        if (found == maps_.begin()) return nullptr;
        --found;
        return at < found->first + kMappedRoom ? found->second.get() : nullptr;
    }
    // The file whose contents hold the byte at `at` (a mapping of it), or nullptr.
    File* fileHolding(const char* at) {
        for (auto& entry : handles_) {
            const std::string& data = entry.second->data;
            if (!data.empty() && at >= data.data() && at < data.data() + data.size()) return entry.second.get();
        }
        return nullptr;
    }
    // A folder's sync: its entries on the disk become what they are now.
    template <typename Entries>
    static void syncChildren(const Entries& now, Entries& synced, const std::string& folder) {
        for (auto it = synced.begin(); it != synced.end();) it = parentOf(it->first) == folder ? synced.erase(it) : std::next(it);
        for (const auto& entry : now) {
            if (parentOf(entry.first) == folder) synced[entry.first] = entry.second;
        }
    }
    std::size_t used() const {
        std::size_t total = 0;
        std::map<const File*, bool> seen;
        for (const auto& entry : names) {
            if (!seen[entry.second.get()]) total += entry.second->data.size();
            seen[entry.second.get()] = true;
        }
        for (const auto& entry : handles_) {
            if (!seen[entry.second.get()]) total += entry.second->data.size();
            seen[entry.second.get()] = true;
        }
        return total;
    }

    int run_ = 1;
    int nextHandle_ = 3;
    int nextFolder_ = 0;
    std::map<int, std::shared_ptr<File>> handles_;
    std::map<int, int> lockHandles_;  // lock handle -> the identity of the folder it holds
    std::map<char*, std::shared_ptr<File>> maps_;  // where each mapping starts, and its file
    static constexpr std::size_t kMappedRoom = 1 << 20;  // at least any mapping's length
};

}  // namespace simfs
