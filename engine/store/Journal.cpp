#include "engine/store/Journal.h"

#include <cerrno>
#include <utility>

// A browser built without threads has none to sync on: the thread below is not even compiled.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define TORQAL_SYNC_THREAD 1
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#define TORQAL_SYNC_THREAD 0
#endif

namespace engine::store {

#if TORQAL_SYNC_THREAD
// Syncs the journal on a thread of its own: the game loop asks, and goes on with its frame. The
// thread touches nothing but the handle and mapping it is given; the journal waits for it before
// it closes that handle or releases that mapping.
class Journal::BackgroundSync {
public:
    explicit BackgroundSync(FileSystem& fs) : fs_(fs), thread_([this] { run(); }) {}
    ~BackgroundSync() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void request(int handle, char* map, std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requested_ = Job{handle, map, bytes};
        }
        wake_.notify_all();
    }
    // Waits until no sync is asked for or running; the first error since the last call, or 0.
    int finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return requested_.handle < 0 && !running_; });
        return std::exchange(error_, 0);
    }
    int takeError() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(error_, 0);
    }

private:
    struct Job {
        int handle = -1;
        char* map = nullptr;
        std::size_t bytes = 0;
    };
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || requested_.handle >= 0; });
            if (requested_.handle < 0) return;  // stopping, with nothing left to do
            const Job job = std::exchange(requested_, Job{});
            running_ = true;
            lock.unlock();
            int error = job.map ? fs_.flushMapping(job.map, job.bytes) : 0;
            if (error == 0) error = fs_.sync(job.handle);
            lock.lock();
            running_ = false;
            if (error != 0 && error_ == 0) error_ = error;
            done_.notify_all();
        }
    }

    FileSystem& fs_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job requested_;
    bool running_ = false;
    bool stop_ = false;
    int error_ = 0;
    std::thread thread_;  // last: starts once everything above is ready
};
#else
class Journal::BackgroundSync {
public:
    explicit BackgroundSync(FileSystem&) {}
    void request(int, char*, std::size_t) {}
    int finish() { return 0; }
    int takeError() { return 0; }
};
#endif

Journal::Journal(FileSystem& fs, SaveStats& stats) : fs_(fs), stats_(stats) {}

Journal::~Journal() { close(true); }

void Journal::adopt(int handle, char* map, std::size_t room, std::size_t bytes, const std::string& path) {
    handle_ = handle;
    map_ = map;
    room_ = room;
    bytes_ = bytes;
    path_ = path;
    unsyncedSince_ = -1;
}

StepError Journal::prepare(const std::string& path, bool roomRequired, Prepared& out) {
    for (bool mapped : {mappingWorks_, false}) {
        int handle = -1;
        if (int error = fs_.createFile(path, handle)) return {"create " + path, error};
        ++stats_.filesCreated;
        char* map = nullptr;
        if (mapped) {
            const int reserved = fs_.reserve(handle, kRoom);
            if (reserved == 0) {
                map = fs_.map(handle, kRoom);
                if (!map) mappingWorks_ = false;
            } else if (roomRequired && isNoRoom(reserved)) {
                fs_.close(handle);
                fs_.remove(path);
                return {"reserve room for " + path, reserved};
            }
        }
        if (mapped && !map) {
            // No room or no mapping here: start again with a file that is only appended to.
            fs_.close(handle);
            fs_.remove(path);
            continue;
        }
        out = Prepared{handle, map, path};
        return {};
    }
    return {};  // not reached: the second round appends
}

StepError Journal::take(Prepared& next) {
    close(false);  // the synced snapshot beside `next` holds all it has
    if (next.map) {
        fs_.writeMapped(next.map, kJournalHeader);
    } else if (int error = fs_.append(next.handle, kJournalHeader)) {
        discard(next);
        return {"write " + next.path, error};
    }
    stats_.bytesWritten += kJournalHeader.size();
    writer_.reset();
    adopt(next.handle, next.map, next.map ? kRoom : 0, kJournalHeader.size(), next.path);
    next = Prepared{};
    return {};
}

void Journal::discard(Prepared& next) {
    if (next.handle < 0) return;
    if (next.map) fs_.unmap(next.map, kRoom);
    fs_.close(next.handle);
    fs_.remove(next.path);
    next = Prepared{};
}

