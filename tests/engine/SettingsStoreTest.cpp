#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::SettingsStore;
namespace fs = std::filesystem;

// Independent CRC-32 (bit by bit) so that the store's table-driven one is checked, not copied.
uint32_t referenceCrc32(std::string_view data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// A file whose end line carries a correct checksum of content (header and entries) and the given count.
std::string sealed(const std::string& content, int count) {
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "end %d %08x\n", count, referenceCrc32(content));
    return content + trailer;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

int countContaining(const std::vector<std::string>& lines, std::string_view part) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torqal-settings-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
        dir = pattern;
        file = dir + "/torqal.settings";
        backup = file + ".bak";
        engine::log::setCapture(true);
    }

    void TearDown() override {
        engine::log::setCapture(false);
        ::chmod(dir.c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Leaves the backup holding {alpha 1, beta 2} and the main file {alpha 10, beta -20, gamma 30}.
    std::string saveTwoStates() {
        SettingsStore store;
        store.open(dir);
        store.setInt("alpha", 1);
        store.setInt("beta", 2);
        EXPECT_TRUE(store.commit());
        store.setInt("alpha", 10);
        store.setInt("beta", -20);
        store.setInt("gamma", 30);
        EXPECT_TRUE(store.commit());
        engine::log::takeCaptured();
        return readText(file);
    }

    std::string dir, file, backup;
};

TEST(SettingsReferenceCrc, MatchesTheStandardCheckValue) {
    // Guards the test's own helper, on which the exact-file checks below rely.
    EXPECT_EQ(referenceCrc32("123456789"), 0xCBF43926u);
}

TEST_F(SettingsStoreTest, ValuesSurviveARestartInASortedReadableFile) {
    {
        SettingsStore store;
        store.open(dir);
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.filePath(), file);
        store.setInt("zeta.last", 7);
        store.setInt("best_score[3]", INT32_MAX);
        store.setInt("debt", INT32_MIN);
        store.setInt("a~!", -1);
        ASSERT_TRUE(store.commit());
        EXPECT_EQ(readText(file), sealed("torqal-settings 1\n"
                                         "a~! -1\n"
                                         "best_score[3] 2147483647\n"
                                         "debt -2147483648\n"
                                         "zeta.last 7\n",
                                         4));
        store.setInt("unsaved.at.exit", 5);  // the destructor commits this
    }
    SettingsStore again;
    again.open(dir);
    EXPECT_EQ(again.getInt("zeta.last"), 7);
    EXPECT_EQ(again.getInt("best_score[3]"), INT32_MAX);
    EXPECT_EQ(again.getInt("debt"), INT32_MIN);
    EXPECT_EQ(again.getInt("a~!"), -1);
    EXPECT_EQ(again.getInt("unsaved.at.exit"), 5);
    EXPECT_EQ(again.getInt("never.written"), 0);
    EXPECT_FALSE(again.hasUnsavedChanges());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "loaded 5 value(s)"), 1);
}

TEST_F(SettingsStoreTest, FirstRunStartsEmptyAndWritesNothingUntilAChange) {
    SettingsStore store;
    store.open(dir);
    EXPECT_EQ(store.getInt("level.unlocked"), 0);
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "first run"), 1);
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(exists(file));
    store.setInt("level.unlocked", 0);  // the value it already reads as
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(exists(file));
}

TEST_F(SettingsStoreTest, CommitWritesOnlyWhenAValueChanged) {
    SettingsStore store;
    store.open(dir);
    store.setInt("coins", 3);
    EXPECT_TRUE(store.hasUnsavedChanges());

    SettingsStore other;  // a change is not in the file before the commit
    other.open(dir);
    EXPECT_EQ(other.getInt("coins"), 0);

    ASSERT_TRUE(store.commit());
    EXPECT_FALSE(store.hasUnsavedChanges());
    // Every write makes a new file and renames it in, so the inode tells whether a commit wrote.
    const ino_t first = inodeOf(file);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(inodeOf(file), first);
    store.setInt("coins", 3);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(inodeOf(file), first);
    store.setInt("gems", 0);
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(inodeOf(file), first);

    store.setInt("coins", 4);
    ASSERT_TRUE(store.commit());
    EXPECT_NE(inodeOf(file), first);
    EXPECT_EQ(inodeOf(backup), first) << "the previous file is kept as the backup";
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("coins"), 4);
}

