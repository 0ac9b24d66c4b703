// The settings store's file system on a POSIX system (Linux, Android, macOS, and a browser's
// through emscripten). Calls only some systems have are behind a check, each with what the others
// do instead; every error is returned, never left in errno.
#include "engine/store/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace engine::store {
namespace {

// Threads, and shared mappings that keep what is written into them: everywhere but a browser
// built without threads (its in-memory files do not keep what a shared mapping holds).
#if defined(__EMSCRIPTEN__)
constexpr bool kSharedMappings = false;
#if defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = true;
#else
constexpr bool kThreads = false;
#endif
#else
constexpr bool kSharedMappings = true;
constexpr bool kThreads = true;
#endif

int closeQuietly(int fd) {
    // On Linux the descriptor is released even when close() reports EINTR; never retry.
    return ::close(fd) == 0 ? 0 : errno;
}

// Data written to a file reaches the disk: its contents (and the size they need), not its times.
int syncData(int fd) {
    int result;
#if defined(__linux__)
    do result = ::fdatasync(fd); while (result != 0 && errno == EINTR);
#elif defined(__APPLE__)
    // fsync() there leaves the data in the drive's cache; F_FULLFSYNC asks the drive too.
    result = ::fcntl(fd, F_FULLFSYNC);
    if (result != 0) do result = ::fsync(fd); while (result != 0 && errno == EINTR);
#else
    do result = ::fsync(fd); while (result != 0 && errno == EINTR);
#endif
    return result == 0 ? 0 : errno;
}

// Rename that fails with EEXIST rather than replace: one system call where Linux has it.
int renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(SYS_renameat2)
    constexpr unsigned kRenameNoReplace = 1;  // RENAME_NOREPLACE of <linux/fs.h>
    // The system call itself: older C libraries (and Android before 11) have no wrapper for it.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kRenameNoReplace) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // No such rename here: check the name is free, then rename. Only another program could take
    // the name in between; another game cannot, the data folder being locked.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

class PosixFileSystem final : public FileSystem {
public:
    int readFile(const std::string& path, std::size_t limit, std::string& out) override {
        // O_NONBLOCK: a pipe in the file's place must not hang the game; regular files ignore it.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno;
        struct stat info {};
        int result = 0;
        if (::fstat(fd, &info) != 0) {
            result = errno;
        } else if (!S_ISREG(info.st_mode)) {
            result = kNotRegularFile;
        } else if (static_cast<uint64_t>(info.st_size) > limit) {
            result = kFileTooLarge;
        } else {
            out.assign(static_cast<std::size_t>(info.st_size), '\0');
            std::size_t got = 0;
            while (true) {
                if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
                ssize_t n = ::read(fd, out.data() + got, out.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    result = errno;
                    break;
                }
                if (n == 0) break;
                got += static_cast<std::size_t>(n);
                if (got > limit) {
                    result = kFileTooLarge;
                    break;
                }
            }
            out.resize(got);
        }
        closeQuietly(fd);
        return result;
    }

    int createFile(const std::string& path, int& handle) override {
        // Read and write: a shared mapping of the file needs both.
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return handle < 0 ? errno : 0;
    }

    int openFile(const std::string& path, int& handle) override {
        handle = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0) return errno;
        struct stat info {};
        int result = ::fstat(handle, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : kNotRegularFile;
        if (result != 0) {
            closeQuietly(handle);
            handle = -1;
        }
        return result;
    }

