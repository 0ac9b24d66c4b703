#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::string_view kHeader = "torqal-settings 1";
constexpr std::string_view kHeaderName = "torqal-settings ";
constexpr std::string_view kTrailerStart = "end ";
constexpr off_t kMaxFileSize = 4 * 1024 * 1024;  // far above any real file; guards against reading junk
constexpr int kMaxDamagedCopies = 1000;

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

uint32_t crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string hex8(uint32_t value) {
    char buffer[9];
    for (int i = 7; i >= 0; --i) {
        buffer[i] = "0123456789abcdef"[value & 0xFu];
        value >>= 4;
    }
    buffer[8] = '\0';
    return buffer;
}

// A key as it may be shown in a log line: control and non-ASCII bytes escaped, long keys cut.
std::string printableKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size() && i < 64; ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[5];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    if (key.size() > 64) out += "...";
    return out;
}

// Shortens text to a snippet for a log line.
std::string snippet(std::string_view text) { return printableKey(text.substr(0, 40)); }

// Whole text as a decimal integer: std::errc() on success, result_out_of_range, or invalid_argument.
template <typename Int>
std::errc parseInt(std::string_view text, Int& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error == std::errc() && end != text.data() + text.size()) return std::errc::invalid_argument;
    if (error == std::errc::result_out_of_range && end != text.data() + text.size()) return std::errc::invalid_argument;
    return error;
}

// Parses a whole file; on failure returns what is wrong and where.
std::optional<std::string> parse(std::string_view text, std::map<std::string, int32_t, std::less<>>& out) {
    if (text.empty()) return "empty file";
    std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        if (kHeader.starts_with(text)) return "truncated inside the header line";
        return "wrong header (not a settings file): \"" + snippet(text) + "\"";
    }
    std::string_view header = text.substr(0, headerEnd);
    if (header != kHeader) {
        std::string_view version = header.substr(std::min(header.size(), kHeaderName.size()));
        if (header.starts_with(kHeaderName) && !version.empty() &&
            version.find_first_not_of("0123456789") == std::string_view::npos) {
            return "unsupported format version " + snippet(version);
        }
        return "wrong header (not a settings file): \"" + snippet(header) + "\"";
    }
    if (text.back() != '\n') return "truncated: the last line is incomplete and there is no end line";
    std::size_t trailerStart = text.rfind('\n', text.size() - 2) + 1;
    if (trailerStart <= headerEnd) return "truncated: no end line after the header";
    std::string_view trailer = text.substr(trailerStart, text.size() - 1 - trailerStart);
    if (!trailer.starts_with(kTrailerStart)) {
        return "truncated or garbled: the last line is \"" + snippet(trailer) + "\", not the end line";
    }
    std::string_view rest = trailer.substr(kTrailerStart.size());
    std::size_t space = rest.find(' ');
    std::size_t count = 0;
    uint32_t storedCrc = 0;
    if (space == std::string_view::npos || parseInt(rest.substr(0, space), count) != std::errc() ||
        rest.size() - space - 1 != 8 || rest.substr(space + 1).find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return "malformed end line \"" + snippet(trailer) + "\"";
    }
    std::from_chars(rest.data() + space + 1, rest.data() + rest.size(), storedCrc, 16);
    std::string_view content = text.substr(0, trailerStart);
    uint32_t actualCrc = crc32(content);
    if (actualCrc != storedCrc) {
        return "bad checksum: the end line says " + hex8(storedCrc) + ", the content gives " + hex8(actualCrc);
    }

    std::map<std::string, int32_t, std::less<>> values;
    std::size_t entries = 0;
    std::string_view previousKey;
    int lineNumber = 1;
    for (std::size_t pos = headerEnd + 1; pos < trailerStart;) {
        ++lineNumber;
        std::size_t lineEnd = text.find('\n', pos);
        std::string_view line = text.substr(pos, lineEnd - pos);
        pos = lineEnd + 1;
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::size_t separator = line.find(' ');
        if (separator == std::string_view::npos) return where + "no value after the key: \"" + snippet(line) + "\"";
        std::string_view key = line.substr(0, separator);
        std::string_view valueText = line.substr(separator + 1);
        if (!SettingsStore::isValidKey(key)) return where + "invalid key \"" + printableKey(key) + "\"";
        int32_t value = 0;
        std::errc parsed = parseInt(valueText, value);
        if (parsed == std::errc::result_out_of_range) {
            return where + "value out of 32-bit range: \"" + snippet(valueText) + "\"";
        }
        if (parsed != std::errc()) return where + "value is not a number: \"" + snippet(valueText) + "\"";
        if (entries > 0 && key <= previousKey) return where + "key \"" + printableKey(key) + "\" is out of order or repeated";
        values.emplace(std::string(key), value);
        previousKey = key;
        ++entries;
    }
    if (entries != count) {
        return "the end line counts " + std::to_string(count) + " entries but the file holds " + std::to_string(entries);
    }
    out.swap(values);
    return std::nullopt;
}