TEST_F(SettingsStoreTest, ResettingAKeyToZeroRemovesItFromTheFile) {
    SettingsStore store;
    store.open(dir);
    store.setInt("keep", 1);
    store.setInt("drop", 9);
    ASSERT_TRUE(store.commit());
    store.setInt("drop", 0);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.commit());
    EXPECT_EQ(readText(file), sealed("torqal-settings 1\nkeep 1\n", 1));
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("drop"), 0);
    EXPECT_EQ(reread.getInt("keep"), 1);
}

TEST_F(SettingsStoreTest, KeysThatCouldBreakTheFileAreRejectedAndLogged) {
    const std::vector<std::string> badKeys = {
        "", "two words", "tab\there", "new\nline", "cr\r", std::string("nul\0byte", 8), "del\x7f",
        "caf\xc3\xa9", std::string(SettingsStore::kMaxKeyLength + 1, 'k'),
    };
    SettingsStore store;
    store.open(dir);
    store.setInt("good", 1);
    ASSERT_TRUE(store.commit());
    engine::log::takeCaptured();
    for (const std::string& key : badKeys) {
        SCOPED_TRACE(::testing::PrintToString(key));
        EXPECT_FALSE(SettingsStore::isValidKey(key));
        store.setInt(key, 42);
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(store.getInt(key), 0);
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "rejected invalid key"), 1) << joined(lines);
        EXPECT_EQ(countContaining(lines, "invalid key"), 2) << joined(lines);
    }
    EXPECT_EQ(readText(file), sealed("torqal-settings 1\ngood 1\n", 1));

    const std::vector<std::string> goodKeys = {"!", "~", "a=b", "#comment-like", "end",
                                               std::string(SettingsStore::kMaxKeyLength, 'k')};
    for (const std::string& key : goodKeys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(SettingsStore::isValidKey(key));
        store.setInt(key, 5);
    }
    ASSERT_TRUE(store.commit());
    SettingsStore reread;
    reread.open(dir);
    for (const std::string& key : goodKeys) EXPECT_EQ(reread.getInt(key), 5) << key;
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "damaged"), 0);
}

// --- Damaged files ------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<std::string(const std::string& good)> damage;
    const char* reason;  // part of the log line that says what was wrong
};
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

