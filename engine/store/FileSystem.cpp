#include "engine/store/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine::store {
namespace {

#ifdef SYS_renameat2
constexpr unsigned kRenameNoReplace = 1;  // RENAME_NOREPLACE of <linux/fs.h>
#endif

int closeQuietly(int fd) {
    // On Linux the descriptor is released even when close() reports EINTR; never retry.
    return ::close(fd) == 0 ? 0 : errno;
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

    int createFile(const std::string& path, int& handle) override {
        // Read and write: a shared mapping of the file needs both.
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return handle < 0 ? errno : 0;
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
        // Blocks of its own, so that a full disk is an error here and never a fault on a write
        // into the mapping later.
        return ::posix_fallocate(handle, 0, static_cast<off_t>(bytes));
    }

    char* map(int handle, std::size_t bytes) override {
        void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
        return data == MAP_FAILED ? nullptr : static_cast<char*>(data);
    }

    void unmap(char* data, std::size_t bytes) override { ::munmap(data, bytes); }

    int sync(int handle) override {
        int result;
        do result = ::fdatasync(handle); while (result != 0 && errno == EINTR);
        return result == 0 ? 0 : errno;
    }

    int close(int handle) override { return closeQuietly(handle); }

    int renameNew(const std::string& from, const std::string& to) override {
#ifdef SYS_renameat2
        // The system call itself: older C libraries (and Android before 11) have no wrapper for it.
        if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kRenameNoReplace) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
        // No such rename on this file system: check the name is free, then rename.
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0) return EEXIST;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int syncFolder(const std::string& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int result;
        do result = ::fsync(fd); while (result != 0 && errno == EINTR);
        int error = result == 0 ? 0 : errno;
        closeQuietly(fd);
        return error;
    }

    bool syncsInBackground() const override { return true; }

    int64_t steadyMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace

#ifdef __EMSCRIPTEN__  // web: the browser's storage keeps the folder (engine/platform/WebFileSystem.cpp)
FileSystem& browserFileSystem(FileSystem& posix);
#endif

FileSystem& systemFileSystem() {
    static PosixFileSystem* fs = new PosixFileSystem();
#ifdef __EMSCRIPTEN__  // web
    return browserFileSystem(*fs);
#endif
    return *fs;
}

}  // namespace engine::store
