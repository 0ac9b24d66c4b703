// Everything the settings store asks of the operating system, behind one small interface, so that
// tests can stand in for the disk: stop the game at any call, or cut the power and drop what was
// never synced. Every call returns 0 or an errno value; none leaves its error in errno.
//
// The real one (POSIX) lives beside the platform code, engine/platform/PosixFileSystem.cpp. A
// platform may wrap it: a browser's keeps its files in memory and makes them durable in sync()
// and syncFolder(), returns nullptr from map() (its shared mappings keep nothing) and syncs on
// the calling thread (syncsInBackground() false); the store works the same on such a one.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::store {

inline constexpr int kNotRegularFile = -1;  // readFile: something other than a regular file is there
inline constexpr int kFileTooLarge = -2;    // readFile: more than the limit

// An error that says the disk (or the user's quota) has no room: ENOSPC, or EDQUOT where the C
// library has it (mingw's has not).
inline bool isNoRoom(int error) {
#ifdef EDQUOT
    return error == ENOSPC || error == EDQUOT;
#else
    return error == ENOSPC;
#endif
}

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Files
    virtual int readFile(const std::string& path, std::size_t limit, std::string& out) = 0;  // Whole regular file (never blocks on a pipe)
    virtual int createFile(const std::string& path, int& handle) = 0;                        // A new file for writing; EEXIST if the name is taken
    virtual int openFile(const std::string& path, int& handle) = 0;                          // An existing regular file, for writing at its end; never through a link
    virtual int append(int handle, std::string_view data) = 0;                               // Write all of data at the end (a failure may leave part of it)
    virtual int reserve(int handle, std::size_t bytes) = 0;                                  // Make an empty new file `bytes` long, zeros on disk space of its own
    virtual char* map(int handle, std::size_t bytes) = 0;                                    // The file's first `bytes` (all of it, reserved) in memory, shared with the file; nullptr where that is not possible
    virtual void unmap(char* data, std::size_t bytes) = 0;                                   // Release what map() gave
    // Copy data into a mapping, first byte first, so that a kill at any instant leaves a beginning
    // of it there: what the journal's reader takes for a record cut short (its end), not damage.
    // memcpy promises no order: glibc's writes the first bytes of a long copy after the rest, and
    // under the sanitizers those of a short one too: a kill between could leave a record without
    // its length. A test may stop it part way.
    virtual void writeMapped(char* into, std::string_view data) {
        volatile char* to = into;
        for (char c : data) *to++ = c;
    }
    virtual int flushMapping(char* data, std::size_t bytes) = 0;                             // What was copied into a mapping reaches its file, so that sync() covers it (msync)
    virtual int sync(int handle) = 0;                                                        // What was written reaches the disk
    virtual int close(int handle) = 0;                                                       // Release the handle (also after a failure)
    virtual int isAt(int handle, const std::string& path) = 0;                               // 0 when path still names the file or folder open as handle; ENOENT when it names nothing or another
    virtual int sizeOf(int /*handle*/, std::size_t& /*bytes*/) { return ENOSYS; }            // The open file's length now (another program may have cut it short); ENOSYS where it cannot be asked

    // Names
    virtual int listFolder(const std::string& folder, std::vector<std::string>& names) = 0;  // Names in a folder, without . and ..
    virtual int renameNew(const std::string& from, const std::string& to) = 0;               // Rename; EEXIST, never replacing, when `to` exists
    virtual int remove(const std::string& path) = 0;                                         // Remove a file's name
    virtual int makeFolder(const std::string& path) = 0;                                     // A new folder; EEXIST when something (a folder or not) is there
    virtual int removeFolder(const std::string& path) = 0;                                   // Remove a folder if it is empty
    virtual int syncFolder(const std::string& folder) = 0;                                   // Names created, renamed or removed in folder reach the disk

    // The one game on a data folder: an advisory lock held until unlockFolder() or the end of the
    // process. EWOULDBLOCK when another process holds it; ENOSYS, EOPNOTSUPP or ENOLCK where this
    // file system has no locks (the caller goes on without). A process that already holds the
    // folder gets it again (each lockFolder() wants its unlockFolder()).
    virtual int lockFolder(const std::string& folder, int& handle) = 0;
    virtual void unlockFolder(int handle) = 0;
    // Who this process is, in a line of its own ("host 1234 5f3a9c"), for the lock file the store
    // writes where lockFolder() fails; empty where there is no such thing (no lock file then).
    virtual std::string processIdentity() { return {}; }

    virtual int64_t steadyMicros() = 0;                                                      // A clock that never jumps, for timing syncs
    virtual bool syncsInBackground() const { return false; }                                 // Whether sync() and flushMapping() may run on another thread
};

FileSystem& systemFileSystem();  // The real one (POSIX), defined in engine/platform/PosixFileSystem.cpp

}  // namespace engine::store