const std::string kHead = "torqal-settings 1\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const DamageCase kDamageCases[] = {
    {"EmptyFile", [](const std::string&) { return std::string(); }, "empty file"},
    {"CutInsideTheHeader", [](const std::string&) { return std::string("torqal-sett"); }, "truncated"},
    {"CutInsideALine", [](const std::string& good) { return good.substr(0, good.find("beta") + 6); }, "truncated"},
    {"CutBeforeTheEndLine", [](const std::string& good) { return good.substr(0, good.find("end ")); }, "truncated"},
    {"CutInsideTheEndLine", [](const std::string& good) { return good.substr(0, good.size() - 4); }, "truncated"},
    {"ValueChanged", [](const std::string& good) { return replaced(good, "alpha 10", "alpha 11"); }, "bad checksum"},
    {"ChecksumChanged", [](const std::string& good) {
         std::string text = good;
         char& digit = text[text.size() - 2];
         digit = digit == '0' ? '1' : '0';
         return text;
     }, "bad checksum"},
    {"BinaryGarbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, "wrong header"},
    {"OtherTextFormat", [](const std::string&) { return std::string("[settings]\nalpha=10\n"); }, "wrong header"},
    {"WindowsLineEnds", [](const std::string& good) {
         std::string text;
         for (char c : good) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return text;
     }, "wrong header"},
    {"NewerFormatVersion", [](const std::string&) { return sealed("torqal-settings 2\nalpha 10\n", 1); }, "version"},
    {"ValueNotANumber", [](const std::string&) { return sealed(kHead + "alpha ten\n", 1); }, "line 2: value is not a number"},
    {"ValueWithPlusSign", [](const std::string&) { return sealed(kHead + "alpha 1\nbeta +2\n", 2); }, "line 3: value is not a number"},
    {"ValueAbove32Bits", [](const std::string&) { return sealed(kHead + "alpha 2147483648\n", 1); }, "out of 32-bit range"},
    {"ValueBelow32Bits", [](const std::string&) { return sealed(kHead + "alpha -2147483649\n", 1); }, "out of 32-bit range"},
    {"KeyWithoutValue", [](const std::string&) { return sealed(kHead + "alpha\n", 1); }, "no value"},
    {"KeyWithControlByte", [](const std::string&) { return sealed(kHead + "al\x01pha 1\n", 1); }, "invalid key"},
    {"RepeatedKey", [](const std::string&) { return sealed(kHead + "alpha 1\nalpha 2\n", 2); }, "repeated"},
    {"KeysOutOfOrder", [](const std::string&) { return sealed(kHead + "beta 1\nalpha 2\n", 2); }, "out of order"},
    {"WrongEntryCount", [](const std::string&) { return sealed(kHead + "alpha 1\n", 2); }, "counts 2 entries"},
    {"MalformedEndLine", [](const std::string& good) { return good.substr(0, good.find("end ")) + "end three zz\n"; }, "malformed end line"},
    {"LinesAfterTheEndLine", [](const std::string& good) { return good + "alpha 99\n"; }, "not the end line"},
    {"BytesAfterTheEndLine", [](const std::string& good) { return good + "x"; }, "incomplete"},
};

class SettingsDamageTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsDamageTest, IsMovedAsideLoggedAndTheLastGoodCopyIsUsed) {
    const std::string good = saveTwoStates();
    const std::string damaged = GetParam().damage(good);
    ASSERT_NE(damaged, good);
    writeText(file, damaged);

    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, GetParam().reason), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "moved it to " + file + ".damaged-1"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "using the last good copy " + backup), 1) << joined(lines);
    EXPECT_EQ(readText(file + ".damaged-1"), damaged) << "the damaged file is kept byte for byte";
    EXPECT_FALSE(exists(file));

    // The backup's values, not an empty store, and they are written back as the main file.
    EXPECT_EQ(store.getInt("alpha"), 1);
    EXPECT_EQ(store.getInt("beta"), 2);
    EXPECT_EQ(store.getInt("gamma"), 0);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.commit());
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("alpha"), 1);
    EXPECT_EQ(reread.getInt("beta"), 2);
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "loaded 2 value(s)"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(SettingsStoreTest, UnreadableMainFileIsMovedAsideAndTheBackupUsed) {
    // Things in the file's place that cannot be read as a file, even by root (for whom permissions
    // do not count). A pipe must not hang the store waiting for a writer.
    struct Unreadable {
        const char* name;
        std::function<void(const std::string& path)> place;
        mode_t type;
    };
    const Unreadable cases[] = {
        {"folder", [](const std::string& path) {
             ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
             writeText(path + "/inside", "kept");
         }, S_IFDIR},
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, S_IFIFO},
    };
    int round = 0;
    for (const Unreadable& unreadable : cases) {
        SCOPED_TRACE(unreadable.name);
        saveTwoStates();
        ASSERT_EQ(::unlink(file.c_str()), 0);
        unreadable.place(file);

        SettingsStore store;
        store.open(dir);
        const std::string aside = file + ".damaged-" + std::to_string(++round);
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "is not a regular file; moved it to " + aside), 1) << joined(lines);
        struct stat info {};
        ASSERT_EQ(::lstat(aside.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, unreadable.type);
        EXPECT_EQ(store.getInt("alpha"), 1);
        ASSERT_TRUE(store.commit());
        EXPECT_EQ(readText(file), readText(backup));
    }
    EXPECT_EQ(readText(file + ".damaged-1/inside"), "kept");
}