std::string serialize(const std::map<std::string, int32_t, std::less<>>& values) {
    std::string text;
    text.reserve(32 + values.size() * 32);
    text += kHeader;
    text += '\n';
    char number[16];
    for (const auto& [key, value] : values) {
        text += key;
        text += ' ';
        auto [end, error] = std::to_chars(number, number + sizeof number, value);
        text.append(number, end);
        text += '\n';
    }
    uint32_t crc = crc32(text);
    text += kTrailerStart;
    text += std::to_string(values.size());
    text += ' ';
    text += hex8(crc);
    text += '\n';
    return text;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int closeFile(int fd) {
    // On Linux the descriptor is released even when close() reports EINTR; never retry.
    return ::close(fd);
}

bool syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    do result = ::fsync(fd); while (result != 0 && errno == EINTR);
    int error = errno;
    closeFile(fd);
    errno = error;
    return result == 0;
}

bool linkUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

}  // namespace

SettingsStore::~SettingsStore() {
    if (open_ && dirty_) commit();
}

bool SettingsStore::isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key) {
        if (c <= 0x20 || c >= 0x7F) return false;  // also rejects bytes >= 0x80 (char may be signed)
    }
    return true;
}

void SettingsStore::open(const std::string& directory) {
    if (open_ && dirty_) {
        commit();
    } else if (!open_ && dirty_) {
        log::writef("settings: %zu value(s) set before the store was opened are replaced by the file's",
                    values_.size());
    }
    values_.clear();
    dirty_ = false;
    unsynced_ = false;
    writeBlocked_ = false;
    linkWorks_ = true;
    reportedFailures_.clear();
    directory_ = directory;
    path_ = directory;
    if (!path_.empty() && path_.back() != '/') path_ += '/';
    path_ += kFileName;
    open_ = true;

    // A write cut short by a crash may leave torqal.settings.tmp behind; it is never read, only
    // overwritten by the next write. The settings file itself is whole.
    LoadResult main = loadFile(path_, "settings file");
    if (main == LoadResult::Loaded) {
        log::writef("settings: loaded %zu value(s) from %s", values_.size(), path_.c_str());
        return;
    }
    std::string backup = path_ + ".bak";
    LoadResult fallback = loadFile(backup, "backup");
    if (fallback == LoadResult::Loaded) {
        log::writef("settings: %s %s; using the last good copy %s (%zu value(s))", path_.c_str(),
                    main == LoadResult::Missing ? "is missing" : "was damaged", backup.c_str(), values_.size());
        dirty_ = true;  // put the main file back at the next commit
    } else if (main == LoadResult::Missing && fallback == LoadResult::Missing) {
        log::writef("settings: no settings file in %s; starting empty (first run)", directory.c_str());
    } else {
        log::writef("settings: no good copy of the settings in %s; starting empty (damaged copies were kept)",
                    directory.c_str());
    }
}

