// Everything the settings store asks of the operating system, behind one small interface, so that
// tests can stand in for the disk: stop the game at any call, or cut the power and drop what was
// never synced. Every call returns 0 or an errno value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::store {

inline constexpr int kNotRegularFile = -1;  // readFile: something other than a regular file is there
inline constexpr int kFileTooLarge = -2;    // readFile: more than the limit

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int readFile(const std::string& path, std::size_t limit, std::string& out) = 0;  // Whole regular file (never blocks on a pipe)
    virtual int listFolder(const std::string& folder, std::vector<std::string>& names) = 0;  // Names in a folder, without . and ..
    virtual int createFile(const std::string& path, int& handle) = 0;                        // A new file for writing; EEXIST if the name is taken
    virtual int append(int handle, std::string_view data) = 0;                               // Write all of data at the end (a failure may leave part of it)
    virtual int reserve(int handle, std::size_t bytes) = 0;                                  // Make an empty new file `bytes` long, zeros on disk space of its own
    virtual char* map(int handle, std::size_t bytes) = 0;                                    // The reserved file in memory, shared with the file; nullptr on failure
    virtual void unmap(char* data, std::size_t bytes) = 0;                                   // Release what map() gave
    virtual void writeMapped(char* into, std::string_view data) {                            // Copy data into a mapping (a test may stop it part way)
        std::copy(data.begin(), data.end(), into);
    }
    virtual int sync(int handle) = 0;                                                        // What was written reaches the disk
    virtual int close(int handle) = 0;                                                       // Release the handle (also after a failure)
    virtual int renameNew(const std::string& from, const std::string& to) = 0;               // Rename; EEXIST, never replacing, when `to` exists
    virtual int remove(const std::string& path) = 0;                                         // Remove a name
    virtual int syncFolder(const std::string& folder) = 0;                                   // Names created, renamed or removed reach the disk
    virtual int64_t steadyMicros() = 0;                                                      // A clock that never jumps, for timing syncs
    virtual bool syncsInBackground() const { return false; }                                 // Whether sync() may run on another thread
};

FileSystem& systemFileSystem();  // The real one (POSIX)

}  // namespace engine::store