TEST_F(SettingsStoreTest, DamageWithoutABackupStartsEmptyButKeepsTheDamagedFile) {
    writeText(file, "torqal-settings 1\nalpha 10\n");
    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "moved it to " + file + ".damaged-1"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "no good copy"), 1) << joined(lines);
    EXPECT_EQ(store.getInt("alpha"), 0);
    store.setInt("alpha", 3);
    ASSERT_TRUE(store.commit());
    EXPECT_EQ(readText(file + ".damaged-1"), "torqal-settings 1\nalpha 10\n");
}

TEST_F(SettingsStoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
    saveTwoStates();
    writeText(file + ".damaged-1", "first");
    writeText(file + ".damaged-2", "second");
    writeText(file, "garbage one");
    writeText(backup, "garbage two");

    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(readText(file + ".damaged-1"), "first");
    EXPECT_EQ(readText(file + ".damaged-2"), "second");
    EXPECT_EQ(readText(file + ".damaged-3"), "garbage one");
    EXPECT_EQ(readText(file + ".damaged-4"), "garbage two");
    EXPECT_EQ(countContaining(lines, "backup " + backup + " is damaged"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "no good copy"), 1) << joined(lines);
    EXPECT_EQ(store.getInt("alpha"), 0);
}

TEST_F(SettingsStoreTest, DamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    saveTwoStates();
    for (int n = 1; n <= 1000; ++n) writeText(file + ".damaged-" + std::to_string(n), "taken");
    writeText(file, "garbage");

    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "could not be moved aside"), 1) << joined(lines);
    EXPECT_EQ(store.getInt("alpha"), 1) << "the backup is still used";
    store.setInt("alpha", 5);
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("alpha"), 5);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(readText(file), "garbage");
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "not saving"), 1);
}

// --- Crashes between and during writes ------------------------------------------------------

TEST_F(SettingsStoreTest, MissingMainFileIsRestoredFromTheBackup) {
    saveTwoStates();
    // What a crash between "old file to backup" and "new file in" leaves behind (without hard links).
    ASSERT_EQ(::rename(file.c_str(), (file + ".tmp").c_str()), 0);

    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "is missing; using the last good copy"), 1) << joined(lines);
    EXPECT_EQ(store.getInt("alpha"), 1) << "the unfinished write is not read";
    EXPECT_EQ(store.getInt("beta"), 2);
    EXPECT_EQ(store.getInt("gamma"), 0);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(exists(file + ".tmp"));
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("beta"), 2);
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "loaded 2 value(s) from " + file), 1);
}

TEST_F(SettingsStoreTest, OddFilesAtTheWorkingNamesAreNeverWrittenThrough) {
    const std::string victim = dir + "/victim";
    struct Obstacle {
        const char* name;
        std::function<void(const std::string& path)> place;
    };
    const Obstacle obstacles[] = {
        {"link to another file", [&](const std::string& path) { ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0); }},
        {"folder", [&](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
    };
    int value = 0;
    for (const std::string suffix : {".tmp", ".spare"}) {
        for (const Obstacle& obstacle : obstacles) {
            SCOPED_TRACE(suffix + " is a " + obstacle.name);
            saveTwoStates();
            writeText(victim, "not yours");
            fs::remove_all(file + ".tmp");
            fs::remove_all(file + ".spare");
            obstacle.place(file + suffix);

            SettingsStore store;
            store.open(dir);
            store.setInt("alpha", ++value);
            EXPECT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
            store.setInt("alpha", ++value);
            EXPECT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
            EXPECT_EQ(readText(victim), "not yours");
            SettingsStore reread;
            reread.open(dir);
            EXPECT_EQ(reread.getInt("alpha"), value);
            EXPECT_EQ(reread.getInt("gamma"), 30);
        }
    }
}

TEST_F(SettingsStoreTest, KilledWhileSavingLosesAtMostItsLastTick) {
    // The child publishes the tick of its last successful commit here.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* lastCommitted = new (shared) std::atomic<int>(0);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(3000, 30000);

    int previous = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::log::setCapture(false);
            SettingsStore store;
            store.open(dir);
            int tick = store.getInt("tick");
            if (store.getInt("tick.copy") != tick) ::_exit(3);
            for (;;) {
                ++tick;
                store.setInt("tick", tick);
                store.setInt("tick.copy", tick);
                store.setInt("slot." + std::to_string(tick % 40), tick);  // a file of the game's real size
                if (!store.commit()) ::_exit(4);
                lastCommitted->store(tick);
            }
        }
        struct Reaper {  // no child outlives a failed assertion
            pid_t pid;
            ~Reaper() {
                if (pid > 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
            }
        } reaper{child};
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        reaper.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child stopped by itself, status " << status;

        SettingsStore check;
        check.open(dir);
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "damaged"), 0) << joined(lines);
        EXPECT_EQ(countContaining(lines, "no good copy"), 0) << joined(lines);
        const int tick = check.getInt("tick");
        EXPECT_EQ(check.getInt("tick.copy"), tick);
        const int last = lastCommitted->load();
        EXPECT_TRUE(tick == last || tick == last + 1) << "file holds tick " << tick << ", last commit was " << last;
        EXPECT_GE(tick, previous);
        previous = tick;
    }
    EXPECT_GT(previous, 100) << "the child hardly ran; the kills did not land during saving";
    EXPECT_FALSE(exists(file + ".damaged-1"));
    ::munmap(shared, sizeof(std::atomic<int>));
}