SettingsStore::LoadResult SettingsStore::loadFile(const std::string& path, const char* role) {
    std::string problem;
    std::string text;
    // O_NONBLOCK: a pipe in the file's place must not hang the game; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return LoadResult::Missing;
        if (errno == EMFILE || errno == ENFILE || errno == ENOMEM) {
            // The file may well be fine: leave it where it is, and write nothing over it.
            writeBlocked_ = true;
            log::writef("settings: %s %s cannot be opened now (%s); settings will not be written this session "
                        "so that it is not overwritten", role, path.c_str(), std::strerror(errno));
            return LoadResult::Damaged;
        }
        problem = std::string("cannot be opened: ") + std::strerror(errno);
    } else {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            problem = std::string("cannot be examined: ") + std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            problem = "is not a regular file";
        } else if (info.st_size > kMaxFileSize) {
            problem = "is too large (" + std::to_string(info.st_size) + " bytes) to be a settings file";
        } else {
            text.resize(static_cast<std::size_t>(info.st_size));
            std::size_t got = 0;
            while (true) {
                if (got == text.size()) text.resize(text.size() + 4096);  // the file may have grown
                ssize_t n = ::read(fd, text.data() + got, text.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    problem = std::string("cannot be read: ") + std::strerror(errno);
                    break;
                }
                if (n == 0) break;
                got += static_cast<std::size_t>(n);
                if (got > static_cast<std::size_t>(kMaxFileSize)) {
                    problem = "is too large to be a settings file";
                    break;
                }
            }
            text.resize(got);
        }
        closeFile(fd);
    }
    if (problem.empty()) {
        std::optional<std::string> error = parse(text, values_);
        if (!error) return LoadResult::Loaded;
        problem = "is damaged (" + *error + ")";
    }

    std::string movedTo;
    if (moveAside(path, movedTo)) {
        log::writef("settings: %s %s %s; moved it to %s", role, path.c_str(), problem.c_str(), movedTo.c_str());
    } else {
        int error = errno;
        writeBlocked_ = true;
        log::writef("settings: %s %s %s and could not be moved aside (%s); settings will not be written "
                    "this session so that it is not overwritten",
                    role, path.c_str(), problem.c_str(), std::strerror(error));
    }
    return LoadResult::Damaged;
}

bool SettingsStore::moveAside(const std::string& path, std::string& movedTo) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::string target = path_ + ".damaged-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            // link() never replaces an existing file, so an earlier damaged copy is safe.
            if (::unlink(path.c_str()) != 0) {
                int error = errno;
                ::unlink(target.c_str());
                errno = error;
                return false;
            }
            movedTo = target;
            return true;
        }
        if (errno == EEXIST) continue;
        if (!linkUnsupported(errno)) return false;
        // No hard links here (or a directory in the way): check the name is free, then rename.
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) return false;
        movedTo = target;
        return true;
    }
    errno = EEXIST;
    return false;
}

int SettingsStore::getInt(std::string_view key) const {
    if (!isValidKey(key)) {
        log::writef("settings: read of invalid key \"%s\" gives 0 (keys are printable ASCII without spaces, "
                    "1 to %zu characters)", printableKey(key).c_str(), kMaxKeyLength);
        return 0;
    }
    auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second;
}

