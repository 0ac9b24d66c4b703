#include "engine/runtime/Recorder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/scene/Director.h"

namespace engine::recorder {
namespace {

struct State {
    std::FILE* out = nullptr;
    int64_t framesWritten = 0;  // director frame count at the last line
};

State& st() {
    static State s;
    return s;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    return static_cast<bool>(out.flush());
}

// Every regular file at the top of the data folder, so the copy holds the saved progress
// whatever files the store keeps it in. A missing folder is an empty copy (a first run).
bool copyFolder(const std::string& from, const std::string& to, const std::string& skip, std::string& error) {
    if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create " + to + ": " + std::strerror(errno);
        return false;
    }
    DIR* dir = from.empty() ? nullptr : ::opendir(from.c_str());
    if (!dir) return true;
    bool ok = true;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string path = from + "/" + name;
        struct stat info{};
        if (name == "." || name == ".." || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (path == skip) continue;
        if (!copyFile(path, to + "/" + name)) {
            error = "cannot copy " + path + " to " + to;
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

std::string clockText(int64_t micros) {
    const bool negative = micros < 0;
    const uint64_t m = negative ? uint64_t(0) - static_cast<uint64_t>(micros) : static_cast<uint64_t>(micros);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%06" PRIu64, negative ? "-" : "", m / 1000000, m % 1000000);
    return buf;
}

void writeFrames() {
    State& s = st();
    const int64_t now = director::frameCount();
    if (now > s.framesWritten) std::fprintf(s.out, "frames %" PRId64 "\n", now - s.framesWritten);
    s.framesWritten = now;
}

}  // namespace

std::string copyFolderFor(const std::string& file) { return file + ".data"; }

std::string shellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

bool start(const std::string& file, const std::string& dataDir, int64_t clockMicros, const std::string& program,
           std::string& error) {
    State& s = st();
    finish();
    // The script's own name must be a file a line can hold.
    if (file.find('\n') != std::string::npos || file.find('\r') != std::string::npos) {
        error = "the record file name holds a line break";
        return false;
    }
    const std::string copy = copyFolderFor(file);
    if (!copyFolder(dataDir, copy, file, error)) return false;
    s.out = std::fopen(file.c_str(), "w");
    if (!s.out) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(s.out, "# replay: %s --headless --script %s --data-dir %s --clock %s\n", program.c_str(),
                 shellQuote(file).c_str(), shellQuote(copy).c_str(), clockText(clockMicros).c_str());
    std::fprintf(s.out, "# (replaying changes the copy in %s: copy it first to replay more than once)\n",
                 shellQuote(copy).c_str());
    s.framesWritten = director::frameCount();
    return true;
}

bool active() { return st().out != nullptr; }

void note(const std::string& line) {
    State& s = st();
    if (!s.out || line.empty()) return;
    writeFrames();
    std::fprintf(s.out, "%s\n", line.c_str());
    std::fflush(s.out);  // a crash right after keeps the input that led to it
}

void noteClock(int64_t micros) { note("clock " + clockText(micros)); }

void finish() {
    State& s = st();
    if (!s.out) return;
    writeFrames();
    std::fclose(s.out);
    s.out = nullptr;
}

}  // namespace engine::recorder