    int append(int handle, std::string_view data) override {
        while (!data.empty()) {
            ssize_t n = ::write(handle, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return 0;
    }

    int reserve(int handle, std::size_t bytes) override {
#if defined(__APPLE__)
        return ENOTSUP;  // no posix_fallocate: journals there are appended to
#else
        // Blocks of its own, so that a full disk is an error here and never a fault on a write
        // into the mapping later. (It returns its error rather than setting errno.)
        return ::posix_fallocate(handle, 0, static_cast<off_t>(bytes));
#endif
    }

    char* map(int handle, std::size_t bytes) override {
        if (!kSharedMappings) return nullptr;
        void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
        return data == MAP_FAILED ? nullptr : static_cast<char*>(data);
    }

    void unmap(char* data, std::size_t bytes) override { ::munmap(data, bytes); }

    int flushMapping(char* data, std::size_t bytes) override {
        return ::msync(data, bytes, MS_SYNC) == 0 ? 0 : errno;
    }

    int sync(int handle) override { return syncData(handle); }

    int close(int handle) override { return closeQuietly(handle); }

    int isAt(int handle, const std::string& path) override {
        struct stat open {}, named {};
        if (::fstat(handle, &open) != 0) return errno;
        if (::stat(path.c_str(), &named) != 0) return errno == ENOTDIR ? ENOENT : errno;
        return open.st_dev == named.st_dev && open.st_ino == named.st_ino ? 0 : ENOENT;
    }

    int sizeOf(int handle, std::size_t& bytes) override {
        struct stat info {};
        if (::fstat(handle, &info) != 0) return errno;
        bytes = static_cast<std::size_t>(info.st_size);
        return 0;
    }

    int listFolder(const std::string& folder, std::vector<std::string>& names) override {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return errno;
        errno = 0;
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(std::move(name));
        }
        int error = errno;
        ::closedir(dir);
        return error;
    }

    int renameNew(const std::string& from, const std::string& to) override { return renameNoReplace(from, to); }

    int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int makeFolder(const std::string& path) override { return ::mkdir(path.c_str(), 0755) == 0 ? 0 : errno; }

    int removeFolder(const std::string& path) override { return ::rmdir(path.c_str()) == 0 ? 0 : errno; }

    int syncFolder(const std::string& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int result;
        do result = ::fsync(fd); while (result != 0 && errno == EINTR);
        int error = result == 0 ? 0 : errno;
        closeQuietly(fd);
        return error;
    }

    // flock() on the folder itself: no file is made for it, the system lets it go when the
    // process ends however it ends, and it belongs to the open folder, not to the process (so a
    // file of the folder opened and closed elsewhere in the process never releases it).
    int lockFolder(const std::string& folder, int& handle) override {
#if defined(__EMSCRIPTEN__)
        return ENOSYS;  // one page, one game: nothing else can open its files
#else
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            const int error = errno;
            closeQuietly(fd);
            return error;
        }
        const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
        std::lock_guard<std::mutex> guard(locksMutex_);
        auto held = locks_.find(key);
        if (held != locks_.end()) {  // this process holds it already
            closeQuietly(fd);
            ++held->second.users;
            handle = held->second.fd;
            return 0;
        }
        int result;
        do result = ::flock(fd, LOCK_EX | LOCK_NB); while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            closeQuietly(fd);
            return error;
        }
        locks_[key] = Lock{fd, 1};
        handle = fd;
        return 0;
#endif
    }

    void unlockFolder(int handle) override {
        std::lock_guard<std::mutex> guard(locksMutex_);
        for (auto it = locks_.begin(); it != locks_.end(); ++it) {
            if (it->second.fd != handle) continue;
            if (--it->second.users == 0) {
                closeQuietly(it->second.fd);  // closing the last descriptor lets the lock go
                locks_.erase(it);
            }
            return;
        }
    }

    std::string processIdentity() override {
        // The host and the process, and a number of this run's own: a process id used again
        // (after a restart, or in another container) is never taken for this one.
        char host[256] = "";
        if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        host[sizeof host - 1] = '\0';
        static const uint64_t run = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                                    (static_cast<uint64_t>(::getpid()) << 32);
        return std::string(host[0] ? host : "?") + " " + std::to_string(::getpid()) + " " + std::to_string(run);
    }

    bool syncsInBackground() const override { return kThreads; }

    int64_t steadyMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

private:
    struct Lock {
        int fd = -1;
        int users = 0;
    };
    std::mutex locksMutex_;
    std::map<std::pair<dev_t, ino_t>, Lock> locks_;  // folders this process holds, by identity
};

}  // namespace

#if defined(__EMSCRIPTEN__)
// A browser's page keeps the data folder in its storage around these calls (WebFileSystem.cpp).
FileSystem& browserFileSystem(FileSystem& posix);
#endif

FileSystem& systemFileSystem() {
    static PosixFileSystem* fs = new PosixFileSystem();
#if defined(__EMSCRIPTEN__)
    return browserFileSystem(*fs);
#else
    return *fs;
#endif
}

}  // namespace engine::store
