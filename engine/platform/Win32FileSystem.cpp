// The settings store's file system on Windows, through the wide Win32 calls (every path is the
// store's UTF-8, made UTF-16 here; long ones get the "\\?\" prefix). What each call does, and why
// the store's promise - a kill or a power cut at any point leaves the last synced progress - holds:
//
//  - Files are opened with CreateFileW sharing read, write and delete, so that the store's own
//    second look (readFile, isAt) and a rename or removal never fail on its own open handles.
//    openFile and createFile never follow a link (FILE_FLAG_OPEN_REPARSE_POINT; one found there
//    is refused with ELOOP, as O_NOFOLLOW does).
//  - renameNew is MoveFileExW without MOVEFILE_REPLACE_EXISTING, onto new names only (EEXIST when
//    the name is taken), with MOVEFILE_WRITE_THROUGH: it returns once the rename is on the disk.
//  - sync is FlushFileBuffers: the file's data and its metadata (size, allocation) on the disk.
//  - syncFolder does nothing but check the folder is there: Windows cannot flush a folder. None is
//    needed on NTFS (and ReFS), which log every change of a name in their journal before it is
//    seen, and write that log in order: the FlushFileBuffers or write-through rename that follows
//    a new file or folder makes the name durable with it. On FAT and exFAT (memory sticks), which
//    have no journal, a power cut can lose a name as on any such file system.
//  - reserve sets the journal's length with SetEndOfFile (after FileAllocationInfo where the
//    system has it; wine does not): NTFS gives the new length clusters of its own, so that a full
//    disk is an error here, and reads past the written part give zeros. The journal is then
//    mapped (CreateFileMappingW, MapViewOfFile); flushMapping is FlushViewOfFile, which only
//    starts the writes, and sync's FlushFileBuffers waits for them, as Microsoft documents.
//    Where no mapping can be made the store appends instead (append: WriteFile at the end).
//  - A mapped file can be neither truncated nor removed: the store never does either to a journal
//    it has mapped (it unmaps and closes one before it is retired). A name removed while some
//    other program has the file open stays taken until that one closes it: remove asks for POSIX
//    removal (the name free at once) where the system has it, and the store never needs a removed
//    name again before a new generation's (each generation's names are new).
//  - The one game on a data folder: LockFileEx, exclusive, on the folder's lock file (Windows
//    locks byte ranges of files, not folders), "torqal.lock", hidden, made when it is missing and
//    never removed; the store takes it for another program's file. The range locked lies past the
//    file's end, so that nothing reading the file (a copy of the folder) is refused. Windows lets
//    the lock go when the process ends however it ends, and a share's server does the same for
//    another machine's game, which a lock of this machine's alone (a named mutex) would not see.
//  - Identity (isAt, the lock): the volume serial number and the file index of an open handle,
//    which a rename keeps and a new file or folder of the same name does not have.
//  - Errors are Win32 codes made errno values (ERROR_ALREADY_EXISTS is EEXIST, ...).
//
// What wine cannot show of this (tests/windows/ says the same): whether MOVEFILE_WRITE_THROUGH and
// FlushFileBuffers reach a real disk's platter (wine passes them to the host system), the
// mapped-file rules (wine lets a mapped file be truncated), and paths over MAX_PATH on a system
// that has not lifted the limit.
#include "engine/store/FileSystem.h"

#include "engine/platform/Win32Text.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>

namespace engine::store {
namespace {

using platform::win32::narrow;
using platform::win32::widePath;

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_CALL_NOT_IMPLEMENTED: return ENOTSUP;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    default: return EIO;
    }
}

int lastError() { return errnoOf(GetLastError()); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr const wchar_t* kLockFileName = L"torqal.lock";

// An open file's identity: its volume and its index on that volume.
struct Identity {
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator<(const Identity& o) const { return volume != o.volume ? volume < o.volume : index < o.index; }
    bool operator==(const Identity& o) const { return volume == o.volume && index == o.index; }
};

int identityOf(HANDLE file, Identity& id, DWORD* attributes = nullptr) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return lastError();
    id.volume = info.dwVolumeSerialNumber;
    id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (attributes) *attributes = info.dwFileAttributes;
    return 0;
}

// Opens path (a file or a folder) to look at it, never to change it.
HANDLE openToLook(const std::wstring& path, bool followLinks = true) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