void SettingsStore::setInt(std::string_view key, int value) {
    if (!isValidKey(key)) {
        log::writef("settings: rejected invalid key \"%s\" (keys are printable ASCII without spaces, "
                    "1 to %zu characters); value %d not stored", printableKey(key).c_str(), kMaxKeyLength, value);
        return;
    }
    auto found = values_.find(key);
    if (value == 0) {
        // 0 is what a key never written reads as, so it is simply not kept.
        if (found == values_.end()) return;
        values_.erase(found);
    } else if (found == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (found->second == value) {
        return;
    } else {
        found->second = value;
    }
    dirty_ = true;
}

bool SettingsStore::commit() {
    if (!dirty_) return true;
    if (!open_) return false;
    if (writeBlocked_) {
        reportFailure("blocked", 0);
        return false;
    }
    if (!writeFile(false)) return false;
    dirty_ = false;
    unsynced_ = true;
    return true;
}

bool SettingsStore::flush() {
    if (!open_) return !dirty_;
    if (dirty_) {
        if (writeBlocked_) {
            reportFailure("blocked", 0);
            return false;
        }
        if (!writeFile(true)) return false;
        dirty_ = false;
        unsynced_ = false;
        return true;
    }
    if (!unsynced_) return true;
    if (!syncPath(path_, O_RDONLY)) {
        reportFailure("sync " + path_, errno);
        return false;
    }
    if (!syncPath(directory_.empty() ? "." : directory_, O_RDONLY | O_DIRECTORY)) {
        reportFailure("sync folder " + directory_, errno);
        return false;
    }
    unsynced_ = false;
    return true;
}

// Files in the folder: the settings, the backup (the previous complete settings), and a spare whose
// storage the next write reuses. Rewriting a file's blocks in place costs a fraction of freeing one
// file and allocating another on every tick, and nothing is ever removed in the steady state:
//   spare -> tmp, write tmp, backup -> spare, link settings as backup, tmp -> settings.
// The settings file itself is only ever replaced by rename, so it is always complete.
bool SettingsStore::writeFile(bool sync) {
    const std::string text = serialize(values_);
    const std::string temp = path_ + ".tmp";
    const std::string spare = path_ + ".spare";
    const std::string backup = path_ + ".bak";

    ::rename(spare.c_str(), temp.c_str());  // none yet (ENOENT) is fine: tmp is then created
    std::string written = temp;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == ELOOP || errno == EISDIR)) {
        // A link or a folder in the way: never write through it; use a fresh, unique name.
        written = path_ + ".tmp-XXXXXX";
        fd = ::mkstemp(written.data());
    }
    if (fd < 0) {
        reportFailure("create " + written, errno);
        return false;
    }
    const char* step = "write ";
    bool ok = writeAll(fd, text);
    if (ok) {
        step = "cut to size ";
        ok = ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    }
    if (ok && sync) {
        step = "sync ";
        int result;
        do result = ::fsync(fd); while (result != 0 && errno == EINTR);
        ok = result == 0;
    }
    int error = errno;
    if (closeFile(fd) != 0 && ok) {
        ok = false;
        error = errno;
        step = "close ";
    }
    if (!ok) {
        ::unlink(written.c_str());  // free the space a partial file takes
        reportFailure(step + written, error);
        return false;
    }

    // The current complete file becomes the backup. With hard links the settings file never goes
    // missing; without them a crash between the two renames leaves only the backup, which open() uses.
    bool backupFailed = false;
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0) {
        if (::rename(backup.c_str(), spare.c_str()) != 0 && errno != ENOENT) ::unlink(backup.c_str());
        bool kept = false;
        if (linkWorks_) {
            if (::link(path_.c_str(), backup.c_str()) == 0) {
                kept = true;
            } else if (linkUnsupported(errno)) {
                linkWorks_ = false;
                log::writef("settings: no hard links in %s; keeping the backup by renaming instead",
                            directory_.c_str());
            } else {
                reportFailure("keep backup " + backup, errno);
                backupFailed = true;
            }
        }
        if (!linkWorks_ && !kept && ::rename(path_.c_str(), backup.c_str()) != 0) {
            reportFailure("keep backup " + backup, errno);
            backupFailed = true;
        }
    }
    if (::rename(written.c_str(), path_.c_str()) != 0) {
        error = errno;
        ::unlink(written.c_str());
        reportFailure("replace " + path_, error);
        return false;
    }
    if (sync && !syncPath(directory_.empty() ? "." : directory_, O_RDONLY | O_DIRECTORY)) {
        reportFailure("sync folder " + directory_, errno);
        return false;
    }
    if (!backupFailed && !reportedFailures_.empty()) {
        log::writef("settings: saved %s again after earlier failures", path_.c_str());
        reportedFailures_.clear();
    }
    return true;
}

void SettingsStore::reportFailure(const std::string& kind, int error) {
    std::string key = kind + ":" + std::to_string(error);
    if (!reportedFailures_.insert(key).second) return;
    if (kind == "blocked") {
        log::writef("settings: not saving to %s, a damaged file there could not be moved aside; "
                    "changes stay in memory only", path_.c_str());
        return;
    }
    log::writef("settings: could not %s: %s; values kept in memory, retrying at each commit", kind.c_str(),
                std::strerror(error));
}

bool SettingsStore::hasUnsavedChanges() const { return dirty_; }
bool SettingsStore::isOpen() const { return open_; }
const std::string& SettingsStore::filePath() const { return path_; }

SettingsStore& settings() {
    // Deliberately never destroyed: no file is written during static destruction.
    static SettingsStore* store = new SettingsStore();
    return *store;
}

}  // namespace engine
