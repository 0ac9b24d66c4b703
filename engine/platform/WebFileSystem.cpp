// The settings store's file system in the browser: the POSIX calls on the page's in-memory files,
// with the data folder kept in IndexedDB (web/page/pre.js mounts it and loads it before the game
// starts). A sync asks the page to write the folder's changes to IndexedDB in one transaction,
// so the browser's copy is always the folder as it was at one instant: what a kill at that
// instant would have left, which the store recovers from. The writes are asynchronous: a sync
// reports a failure of storage (none, full, refused) that the page has seen, and the store
// shows its notice and keeps retrying, as it does for a full disk.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <map>
#include <string>

#include "engine/platform/WebHooks.h"
#include "engine/store/FileSystem.h"

namespace {

// What the page reports: 0 saved (or nothing to save), 1 storage full, 2 storage failed or refused.
EM_JS(int, torqal_save_status, (), { return Module.torqalSave ? Module.torqalSave.status() : 0; });
EM_JS(void, torqal_save_changed, (const char* path), {
    if (Module.torqalSave) Module.torqalSave.changedFile(UTF8ToString(path));
});
EM_JS(void, torqal_save_persist, (), { if (Module.torqalSave) Module.torqalSave.persist(); });

int storageError() {
    switch (torqal_save_status()) {
    case 0: return 0;
    case 1: return ENOSPC;
    default: return EIO;
    }
}

class BrowserFileSystem final : public engine::store::FileSystem {
public:
    explicit BrowserFileSystem(FileSystem& posix) : posix_(posix) {}

    // Files
    int readFile(const std::string& path, std::size_t limit, std::string& out) override {
        return posix_.readFile(path, limit, out);
    }
    int createFile(const std::string& path, int& handle) override {
        const int error = posix_.createFile(path, handle);
        if (error == 0) opened(handle, path);
        return error;
    }
    int openFile(const std::string& path, int& handle) override {
        const int error = posix_.openFile(path, handle);
        if (error == 0) opened(handle, path);
        return error;
    }
    int append(int handle, std::string_view data) override {
        const int error = posix_.append(handle, data);
        auto it = paths_.find(handle);
        if (it != paths_.end()) torqal_save_changed(it->second.c_str());  // part of it may be written
        return error;
    }
    // No shared mappings here: the in-memory files would not carry a mapped write to IndexedDB.
    // The store appends its journal records instead.
    int reserve(int, std::size_t) override { return ENOTSUP; }
    char* map(int, std::size_t) override { return nullptr; }
    void unmap(char*, std::size_t) override {}
    int flushMapping(char*, std::size_t) override { return ENOTSUP; }  // never mapped
    int sync(int handle) override {
        const int error = posix_.sync(handle);
        return error ? error : persist();
    }
    int close(int handle) override {
        paths_.erase(handle);
        return posix_.close(handle);
    }
    int isAt(int handle, const std::string& path) override { return posix_.isAt(handle, path); }

    // Names. A name that goes away is a change too: IndexedDB forgets it at the next sync, or a
    // removed generation (or a renamed file's old name) would be back at the next visit.
    int listFolder(const std::string& folder, std::vector<std::string>& names) override {
        return posix_.listFolder(folder, names);
    }
    int renameNew(const std::string& from, const std::string& to) override {
        const int error = posix_.renameNew(from, to);
        if (error == 0) {
            torqal_save_changed(from.c_str());
            torqal_save_changed(to.c_str());
        }
        return error;
    }
    int remove(const std::string& path) override {
        const int error = posix_.remove(path);
        if (error == 0) torqal_save_changed(path.c_str());
        return error;
    }
    int makeFolder(const std::string& path) override { return posix_.makeFolder(path); }
    int removeFolder(const std::string& path) override { return posix_.removeFolder(path); }
    int syncFolder(const std::string&) override { return persist(); }

    // One page, one game (the page itself keeps a second tab off the save): no locks.
    int lockFolder(const std::string& folder, int& handle) override { return posix_.lockFolder(folder, handle); }
    void unlockFolder(int handle) override { posix_.unlockFolder(handle); }

    int64_t steadyMicros() override { return posix_.steadyMicros(); }
    bool syncsInBackground() const override { return false; }  // no threads in the page

private:
    void opened(int handle, const std::string& path) {
        paths_[handle] = path;
        torqal_save_changed(path.c_str());
    }
    int persist() {
        torqal_save_persist();
        return storageError();
    }

    FileSystem& posix_;
    std::map<int, std::string> paths_;  // the files the store has open, for the changes it writes
};

}  // namespace

namespace engine::store {

FileSystem& browserFileSystem(FileSystem& posix) {
    static BrowserFileSystem* fs = new BrowserFileSystem(posix);
    return *fs;
}

}  // namespace engine::store

namespace engine::platform::web {

// The browser keeps the save only where the player lets the site keep data (blocked cookies and
// site data, some private windows refuse it), and only in the room it gives the site.
std::string storageAdvice() { return "allow this site to keep data, or free some space in the browser"; }

}  // namespace engine::platform::web