class Win32FileSystem final : public FileSystem {
public:
    int readFile(const std::string& path, std::size_t limit, std::string& out) override {
        std::wstring wide;
        if (!widePath(path, wide)) return EILSEQ;
        // Backup semantics: a folder opens too, and is then refused as not a regular file.
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lastError();
        int result = 0;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file, &info)) {
            result = lastError();
        } else if (GetFileType(file) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            result = kNotRegularFile;
        } else {
            const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
            if (size > limit) {
                result = kFileTooLarge;
            } else {
                out.assign(static_cast<std::size_t>(size), '\0');
                std::size_t got = 0;
                while (true) {
                    if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
                    DWORD n = 0;
                    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
                    if (!ReadFile(file, out.data() + got, want, &n, nullptr)) {
                        result = lastError();
                        break;
                    }
                    if (n == 0) break;
                    got += n;
                    if (got > limit) {
                        result = kFileTooLarge;
                        break;
                    }
                }
                out.resize(got);
            }
        }
        CloseHandle(file);
        return result;
    }

    int createFile(const std::string& path, int& handle) override {
        std::wstring wide;
        if (!widePath(path, wide)) return EILSEQ;
        // Read and write: a mapping of the file needs both. CREATE_NEW: EEXIST if the name is taken.
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lastError();
        handle = keep(file);
        return 0;
    }

    int openFile(const std::string& path, int& handle) override {
        std::wstring wide;
        if (!widePath(path, wide)) return EILSEQ;
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lastError();
        BY_HANDLE_FILE_INFORMATION info{};
        int result = 0;
        if (!GetFileInformationByHandle(file, &info)) result = lastError();
        else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) result = ELOOP;
        else if (GetFileType(file) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            result = kNotRegularFile;
        if (result != 0) {
            CloseHandle(file);
            return result;
        }
        handle = keep(file);
        return 0;
    }

    int append(int handle, std::string_view data) override {
        HANDLE file = handleOf(handle);
        LARGE_INTEGER none{};
        if (!SetFilePointerEx(file, none, nullptr, FILE_END)) return lastError();  // at its end, as O_APPEND
        while (!data.empty()) {
            DWORD n = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
            if (!WriteFile(file, data.data(), want, &n, nullptr)) return lastError();
            data.remove_prefix(n);
        }
        return 0;
    }

    int reserve(int handle, std::size_t bytes) override {
        HANDLE file = handleOf(handle);
        FILE_ALLOCATION_INFO allocation{};
        allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes);
        // Disk space first where the system offers it (wine does not: ERROR_INVALID_PARAMETER);
        // setting the length allocates it in any case.
        SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation);
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(bytes);
        if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return lastError();
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return lastError();
        return 0;
    }

    char* map(int handle, std::size_t bytes) override {
        if (bytes == 0) return nullptr;
        HANDLE file = handleOf(handle);
        const uint64_t size = bytes;
        HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                            static_cast<DWORD>(size), nullptr);
        if (!mapping) return nullptr;
        void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, bytes);
        if (!view) {
            CloseHandle(mapping);
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        mappings_[static_cast<char*>(view)] = mapping;
        return static_cast<char*>(view);
    }

    void unmap(char* data, std::size_t bytes) override {
        UnmapViewOfFile(data);
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = mappings_.find(data);
        if (it != mappings_.end()) {
            CloseHandle(it->second);
            mappings_.erase(it);
        }
    }

    int flushMapping(char* data, std::size_t bytes) override {
        return FlushViewOfFile(data, bytes) ? 0 : lastError();
    }

    int sync(int handle) override { return FlushFileBuffers(handleOf(handle)) ? 0 : lastError(); }

    int close(int handle) override {
        HANDLE file = release(handle);
        if (file == INVALID_HANDLE_VALUE) return EBADF;
        return CloseHandle(file) ? 0 : lastError();
    }

    int isAt(int handle, const std::string& path) override {
        Identity open, named;
        if (int error = identityOf(handleOf(handle), open)) return error;
        std::wstring wide;
        if (!widePath(path, wide)) return ENOENT;
        HANDLE there = openToLook(wide);
        if (there == INVALID_HANDLE_VALUE) {
            const int error = lastError();
            return error == ENOTDIR ? ENOENT : error;
        }
        const int error = identityOf(there, named);
        CloseHandle(there);
        if (error) return error;
        return open == named ? 0 : ENOENT;
    }

    int listFolder(const std::string& folder, std::vector<std::string>& names) override {
        std::wstring wide;
        if (!widePath(folder, wide)) return EILSEQ;
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
        if (!wide.empty() && wide.back() != L'\\') wide += L'\\';
        wide += L'*';
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND ? 0 : errnoOf(error);  // nothing in it
        }
        do {
            std::string name = narrow(found.cFileName);
            if (name != "." && name != "..") names.push_back(std::move(name));
        } while (FindNextFileW(find, &found));
        const DWORD error = GetLastError();
        FindClose(find);
        return error == ERROR_NO_MORE_FILES ? 0 : errnoOf(error);
    }

    int renameNew(const std::string& from, const std::string& to) override {
        std::wstring a, b;
        if (!widePath(from, a) || !widePath(to, b)) return EILSEQ;
        // No MOVEFILE_REPLACE_EXISTING: a taken name fails (ERROR_ALREADY_EXISTS), in the one call.
        return MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : lastError();
    }

    int remove(const std::string& path) override {
        std::wstring wide;
        if (!widePath(path, wide)) return EILSEQ;
        // POSIX removal (Windows 10 1709 and later, on NTFS): the name is free at once even while
        // another program has the file open. Elsewhere DeleteFileW.
        HANDLE file = CreateFileW(wide.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lastError();
        // FileDispositionInfoEx and its flags, which mingw-w64 10's headers do not name yet.
        constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
        constexpr DWORD kDelete = 0x1, kPosixSemantics = 0x2;
        struct {
            DWORD Flags;
        } disposition{kDelete | kPosixSemantics};
        const bool removed = SetFileInformationByHandle(file, kDispositionInfoEx, &disposition, sizeof disposition);
        CloseHandle(file);
        if (removed) return 0;
        return DeleteFileW(wide.c_str()) ? 0 : lastError();
    }

    int makeFolder(const std::string& path) override {
        std::wstring wide;
        if (!widePath(path, wide)) return EILSEQ;
        if (CreateDirectoryW(wide.c_str(), nullptr)) return 0;
        const DWORD error = GetLastError();
        // A drive's root ("C:\") answers "access denied" rather than "exists".
        if (error == ERROR_ACCESS_DENIED && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return EEXIST;
        return errnoOf(error);
    }

    int removeFolder(const std::string& path) override {
        std::wstring wide;
        if (!widePath(path, wide)) return EILSEQ;
        return RemoveDirectoryW(wide.c_str()) ? 0 : lastError();
    }

    int syncFolder(const std::string& folder) override {
        // Nothing to flush (see the top of this file); only whether it is there.
        std::wstring wide;
        if (!widePath(folder, wide)) return EILSEQ;
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : ENOTDIR;
    }

    int lockFolder(const std::string& folder, int& handle) override {
        std::wstring wide;
        if (!widePath(folder, wide)) return EILSEQ;
        HANDLE open = openToLook(wide);
        if (open == INVALID_HANDLE_VALUE) return lastError();
        Identity id;
        DWORD attributes = 0;
        if (int error = identityOf(open, id, &attributes)) {
            CloseHandle(open);
            return error;
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CloseHandle(open);
            return ENOTDIR;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        auto held = locks_.find(id);
        if (held != locks_.end()) {  // this process holds it already
            CloseHandle(open);
            ++held->second.users;
            handle = held->second.handle;
            return 0;
        }
        std::wstring name = wide;
        if (!name.empty() && name.back() != L'\\') name += L'\\';
        name += kLockFileName;
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const int error = lastError();
            CloseHandle(open);
            return error;
        }
        OVERLAPPED at{};
        at.Offset = 0xFFFFFFFEu;  // far past the end of the (empty) file
        at.OffsetHigh = 0x7FFFFFFFu;
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            CloseHandle(open);
            return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : errnoOf(error);
        }
        const int kept = keepLocked(open);
        locks_[id] = Lock{kept, file, 1};
        handle = kept;
        return 0;
    }

    void unlockFolder(int handle) override {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto it = locks_.begin(); it != locks_.end(); ++it) {
            if (it->second.handle != handle) continue;
            if (--it->second.users == 0) {
                CloseHandle(it->second.file);  // closing it lets the lock go
                HANDLE open = releaseLocked(it->second.handle);
                if (open != INVALID_HANDLE_VALUE) CloseHandle(open);
                locks_.erase(it);
            }
            return;
        }
    }

    bool syncsInBackground() const override { return true; }

    int64_t steadyMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

