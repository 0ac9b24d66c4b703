// What saving has cost, and how a step of it failed: shared by the parts of the settings store.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What saving has cost since the store was opened: for figures and tests.
struct SaveStats {
    uint64_t records = 0;        // journal records appended
    uint64_t folds = 0;          // snapshots written (each a new generation)
    uint64_t renames = 0;        // files renamed into place
    uint64_t filesCreated = 0;   // files created
    uint64_t bytesWritten = 0;   // bytes written to every file
    uint64_t syncs = 0;          // file and folder syncs
    int64_t micros = 0;          // time spent in commits that wrote or synced
};

namespace store {

// A step that failed: what it was doing, on which file ("write /data/torqal-3.journal"), and the
// error the file system returned. No error: the step succeeded.
struct StepError {
    std::string what;
    int error = 0;
    explicit operator bool() const { return error != 0; }
};

}  // namespace store
}  // namespace engine
