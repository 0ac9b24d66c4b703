#include "engine/runtime/Recorder.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Utf8Path.h"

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

bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    return static_cast<bool>(out.flush());
}

// Every regular file at the top of the data folder, so the copy holds the saved progress
// whatever files the store keeps it in. A missing folder is an empty copy (a first run).
bool copyFolder(const std::string& from, const std::string& to, const std::string& skip, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    if (!fs::create_directory(paths::fsPath(to), failed) && failed && !fs::is_directory(paths::fsPath(to))) {
        error = "cannot create " + to + ": " + failed.message();
        return false;
    }
    if (from.empty()) return true;
    fs::directory_iterator it(paths::fsPath(from), failed), end;
    if (failed) return true;
    for (; it != end; it.increment(failed)) {
        const std::string name = paths::utf8Of(it->path().filename());
        const std::string path = from + "/" + name;
        std::error_code unreadable;
        if (!fs::is_regular_file(it->path(), unreadable)) continue;  // (it follows links, as stat does)
        if (path == skip) continue;
        if (!copyFile(it->path(), paths::fsPath(to + "/" + name))) {
            error = "cannot copy " + path + " to " + to;
            return false;
        }
    }
    return true;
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
    s.out = paths::openFile(file, "wb");  // (binary: lines end in \n on Windows too)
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