private:
    // The store's int handles index the open HANDLEs (sync may run on another thread).
    int keep(HANDLE file) {
        std::lock_guard<std::mutex> guard(mutex_);
        return keepLocked(file);
    }
    int keepLocked(HANDLE file) {
        for (std::size_t i = 0; i < handles_.size(); ++i) {
            if (handles_[i] == INVALID_HANDLE_VALUE) {
                handles_[i] = file;
                return static_cast<int>(i);
            }
        }
        handles_.push_back(file);
        return static_cast<int>(handles_.size() - 1);
    }
    HANDLE handleOf(int handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        return handle >= 0 && static_cast<std::size_t>(handle) < handles_.size() ? handles_[handle] : INVALID_HANDLE_VALUE;
    }
    HANDLE release(int handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        return releaseLocked(handle);
    }
    HANDLE releaseLocked(int handle) {
        if (handle < 0 || static_cast<std::size_t>(handle) >= handles_.size()) return INVALID_HANDLE_VALUE;
        HANDLE file = handles_[handle];
        handles_[handle] = INVALID_HANDLE_VALUE;
        return file;
    }

    struct Lock {
        int handle = -1;        // the folder, open to check it is still the one at its name
        HANDLE file = nullptr;  // its lock file, locked
        int users = 0;
    };
    std::mutex mutex_;
    std::vector<HANDLE> handles_;
    std::map<char*, HANDLE> mappings_;   // each view's mapping object
    std::map<Identity, Lock> locks_;     // folders this process holds, by identity
};

}  // namespace

FileSystem& systemFileSystem() {
    static Win32FileSystem* fs = new Win32FileSystem();
    return *fs;
}

}  // namespace engine::store