// --- Failing writes -------------------------------------------------------------------------

struct WriteFailure {
    const char* name;
    std::function<bool(const std::string& dir)> breakIt;  // false: cannot be arranged here (skip)
    std::function<void(const std::string& dir)> repair;
    const char* reason;
};
void PrintTo(const WriteFailure& failure, std::ostream* out) { *out << failure.name; }

const WriteFailure kWriteFailures[] = {
    {"FolderIsAFile",
     [](const std::string& dir) {
         fs::remove_all(dir);
         std::ofstream(dir) << "not a folder";
         return true;
     },
     [](const std::string& dir) {
         fs::remove(dir);
         fs::create_directory(dir);
     },
     "Not a directory"},
    {"ReadOnlyFolder",
     [](const std::string& dir) {
         ::chmod(dir.c_str(), 0500);
         std::string probe = dir + "/probe";
         int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
         if (fd < 0) return true;
         ::close(fd);  // running as root: permissions do not stop writes
         ::unlink(probe.c_str());
         ::chmod(dir.c_str(), 0700);
         return false;
     },
     [](const std::string& dir) { ::chmod(dir.c_str(), 0700); },
     "Permission denied"},
};

class SettingsWriteFailureTest : public SettingsStoreTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SettingsWriteFailureTest, KeepsValuesInMemoryLogsOnceAndRetries) {
    SettingsStore store;
    store.open(dir);
    engine::log::takeCaptured();
    if (!GetParam().breakIt(dir)) GTEST_SKIP() << "cannot make the folder unwritable for this user";

    store.setInt("coins", 12);
    EXPECT_FALSE(store.commit());
    store.setInt("coins", 13);
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("coins"), 13);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "could not"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, GetParam().reason), 1) << joined(lines);

    GetParam().repair(dir);
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "saved " + file + " again"), 1);
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("coins"), 13);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsWriteFailureTest, ::testing::ValuesIn(kWriteFailures),
                         [](const ::testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

TEST_F(SettingsStoreTest, WriteCutShortByAFullDiskKeepsTheOldFile) {
    SettingsStore store;
    store.open(dir);
    store.setInt("coins", 1);
    ASSERT_TRUE(store.commit());
    const std::string before = readText(file);
    for (int i = 0; i < 40; ++i) store.setInt("slot." + std::to_string(i), 1000000 + i);
    engine::log::takeCaptured();

    // A file size limit makes write() fail part way, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool first = store.commit();
    const bool second = store.commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "could not write " + file + ".tmp: File too large"), 1) << joined(lines);
    EXPECT_EQ(readText(file), before);
    EXPECT_FALSE(exists(file + ".tmp")) << "the partial file is removed";
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.commit());
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("slot.39"), 1000039);
}

}  // namespace