StepError Journal::resume(const std::string& path) {
    close(true);
    std::string text;
    if (int error = fs_.readFile(path, kMaxFileBytes, text)) return {"read " + path, error};
    Values ignored;
    const JournalReplay replay = replayJournal(text, ignored);
    // Not damaged: after the last good record there are only zeros (its room), if anything.
    if (replay.damaged || !text.starts_with(kJournalHeader)) return {"go on with " + path, EILSEQ};
    int handle = -1;
    if (int error = fs_.openFile(path, handle)) return {"open " + path, error};
    char* map = nullptr;
    const bool room = replay.goodBytes < text.size();
    if (room && !(map = fs_.map(handle, text.size()))) {
        fs_.close(handle);
        return {"map " + path, ENOTSUP};  // writing at its end would leave the zeros before the records
    }
    writer_.resume(replay.keys);
    adopt(handle, map, room ? text.size() : 0, replay.goodBytes, path);
    return {};
}

Journal::Append Journal::append(const Values& changes, StepError& error) {
    const std::string record = writer_.record(changes);
    if ((map_ && bytes_ + record.size() > room_) || record.size() > kMaxRecordPayload ||
        bytes_ + record.size() > kMaxFileBytes) {
        close(true);  // what it holds is saved; the writer has defined keys it never wrote
        return Append::Full;
    }
    // Shorter than what it holds (or, mapped, than its room): another program has cut it short.
    std::size_t length = 0;
    if (fs_.sizeOf(handle_, length) == 0 && length < (map_ ? room_ : bytes_)) {
        close(false);  // what it held is gone: syncing it would save nothing
        return Append::CutShort;
    }
    // One stat, where the copy costs none: the price of never writing into a folder moved away.
    if (fs_.isAt(handle_, path_) == ENOENT) {
        close(false);  // what it holds is no longer where the game reads it
        return Append::NotThere;
    }
    int failed = 0;
    if (map_) fs_.writeMapped(map_ + bytes_, record);
    else failed = fs_.append(handle_, record);
    if (failed != 0) {
        error = {"write " + path_, failed};
        close(true);
        return Append::Failed;
    }
    ++stats_.records;
    stats_.bytesWritten += record.size();
    bytes_ += record.size();
    if (unsyncedSince_ < 0) unsyncedSince_ = fs_.steadyMicros();
    return Append::Done;
}

StepError Journal::requestSync() {
    if (TORQAL_SYNC_THREAD && fs_.syncsInBackground()) {
        if (!background_) background_ = std::make_unique<BackgroundSync>(fs_);
        background_->request(handle_, map_, room_);
        ++stats_.syncs;
        unsyncedSince_ = -1;  // a failure comes back through backgroundResult()
        return {};
    }
    return syncNow();
}

StepError Journal::backgroundResult() {
    if (background_) {
        if (int error = background_->takeError()) return {"sync " + path_, error};
    }
    return {};
}

StepError Journal::syncNow() {
    if (background_) {
        if (int error = background_->finish()) return {"sync " + path_, error};
    }
    if (handle_ < 0 || unsyncedSince_ < 0) return {};
    ++stats_.syncs;
    // Copies into a mapping are only sure to be in the file once msync() has run.
    int error = map_ ? fs_.flushMapping(map_, room_) : 0;
    if (error == 0) error = fs_.sync(handle_);
    if (error != 0) return {"sync " + path_, error};
    unsyncedSince_ = -1;
    return {};
}

int Journal::isStillAt() { return handle_ < 0 ? ENOENT : fs_.isAt(handle_, path_); }

void Journal::close(bool syncFirst) {
    if (handle_ < 0) return;
    if (background_) background_->finish();  // never close a handle while it is being synced
    if (syncFirst && unsyncedSince_ >= 0) {
        // It may be all that holds those changes.
        if (!map_ || fs_.flushMapping(map_, room_) == 0) fs_.sync(handle_);
    }
    if (map_) fs_.unmap(map_, room_);
    fs_.close(handle_);
    handle_ = -1;
    map_ = nullptr;
    room_ = bytes_ = 0;
    unsyncedSince_ = -1;
}

void Journal::stopBackground() {
    if (background_) background_->finish();
    background_.reset();
}

}  // namespace engine::store
