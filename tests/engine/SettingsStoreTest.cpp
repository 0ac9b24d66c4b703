/*
 * Checks how integer settings are kept on disk by driving SettingsStore through its public calls
 * and comparing the bytes, file names, log lines and counters that result. Most tests follow one
 * path: open a folder, set values, commit, then open a second store on the same folder and read
 * the values back. The first save of a run writes a numbered snapshot and later saves append
 * records to its journal, so many expectations depend on the order of commits. Real-disk tests
 * share a temporary folder fixture, while timing and failure tests use a disk in memory. Log
 * capture must be on before messages are counted, and takeCaptured empties what was gathered.
 */
#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"
#include "engine/store/SettingsFormat.h"
#include "../crash/SimFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <tuple>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::SettingsStore;
using simfs::SimFileSystem;
namespace fs = std::filesystem;

// Independent CRC-32 (bit by bit) so that the store's table-driven one is checked, not copied.
uint32_t referenceCrc32(std::string_view data) {
    // The register starts with all bits set and is inverted at the end, as CRC-32 prescribes;
    // leaving out either step gives another checksum, and then none of the exact-file comparisons
    // would match.
    uint32_t crc = 0xFFFFFFFFu;
    // The bytes are read as unsigned char: a signed char above 0x7F would be sign-extended and
    // flip the upper 24 bits of the register in the XOR below.
    for (unsigned char byte : data) {
        crc ^= byte;
        // Lowest bit first: the register moves right by one, and the reflected polynomial is mixed
        // in when the bit shifted out was 1. Both uses of crc on the right see the value from
        // before the shift.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// A file whose end line carries a correct checksum of content (header and entries) and the given count.
std::string sealed(const std::string& content, int count) {
    // The longest line fits: "end " takes 4 bytes, a count up to 11, the space 1, the checksum 8,
    // the newline 1 and the final NUL 1, which makes 26 of the 32.
    char trailer[32];
    // The checksum covers the content only, not the end line itself. The count is the caller's
    // word and is not derived from the content, so a test can seal a file with a right checksum
    // and a wrong count.
    std::snprintf(trailer, sizeof trailer, "end %d %08x\n", count, referenceCrc32(content));
    return content + trailer;
}

// The first line of a valid snapshot. It is part of the checksummed content, so callers put it in
// front of their entries before they call sealed().
const std::string kHead = "torqal-settings 1\n";

// Gives the bytes unchanged, in binary mode. A file that is missing or cannot be opened reads as
// an empty string, so a comparison with expected text also fails when the file is not there.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole file. The assertion needs a function returning void, and when it fails it
// leaves only this helper: the calling test is marked as failed but goes on.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// Uses lstat, so a symbolic link counts as existing even when its target does not; stat would
// follow the link and report a dangling one as absent.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Turns captured log lines into one text for failure messages, so a wrong count shows what was
// really logged.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// A journal's records, without the zeros of the room it has not used yet.
std::string journalText(const std::string& path) {
    std::string text = readText(path);
    // Only the zeros at the end go; zeros between records stay, which the damage tests need. For
    // "abc" followed by four zeros the last other byte is at 2, so the erase starts at 3. A text
    // of nothing but zeros, or an empty one, gives npos, and npos + 1 wraps to 0, which clears it.
    text.erase(text.find_last_not_of('\0') + 1);
    return text;
}

// Names only, without the folder. Directory iteration has no fixed order, so they are sorted to be
// compared with a literal list; within one generation ".journal" comes before ".settings".
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts lines, not occurrences: a line holding the text twice adds 1. Tests compare the result
// with 1 to prove that a message was logged and also that it was not repeated.
int countContaining(const std::vector<std::string>& lines, std::string_view part) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

// The real file system behind a clock the test moves, recording which thread syncs the journal;
// without `mapping`, journals are written by appending.
class ThreadWatchingFileSystem final : public engine::store::FileSystem {
public:
    engine::store::FileSystem& real = engine::store::systemFileSystem();
    // Atomic because sync() may run on a thread of the store while the test reads the counters. A
    // sync counts as "here" when it runs on the thread that built this object.
    std::atomic<int> syncsElsewhere{0}, syncsHere{0};
    // An errno value for sync() to return, or 0 to let the real sync run. It is atomic since the
    // test changes it while another thread may be inside sync().
    std::atomic<int> failSyncsWith{0};
    // Stands still until a test adds to it, so a test can make a sync due at an exact moment
    // without waiting in real time.
    int64_t clockMicros = 0;
    bool mapping = true;
    // Taken when the object is constructed, so the object has to be made on the same thread that
    // later calls the store; otherwise the two sync counters would swap their meaning.
    const std::thread::id loop = std::this_thread::get_id();

    // The plain forwards below keep the real disk's behaviour and error codes; only map, sync,
    // steadyMicros and syncsInBackground differ. Calls the class does not override, such as sizeOf
    // and writeMapped, use the base class's own versions.
    int readFile(const std::string& p, std::size_t l, std::string& o) override { return real.readFile(p, l, o); }
    int listFolder(const std::string& f, std::vector<std::string>& n) override { return real.listFolder(f, n); }
    int createFile(const std::string& p, int& h) override { return real.createFile(p, h); }
    int openFile(const std::string& p, int& h) override { return real.openFile(p, h); }
    int append(int h, std::string_view d) override { return real.append(h, d); }
    int reserve(int h, std::size_t b) override { return real.reserve(h, b); }
    // A null pointer stands for a file that cannot be mapped. The full-disk test needs this,
    // because an appended record can be stopped half way by a size limit.
    char* map(int h, std::size_t b) override { return mapping ? real.map(h, b) : nullptr; }
    void unmap(char* d, std::size_t b) override { real.unmap(d, b); }
    int flushMapping(char* d, std::size_t b) override { return real.flushMapping(d, b); }
    int isAt(int h, const std::string& p) override { return real.isAt(h, p); }
    int makeFolder(const std::string& p) override { return real.makeFolder(p); }
    int removeFolder(const std::string& p) override { return real.removeFolder(p); }
    int lockFolder(const std::string& f, int& h) override { return real.lockFolder(f, h); }
    void unlockFolder(int h) override { real.unlockFolder(h); }
    // The call is counted before the delay and before a failure is returned, so syncs made to fail
    // are in the counters too.
    int sync(int h) override {
        (std::this_thread::get_id() == loop ? syncsHere : syncsElsewhere)++;
        // The delay makes it likely that a flush() called right after the hand-over finds the sync
        // still running and has to wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow disk
        // A failing sync does not reach the real disk at all. The value is loaded after the sleep,
        // so a change the test makes during the delay already counts for this call.
        if (int error = failSyncsWith.load()) return error;
        return real.sync(h);
    }
    int close(int h) override { return real.close(h); }
    int renameNew(const std::string& f, const std::string& t) override { return real.renameNew(f, t); }
    int remove(const std::string& p) override { return real.remove(p); }
    int syncFolder(const std::string& f) override { return real.syncFolder(f); }
    int64_t steadyMicros() override { return clockMicros; }
    // Allows the store to sync its journal on another thread; the syncsElsewhere counter would
    // stay at 0 without it.
    bool syncsInBackground() const override { return true; }
};

// Gives each test its own empty folder on the real disk with log capture on. The members file and
// backup are the names of the earlier single-file layout; snapshot() and journal() give the names
// of the numbered generations.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X characters, so this must be a
        // writable array and not a pointer to a literal, and dir can be taken from it only after
        // the call.
        char pattern[] = "/tmp/torqal-settings-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
        dir = pattern;
        file = dir + "/torqal.settings";
        backup = file + ".bak";
        // Without capture takeCaptured() would have nothing to return, and the tests that count
        // messages would fail.
        engine::log::setCapture(true);
    }

    // Write permission is given back to the folder before it is removed: a test of the read-only
    // folder that stops before its repair leaves mode 0500, under which an ordinary user cannot
    // delete the files inside.
    void TearDown() override {
        engine::log::setCapture(false);
        ::chmod(dir.c_str(), 0700);
        // The overload with an error code does not throw, so a folder that is already gone or
        // cannot be removed does not turn the clean-up into a test failure.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // A snapshot and the journal that continues it share one generation number: number 2 gives
    // torqal-2.settings and torqal-2.journal.
    std::string snapshot(int n) const { return dir + "/torqal-" + std::to_string(n) + ".settings"; }
    std::string journal(int n) const { return dir + "/torqal-" + std::to_string(n) + ".journal"; }

    // The earlier single-file layout, as an older game left it: the backup holds {alpha 1, beta 2}
    // and the settings file {alpha 10, beta -20, gamma 30}. Returns the settings file's text.
    std::string writeEarlierLayout() {
        // The two files differ in every key they share, and gamma is only in the newer one. A test
        // can therefore tell from alpha (1 or 10) and gamma (0 or 30) which of them was read.
        writeText(backup, sealed(kHead + "alpha 1\nbeta 2\n", 2));
        const std::string main = sealed(kHead + "alpha 10\nbeta -20\ngamma 30\n", 3);
        writeText(file, main);
        return main;
    }

    // Two runs of the game: generation 1 holds {alpha 1, beta 2}, generation 2 {alpha 10,
    // beta -20, gamma 30}. Returns the text of the newest snapshot.
    std::string saveTwoGenerations() {
        {
            // The block ends the first run by destroying its store. The number of a generation
            // grows per run here, because a run's first save makes a new snapshot instead of
            // adding to the old journal.
            SettingsStore store;
            store.open(dir);
            store.setInt("alpha", 1);
            store.setInt("beta", 2);
            EXPECT_TRUE(store.commit());
        }
        SettingsStore store;
        // This store loads generation 1 first, so its first commit writes generation 2 with the
        // changed values and leaves generation 1 as the older good copy.
        store.open(dir);
        store.setInt("alpha", 10);
        store.setInt("beta", -20);
        store.setInt("gamma", 30);
        EXPECT_TRUE(store.commit());
        // Drops the messages of both runs, so that a test calling this counts only what its own
        // store logs afterwards.
        engine::log::takeCaptured();
        return readText(snapshot(2));
    }

    // One set of paths for the whole test program: SetUp assigns all three again before each test
    // body, so a test works with its own folder and not with the one before.
    static inline     std::string dir, file, backup;
};

TEST(SettingsReferenceCrc, MatchesTheStandardCheckValue) {
    // Guards the test's own helper, on which the exact-file checks below rely.
    EXPECT_EQ(referenceCrc32("123456789"), 0xCBF43926u);
}

TEST_F(SettingsStoreTest, ValuesSurviveARestartInASortedReadableFile) {
    {
        // The keys are set out of order and must come out sorted by their bytes. The values cover
        // both ends of the 32-bit range and a negative number, where a sign or width error in
        // writing or parsing would show.
        SettingsStore store;
        store.open(dir);
        EXPECT_TRUE(store.isOpen());
        // The name is settled at open, although the file itself does not exist until the first
        // commit: an empty folder leads to generation 1.
        EXPECT_EQ(store.filePath(), snapshot(1));
        store.setInt("zeta.last", 7);
        store.setInt("best_score[3]", INT32_MAX);
        store.setInt("debt", INT32_MIN);
        store.setInt("a~!", -1);
        ASSERT_TRUE(store.commit());
        EXPECT_EQ(readText(snapshot(1)), sealed("torqal-settings 1\n"
                                         "a~! -1\n"
                                         "best_score[3] 2147483647\n"
                                         "debt -2147483648\n"
                                         "zeta.last 7\n",
                                         4));
        store.setInt("unsaved.at.exit", 5);  // the destructor commits this (to the journal)
    }
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"torqal-1.journal", "torqal-1.settings"}));
    // Reads the snapshot and then its journal. The four values committed first are in the
    // snapshot, and the one saved by the destructor is only in the journal.
    SettingsStore again;
    again.open(dir);
    EXPECT_EQ(again.getInt("zeta.last"), 7);
    EXPECT_EQ(again.getInt("best_score[3]"), INT32_MAX);
    EXPECT_EQ(again.getInt("debt"), INT32_MIN);
    EXPECT_EQ(again.getInt("a~!"), -1);
    EXPECT_EQ(again.getInt("unsaved.at.exit"), 5);
    // A key that was not stored reads as 0, the same as a key set to 0, so the two cannot be told
    // apart by reading.
    EXPECT_EQ(again.getInt("never.written"), 0);
    // Values replayed from the journal count as saved; if they were marked as changed, opening
    // alone would cause a write at the next commit.
    EXPECT_FALSE(again.hasUnsavedChanges());
    // Five values: four from the snapshot and one from the journal. Asking for a key that is not
    // there does not add an entry.
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "loaded 5 value(s)"), 1);
}

TEST_F(SettingsStoreTest, FirstRunStartsEmptyAndWritesNothingUntilAChange) {
    SettingsStore store;
    store.open(dir);
    EXPECT_EQ(store.getInt("level.unlocked"), 0);
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "first run"), 1);
    // A commit with nothing to save succeeds. Callers can commit on each tick without checking for
    // changes, and false is left to mean that a save failed.
    EXPECT_TRUE(store.commit());
    EXPECT_TRUE(listing(dir).empty());
    store.setInt("level.unlocked", 0);  // the value it already reads as
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.commit());
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(listing(dir).empty());
}

TEST_F(SettingsStoreTest, CommitWritesOnlyWhenAValueChanged) {
    SettingsStore store;
    store.open(dir);
    store.setInt("coins", 3);
    EXPECT_TRUE(store.hasUnsavedChanges());

    // A second store reads what is on the disk, not the memory of the first, so it shows whether
    // the change was written yet.
    SettingsStore other;  // a change is not in the file before the commit
    other.open(dir);
    EXPECT_EQ(other.getInt("coins"), 0);

    ASSERT_TRUE(store.commit());
    EXPECT_FALSE(store.hasUnsavedChanges());
    // The first save of a run writes a snapshot; later ones append a record to its journal, so
    // the files' bytes tell whether a commit wrote.
    const std::string firstSnapshot = readText(snapshot(1));
    const std::string emptyJournal = journalText(journal(1));
    EXPECT_EQ(emptyJournal, engine::store::kJournalHeader);
    // The file has its full size from the start while journalText() shows just the header: the
    // rest is zeros, room for later records.
    EXPECT_EQ(fs::file_size(journal(1)), SettingsStore::kJournalBytes) << "made with its room";
    // Reads both files again at each call and compares them with the copies taken after the first
    // save, so any write by the commits in between would show.
    auto unchanged = [&] {
        EXPECT_EQ(readText(snapshot(1)), firstSnapshot);
        EXPECT_EQ(journalText(journal(1)), emptyJournal);
    };
    EXPECT_TRUE(store.commit());
    unchanged();
    store.setInt("coins", 3);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.commit());
    unchanged();
    // A key that does not exist already reads as 0, so this is no change and must not produce a
    // record.
    store.setInt("gems", 0);
    EXPECT_TRUE(store.commit());
    unchanged();

    store.setInt("coins", 4);
    ASSERT_TRUE(store.commit());
    EXPECT_EQ(readText(snapshot(1)), firstSnapshot) << "a change is a journal record, not a new file";
    // The room is already part of the file's size, so the size of a record can be seen only from
    // the text without its trailing zeros, before and after the commit.
    const std::size_t recordSize = journalText(journal(1)).size() - emptyJournal.size();
    EXPECT_GT(recordSize, 0u);
    EXPECT_LT(recordSize, 16u) << "one changed key costs a few bytes";
    // The first save made one snapshot with one rename, from its temporary name to its final one.
    // The second change added one record and needed neither.
    EXPECT_EQ(store.stats().folds, 1u);
    EXPECT_EQ(store.stats().records, 1u);
    EXPECT_EQ(store.stats().renames, 1u);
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
    // Zero means absent: the change still has to be recorded in the journal, or the 9 in the older
    // snapshot would come back at the next start.
    store.setInt("drop", 0);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.commit());
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("drop"), 0);
    EXPECT_EQ(reread.getInt("keep"), 1);
    reread.setInt("other", 2);
    ASSERT_TRUE(reread.commit());  // the first save of a run: a new snapshot without the key
    // The new snapshot is written from the values in memory, where the dropped key is gone, so the
    // end line counts two entries: keep and other.
    EXPECT_EQ(readText(snapshot(2)), sealed("torqal-settings 1\nkeep 1\nother 2\n", 2));
}

TEST_F(SettingsStoreTest, KeysThatCouldBreakTheFileAreRejectedAndLogged) {
    // Each key breaks one rule: empty, a space, control bytes, DEL just above '~', bytes outside
    // ASCII, and one character over the greatest length. The key with a NUL is built with its
    // length, 3 + 1 + 4 = 8, because as a plain C string it would end after "nul".
    const std::vector<std::string> badKeys = {
        "", "two words", "tab\there", "new\nline", "cr\r", std::string("nul\0byte", 8), "del\x7f",
        "caf\xc3\xa9", std::string(SettingsStore::kMaxKeyLength + 1, 'k'),
    };
    SettingsStore store;
    store.open(dir);
    store.setInt("good", 1);
    ASSERT_TRUE(store.commit());
    // Starts with an empty log, so the counts in the loop belong to one bad key each.
    engine::log::takeCaptured();
    for (const std::string& key : badKeys) {
        SCOPED_TRACE(::testing::PrintToString(key));
        EXPECT_FALSE(SettingsStore::isValidKey(key));
        store.setInt(key, 42);
        EXPECT_FALSE(store.hasUnsavedChanges());
        // Reading through a bad key gives 0 like an unknown key, so a caller with a wrong key gets
        // the default and no stale value.
        EXPECT_EQ(store.getInt(key), 0);
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "rejected invalid key"), 1) << joined(lines);
        // The line about the rejected write matches this shorter text as well, so a count of 2
        // means that line and exactly one more.
        EXPECT_EQ(countContaining(lines, "invalid key"), 2) << joined(lines);
    }
    // The rejected keys left no trace: the file still has the single good entry with its count and
    // checksum.
    EXPECT_EQ(readText(snapshot(1)), sealed("torqal-settings 1\ngood 1\n", 1));

    // These are allowed although they look like syntax: an assignment, a comment, the word that
    // opens the end line. '!' and '~' are the two ends of the accepted range, and the last key has
    // exactly the greatest length.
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
    // If one of these keys confused the reader, the store would report damage at this open.
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "damaged"), 0);
}

// --- Damaged files ------------------------------------------------------------------------------

struct DamageCase {
    // Also becomes part of the generated test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    // Receives the intact text of the file and returns what is written in its place. A case that
    // needs a special content ignores the argument.
    std::function<std::string(const std::string& good)> damage;
    const char* reason;  // part of the log line that says what was wrong
};
// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

// Changes the first match only. When the text is not found it comes back as it was, and the test's
// check that the damaged text differs from the good one then fails instead of testing nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Cases built with sealed() carry a right checksum, so the reader gets past that check and must
// find the fault in the entries themselves. Cases that edit the good text keep its old end line,
// so a changed value is caught by the checksum. The cuts fall at chosen places: find("beta") + 6
// ends the file after "beta -", inside a number, and dropping the last 4 bytes removes the newline
// and three digits of the checksum.
const DamageCase kDamageCases[] = {
    {"EmptyFile", [](const std::string&) { return std::string(); }, "empty file"},
    {"CutInsideTheHeader", [](const std::string&) { return std::string("torqal-sett"); }, "truncated"},
    {"CutInsideALine", [](const std::string& good) { return good.substr(0, good.find("beta") + 6); }, "truncated"},
    {"CutBeforeTheEndLine", [](const std::string& good) { return good.substr(0, good.find("end ")); }, "truncated"},
    {"CutInsideTheEndLine", [](const std::string& good) { return good.substr(0, good.size() - 4); }, "truncated"},
    {"ValueChanged", [](const std::string& good) { return replaced(good, "alpha 10", "alpha 11"); }, "bad checksum"},
    {"ChecksumChanged", [](const std::string& good) {
         std::string text = good;
         // The last byte is the newline, so size() - 2 is the final checksum digit.
         char& digit = text[text.size() - 2];
         // The new digit differs from the old one whatever it was and is still hexadecimal, so the
         // end line stays well formed and only the checksum is wrong.
         digit = digit == '0' ? '1' : '0';
         return text;
     }, "bad checksum"},
    {"BinaryGarbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, "wrong header"},
    {"OtherTextFormat", [](const std::string&) { return std::string("[settings]\nalpha=10\n"); }, "wrong header"},
    {"WindowsLineEnds", [](const std::string& good) {
         std::string text;
         // The extra byte lands in the first line too, so the file is refused at its header before
         // an entry is read.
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

// Where the damage is: the settings file of the earlier layout (its backup is the good copy),
// or the newest snapshot (the generation before it is the good copy).
enum class Layout { Earlier, Generations };

// Runs every kind of damage against both layouts: each reader has to refuse the same faults and
// fall back to its own older copy.
class SettingsDamageTest : public SettingsStoreTest,
                           public ::testing::WithParamInterface<std::tuple<DamageCase, Layout>> {
protected:
    // Writes the two states and returns the path of the file to damage and of its good copy.
    std::pair<std::string, std::string> prepare(Layout layout, std::string& good) {
        // The first path returned is the file to damage and the second its fallback; good receives
        // the intact text of the first. Both layouts hold the same values, so the test can expect
        // the same numbers for either.
        if (layout == Layout::Earlier) {
            good = writeEarlierLayout();
            return {file, backup};
        }
        good = saveTwoGenerations();
        return {snapshot(2), snapshot(1)};
    }
};

TEST_P(SettingsDamageTest, IsMovedAsideLoggedAndTheLastGoodCopyIsUsed) {
    const auto& [damage, layout] = GetParam();
    std::string good;
    const auto [victim, goodCopy] = prepare(layout, good);
    const std::string damaged = damage.damage(good);
    // Guards the case table: a damage function that changed nothing would otherwise let the store
    // load a good file.
    ASSERT_NE(damaged, good);
    writeText(victim, damaged);

    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, damage.reason), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, victim + " is damaged"), 1) << joined(lines);
    // Damaged copies are named after the settings file of the earlier layout even when a snapshot
    // was damaged, so both layouts share one series of numbers.
    EXPECT_EQ(countContaining(lines, "moved it to " + file + ".damaged-1"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "using the last good copy " + goodCopy), 1) << joined(lines);
    EXPECT_EQ(readText(file + ".damaged-1"), damaged) << "the damaged file is kept byte for byte";
    // The bad file was moved, not copied, so its name is free and a later start does not find the
    // same damage again.
    EXPECT_FALSE(exists(victim));

    // The good copy's values, not an empty store, and they are saved as a new generation.
    EXPECT_EQ(store.getInt("alpha"), 1);
    EXPECT_EQ(store.getInt("beta"), 2);
    // Gamma exists only in the newer state. Reading 0 proves that nothing was picked out of the
    // damaged file, not even entries that could still be parsed.
    EXPECT_EQ(store.getInt("gamma"), 0);
    // Values taken from the fallback count as unsaved, so the commit writes them out although the
    // test sets nothing itself.
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.commit());
    engine::log::takeCaptured();
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("alpha"), 1);
    EXPECT_EQ(reread.getInt("beta"), 2);
    lines = engine::log::takeCaptured();
    // The next start loads the new generation with alpha and beta and has no damage to report:
    // recovery happens once.
    EXPECT_EQ(countContaining(lines, "loaded 2 value(s)"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "damaged"), 0) << joined(lines);
    EXPECT_EQ(readText(file + ".damaged-1"), damaged) << "a later save leaves the damaged copy alone";
}

// Combine pairs each damage case with each layout, so a case added to the table is tested in both
// without further code.
INSTANTIATE_TEST_SUITE_P(Kinds, SettingsDamageTest,
                         ::testing::Combine(::testing::ValuesIn(kDamageCases),
                                            ::testing::Values(Layout::Earlier, Layout::Generations)),
                         [](const ::testing::TestParamInfo<std::tuple<DamageCase, Layout>>& info) {
                             // The suffix keeps the names apart, since each case occurs twice;
                             // GoogleTest requires unique names of letters, digits and
                             // underscores.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Layout::Earlier ? "InTheEarlierLayout" : "InASnapshot");
                         });

TEST_F(SettingsStoreTest, UnreadableFilesAreMovedAsideAndTheGoodCopyUsed) {
    // Things in a file's place that cannot be read as a file, even by root (for whom permissions
    // do not count). A pipe must not hang the store waiting for a writer.
    struct Unreadable {
        const char* name;
        std::function<void(const std::string& path)> place;
        // The file type expected at the new name, compared with the S_IFMT bits of its mode.
        mode_t type;
    };
    const Unreadable cases[] = {
        {"folder", [](const std::string& path) {
             ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
             writeText(path + "/inside", "kept");
         }, S_IFDIR},
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, S_IFIFO},
    };
    // Collects the new names of the folders, so that their contents can be checked after later
    // rounds have run too.
    std::vector<std::string> folders;
    for (Layout layout : {Layout::Earlier, Layout::Generations}) {
        for (const Unreadable& unreadable : cases) {
            SCOPED_TRACE(std::string(unreadable.name) + (layout == Layout::Earlier ? " (earlier layout)" : ""));
            for (const std::string& name : listing(dir)) {
                // Clears the folder between rounds but keeps the copies set aside, so the
                // numbering has to continue: the four rounds use damaged-1 to damaged-4.
                if (name.find("damaged") == std::string::npos) fs::remove_all(dir + "/" + name);
            }
            std::string victim = file;
            if (layout == Layout::Earlier) {
                writeEarlierLayout();
            } else {
                saveTwoGenerations();
                victim = snapshot(2);
            }
            // The name has to be free first, because mkdir and mkfifo fail when something is
            // already there.
            ASSERT_EQ(::unlink(victim.c_str()), 0);
            unreadable.place(victim);

            int damagedCopies = 0;
            for (const std::string& name : listing(dir)) damagedCopies += name.find("damaged") != std::string::npos;
            SettingsStore store;
            store.open(dir);
            // Worked out before the open is judged: with two copies already there, the next must
            // be called damaged-3.
            const std::string aside = file + ".damaged-" + std::to_string(damagedCopies + 1);
            if (unreadable.type == S_IFDIR) folders.push_back(aside);
            std::vector<std::string> lines = engine::log::takeCaptured();
            EXPECT_EQ(countContaining(lines, "is not a regular file; moved it to " + aside), 1) << joined(lines);
            struct stat info {};
            // Only the entry's own data is read. Opening a pipe for reading would wait for a
            // writer, here in the test itself.
            ASSERT_EQ(::lstat(aside.c_str(), &info), 0);
            // The same kind of thing is found at the new name, so it was renamed as a whole and
            // not read and written again.
            EXPECT_EQ(info.st_mode & S_IFMT, unreadable.type);
            EXPECT_EQ(store.getInt("alpha"), 1);
            ASSERT_TRUE(store.commit());
            SettingsStore reread;
            reread.open(dir);
            EXPECT_EQ(reread.getInt("alpha"), 1);
            EXPECT_EQ(reread.getInt("beta"), 2);
        }
    }
    ASSERT_EQ(folders.size(), 2u);
    for (const std::string& folder : folders) EXPECT_EQ(readText(folder + "/inside"), "kept");
}

TEST_F(SettingsStoreTest, DamageWithoutABackupStartsEmptyButKeepsTheDamagedFile) {
    // A good header and one entry but no end line, so the file counts as cut short.
    writeText(file, "torqal-settings 1\nalpha 10\n");
    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "moved it to " + file + ".damaged-1"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "no good copy"), 1) << joined(lines);
    // The entry for alpha was readable, but without an end line nothing vouches for it, so the
    // store starts from nothing instead of using part of a file.
    EXPECT_EQ(store.getInt("alpha"), 0);
    store.setInt("alpha", 3);
    ASSERT_TRUE(store.commit());
    // The new save went to another name, and the text set aside is still there for someone to
    // recover by hand.
    EXPECT_EQ(readText(file + ".damaged-1"), "torqal-settings 1\nalpha 10\n");
}

TEST_F(SettingsStoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
    writeEarlierLayout();
    // Numbers 1 and 2 are taken, so the settings file becomes number 3 and the backup, looked at
    // after it, number 4.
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
    // Neither file could be used, so alpha is the default 0 and not the 10 or 1 that the layout
    // held before it was overwritten.
    EXPECT_EQ(store.getInt("alpha"), 0);
}

// A thousand copies kept aside already: the next one takes the number after the highest, found
// once in the listing, with one rename.
TEST_F(SettingsStoreTest, DamagedCopiesByTheThousandCostOneRenameEach) {
    writeEarlierLayout();
    for (int n = 1; n <= 1000; ++n) writeText(file + ".damaged-" + std::to_string(n), "taken");
    writeText(file, "garbage");
    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "moved it to " + file + ".damaged-1001"), 1) << joined(lines);
    // Nothing has been saved yet, so the one rename is the move itself. Trying the names one after
    // another would have needed up to 1001.
    EXPECT_EQ(store.stats().renames, 1u);
    EXPECT_EQ(store.getInt("alpha"), 1) << "the backup is used";
    EXPECT_EQ(readText(file + ".damaged-1000"), "taken");
    EXPECT_EQ(readText(file + ".damaged-1001"), "garbage");
}

// --- Crashes between and during writes ------------------------------------------------------

TEST_F(SettingsStoreTest, MissingMainFileIsRestoredFromTheBackup) {
    writeEarlierLayout();
    // What a crash between "old file to backup" and "new file in" left behind in the earlier layout.
    ASSERT_EQ(::rename(file.c_str(), (file + ".tmp").c_str()), 0);

    SettingsStore store;
    store.open(dir);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "is missing; using the last good copy"), 1) << joined(lines);
    EXPECT_EQ(store.getInt("alpha"), 1) << "the unfinished write is not read";
    EXPECT_EQ(store.getInt("beta"), 2);
    EXPECT_EQ(store.getInt("gamma"), 0);
    // A flush is enough to write a new generation, since the values recovered from the backup
    // already count as unsaved.
    ASSERT_TRUE(store.flush());
    // The backup and the unfinished temporary file are both gone. They may be removed only after
    // the new snapshot is complete, or a crash in between would lose the values.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"torqal-1.journal", "torqal-1.settings"}))
        << "the earlier layout's files go once a generation holds their values";
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("beta"), 2);
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "loaded 2 value(s) (generation 1)"), 1);
}

TEST_F(SettingsStoreTest, OddFilesAtTheWorkingNamesAreNeverWrittenThrough) {
    // Stands for a file that belongs to someone else. If the store opened a working name that is a
    // link to it, the write would land here.
    const std::string victim = dir + "/victim";
    struct Obstacle {
        const char* name;
        std::function<void(const std::string& path)> place;
    };
    const Obstacle obstacles[] = {
        {"link to another file", [&](const std::string& path) { ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0); }},
        {"folder", [&](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
    };
    // Grows over all the rounds, so a value left from an earlier round cannot be mistaken for the
    // one just saved.
    int value = 0;
    // The names the next save would use: the unfinished snapshot, the snapshot, its journal.
    for (const std::string suffix : {".settings.tmp", ".settings", ".journal"}) {
        for (const Obstacle& obstacle : obstacles) {
            SCOPED_TRACE("torqal-N" + suffix + " is a " + obstacle.name);
            for (const std::string& name : listing(dir)) fs::remove_all(dir + "/" + name);
            // Leaves generations 1 and 2, so the next save would take number 3, which is where the
            // obstacle is put.
            saveTwoGenerations();
            writeText(victim, "not yours");
            obstacle.place(dir + "/torqal-3" + suffix);

            SettingsStore store;
            store.open(dir);
            // Two saves on purpose: the first makes a snapshot and its journal, the second appends
            // to that journal. Either could run into the obstacle, depending on the suffix.
            store.setInt("alpha", ++value);
            EXPECT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
            store.setInt("alpha", ++value);
            EXPECT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
            EXPECT_EQ(readText(victim), "not yours");
            SettingsStore reread;
            reread.open(dir);
            EXPECT_EQ(reread.getInt("alpha"), value);
            // Gamma was last set in generation 2 and not in this run. Finding it shows that going
            // round the obstacle kept the older values as well.
            EXPECT_EQ(reread.getInt("gamma"), 30);
        }
    }
}

TEST_F(SettingsStoreTest, KilledWhileSavingLosesAtMostItsLastTick) {
    // The child publishes the tick of its last successful commit here.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* lastCommitted = new (shared) std::atomic<int>(0);
    // A fixed seed gives the same series of delays in each run of the test; where the kill lands
    // still depends on the machine.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(3000, 30000);

    int previous = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child only repeats saves until it is killed. It leaves through _exit, so it does
            // not run the parent's test clean-up, which would delete the folder.
            engine::log::setCapture(false);
            SettingsStore store;
            store.open(dir);
            int tick = store.getInt("tick");
            // The two keys are set in one commit and must be found equal. The exit codes, 3 here
            // and 4 for a failed commit, appear in the parent's message if the child stops by
            // itself.
            if (store.getInt("tick.copy") != tick) ::_exit(3);
            lastCommitted->store(tick);  // what it found is committed too (an earlier child may have saved one more)
            for (;;) {
                ++tick;
                store.setInt("tick", tick);
                store.setInt("tick.copy", tick);
                store.setInt("slot." + std::to_string(tick % 40), tick);  // a file of the game's real size
                if (!store.commit()) ::_exit(4);
                // Published only after the commit returned, so this number is never ahead of the
                // file. A kill between the two lines leaves the file one tick ahead.
                lastCommitted->store(tick);
            }
        }
        struct Reaper {  // no child outlives a failed assertion
            pid_t pid;
            // Runs at any exit from the round, including a failed assertion, which returns from
            // the test at once. Without it the child would go on writing into a folder being
            // deleted.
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
        // The child has been waited for, so its number may be used again by the system; 0 stops
        // the destructor from killing a stranger.
        reaper.pid = 0;
        // Makes sure the kill ended the child. An exit by itself would mean a torn pair or a
        // failed commit, and the checks below would then say nothing about kills.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child stopped by itself, status " << status;

        SettingsStore check;
        check.open(dir);
        std::vector<std::string> lines = engine::log::takeCaptured();
        // A save cut short by a kill is expected and must not be reported as damage or moved
        // aside.
        EXPECT_EQ(countContaining(lines, "damaged"), 0) << joined(lines);
        EXPECT_EQ(countContaining(lines, "no good copy"), 0) << joined(lines);
        const int tick = check.getInt("tick");
        EXPECT_EQ(check.getInt("tick.copy"), tick);
        const int last = lastCommitted->load();
        // For example, after a kill between the commit of tick 58 and its publishing, last is 57
        // and the file holds 58. Any smaller tick would be a commit that was reported as done and
        // then lost.
        EXPECT_TRUE(tick == last || tick == last + 1) << "file holds tick " << tick << ", last commit was " << last;
        // Each child starts from the tick it finds, so the number may not fall from round to round
        // even where the two counters agree.
        EXPECT_GE(tick, previous);
        previous = tick;
    }
    EXPECT_GT(previous, 100) << "the child hardly ran; the kills did not land during saving";
    EXPECT_FALSE(exists(file + ".damaged-1"));
    ::munmap(shared, sizeof(std::atomic<int>));
}

// A kill stops a record's copy into the journal's mapping at any store: what is there must be
// its beginning (the reader's record cut short, the journal's end), never its end without its
// length (damage). The copy starts just before a page it may not write, so that it stops at its
// first store there, as a kill would; nothing of it may have reached the page after.
TEST(JournalCopyTest, ACopyStoppedPartWayLeavesOnlyItsBeginning) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t bytes : {20u, 300u, 1000u, 3000u}) {  // memcpy copies each size its own way
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        // Fresh anonymous memory is all zeros, so a byte 'r' found later can only come from the
        // copy. It is shared, so the parent sees what the child wrote.
        void* area = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(area, MAP_FAILED);
        char* pages = static_cast<char*>(area);
        // The first page becomes read-only and the second stays writable: a copy that began
        // anywhere but at its start would leave bytes in the second page before it was stopped.
        ASSERT_EQ(::mprotect(pages, page, PROT_READ), 0);
        const std::string record(bytes, 'r');
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGSEGV, SIG_DFL);  // stopped where it is, as by a kill (not by a sanitizer's report)
            // The first 8 bytes fall into the read-only page and the rest into the next: of 20
            // bytes, 12 would go there. Should the copy finish, the child exits with 0 and the
            // check for SIGSEGV fails.
            engine::store::systemFileSystem().writeMapped(pages + page - 8, record);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "status " << status;
        EXPECT_EQ(std::count(pages + page, pages + 2 * page, 'r'), 0) << "bytes after the first one it could not write";
        ::munmap(area, 2 * page);
    }
}

// On a real disk: the folder renamed away while the game runs gets no record after the move,
// and the folder made again at the path holds everything.
TEST_F(SettingsStoreTest, AFolderRenamedAwayGetsNoRecordAfterTheMove) {
    const std::string moved = dir + ".moved";
    SettingsStore store;
    ASSERT_EQ(store.open(dir), SettingsStore::Opened::Ready);
    store.setInt("alpha", 1);
    store.setInt("beta", 2);
    ASSERT_TRUE(store.commit());
    store.setInt("alpha", 2);
    ASSERT_TRUE(store.commit());  // a record, not synced yet
    ASSERT_EQ(::rename(dir.c_str(), moved.c_str()), 0);
    // Read after the move and before the next change, so it is the exact text that must still be
    // there at the end.
    const std::string movedJournal = journalText(moved + "/torqal-1.journal");
    store.setInt("alpha", 3);
    EXPECT_TRUE(store.commit());
    store.setInt("alpha", 4);
    EXPECT_TRUE(store.commit());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.savingFails());
    EXPECT_EQ(journalText(moved + "/torqal-1.journal"), movedJournal) << "nothing more reached the folder moved away";
    std::vector<std::string> lines = engine::log::takeCaptured();
    // Two commits and a flush follow the move, yet it is reported once: after the first of them
    // the store works with new files at the old path.
    EXPECT_EQ(countContaining(lines, "were deleted or replaced while the game ran"), 1) << joined(lines);
    store.close();
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("alpha"), 4);
    // Beta was not touched after the move, so it could reach the new folder only if all values
    // were written, not just the later changes.
    EXPECT_EQ(reread.getInt("beta"), 2);
    std::error_code ignored;
    // The moved folder lies beside the test's own, so the fixture's clean-up would not remove it.
    fs::remove_all(moved, ignored);
}

// --- Failing writes -------------------------------------------------------------------------

struct WriteFailure {
    const char* name;
    std::function<bool(const std::string& dir)> breakIt;  // false: cannot be arranged here (skip)
    // Undoes the breakage while the same store is still open, so that its retry can be tested.
    std::function<void(const std::string& dir)> repair;
    // The system's text for the error, which the log line has to contain so that a player or
    // maintainer can see the cause.
    const char* reason;
};
void PrintTo(const WriteFailure& failure, std::ostream* out) { *out << failure.name; }

const WriteFailure kWriteFailures[] = {
    {"FolderIsAFile",
     [](const std::string& dir) {
         // A plain file in the folder's place stops writes for every user, root included, so this
         // case does not need to be skipped.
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
         // Mode bits do not stop root, so the only sure way to learn whether the folder is closed
         // to this user is to try to create a file.
         std::string probe = dir + "/probe";
         int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
         if (fd < 0) return true;
         ::close(fd);  // running as root: permissions do not stop writes
         ::unlink(probe.c_str());
         ::chmod(dir.c_str(), 0700);
         // Reached when the probe could be created; the folder has been put back as it was and the
         // test is skipped.
         return false;
     },
     [](const std::string& dir) { ::chmod(dir.c_str(), 0700); },
     "Permission denied"},
};

class SettingsWriteFailureTest : public SettingsStoreTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SettingsWriteFailureTest, KeepsValuesInMemoryLogsOnceAndRetries) {
    SettingsStore store;
    // The store opens a folder in good order and the fault comes afterwards, as when a disk
    // changes while the game runs.
    store.open(dir);
    engine::log::takeCaptured();
    if (!GetParam().breakIt(dir)) GTEST_SKIP() << "cannot make the folder unwritable for this user";

    store.setInt("coins", 12);
    EXPECT_FALSE(store.commit());
    // A newer value while saving fails: it replaces the 12 in memory, and only 13 has to reach the
    // disk in the end.
    store.setInt("coins", 13);
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("coins"), 13);
    std::vector<std::string> lines = engine::log::takeCaptured();
    // Four attempts failed, but the log holds one message. The game commits again and again, and a
    // line for each would flood the log.
    EXPECT_EQ(countContaining(lines, "could not"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, GetParam().reason), 1) << joined(lines);

    GetParam().repair(dir);
    // No value is set after the repair: the pending change alone makes this commit write.
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.hasUnsavedChanges());
    // The failed attempts did not use up the number: the save that works is still generation 1.
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "saved " + snapshot(1) + " again"), 1);
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("coins"), 13);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsWriteFailureTest, ::testing::ValuesIn(kWriteFailures),
                         [](const ::testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

TEST_F(SettingsStoreTest, WriteCutShortByAFullDiskKeepsTheOldFiles) {
    ThreadWatchingFileSystem disk;
    disk.mapping = false;  // a journal written by appending, where a full disk stops a record
    SettingsStore store(disk);
    store.open(dir);
    store.setInt("coins", 1);
    ASSERT_TRUE(store.commit());
    // Taken before the trouble starts, to show later that the snapshot which holds the last good
    // state was not touched.
    const std::string before = readText(snapshot(1));
    // Forty changes in one commit make a record far longer than the limit of 100 bytes set below,
    // so it cannot fit.
    for (int i = 0; i < 40; ++i) store.setInt("slot." + std::to_string(i), 1000000 + i);
    engine::log::takeCaptured();

    // A file size limit makes write() fail part way, as a full disk does: first the journal
    // record, then (the journal taking no more) the new snapshot.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets
    // write() return the error "File too large" for the store to handle.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The results are kept and checked after the limit is lifted, because it holds for the whole
    // process and would also stop a test report being written to a file.
    const bool first = store.commit();
    const bool second = store.commit();
    const bool third = store.commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_TRUE(store.savingFails());
    std::vector<std::string> lines = engine::log::takeCaptured();
    // Three commits failed, with one line for each of the two files that could not be written.
    EXPECT_EQ(countContaining(lines, "could not write " + journal(1) + ": File too large"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "could not write " + snapshot(2) + ".tmp: File too large"), 1) << joined(lines);
    EXPECT_EQ(readText(snapshot(1)), before);
    // The temporary name is free again, so a failed attempt leaves no half-written file to take up
    // space.
    EXPECT_FALSE(exists(snapshot(2) + ".tmp")) << "the partial file is removed";
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.commit());
    EXPECT_FALSE(store.savingFails());
    SettingsStore reread;
    reread.open(dir);
    // The last of the forty: 1000000 + 39. The record that failed was not dropped, its changes
    // went out with the next save.
    EXPECT_EQ(reread.getInt("slot.39"), 1000039);
    EXPECT_EQ(reread.getInt("coins"), 1);
}

// --- The earlier layout, generations and the journal ------------------------------------------

TEST_F(SettingsStoreTest, ExistingSettingsFilesAreReadAsTheyAreAndMovedToAGeneration) {
    const std::string main = writeEarlierLayout();
    // One more leftover name of the earlier layout; it has to disappear with the other old files.
    writeText(file + ".spare", "storage an earlier game kept for its next write");
    {
        SettingsStore store;
        store.open(dir);
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "loaded 3 value(s) from torqal.settings (the earlier layout)"), 1) << joined(lines);
        EXPECT_EQ(store.getInt("alpha"), 10);
        EXPECT_EQ(store.getInt("beta"), -20);
        EXPECT_EQ(store.getInt("gamma"), 30);
        // With no change pending this succeeds without writing, so a game that is only opened and
        // closed leaves the old files for an older version to read.
        EXPECT_TRUE(store.commit());
        EXPECT_EQ(readText(file), main) << "nothing is written before a change";
        store.setInt("delta", 4);
        // The first real change writes the three loaded values and delta together as generation 1;
        // only then can the old files go.
        ASSERT_TRUE(store.commit());
    }
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"torqal-1.journal", "torqal-1.settings"}));
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("alpha"), 10);
    EXPECT_EQ(reread.getInt("delta"), 4);
}

TEST_F(SettingsStoreTest, AGrowingJournalIsFoldedAndOldGenerationsGo) {
    // A small limit for the journal, so that each run of a hundred changes folds it into new
    // snapshots several times.
    constexpr std::size_t kFold = 200;
    int expected = 0;
    for (int run = 0; run < 3; ++run) {
        SettingsStore store(engine::store::systemFileSystem(), kFold);
        store.open(dir);
        // The counter carries over from run to run: 0, then 100, then 200. A fold or a removal of
        // old files that lost a record would show here.
        ASSERT_EQ(store.getInt("counter"), expected);
        for (int i = 0; i < 100; ++i) {
            store.setInt("counter", ++expected);
            ASSERT_TRUE(store.commit());
            // At most two generations: the live one and the complete one before it.
            std::vector<std::string> names = listing(dir);
            ASSERT_LE(names.size(), 4u) << ::testing::PrintToString(names);
            ASSERT_LE(fs::file_size(dir + "/" + names.back()), kFold + 16) << names.back();
        }
        EXPECT_GE(store.stats().folds, 4u);
        // Of 100 changes the first is written with the run's new snapshot and the other 99 are
        // journal records; folds in between do not lower that number.
        EXPECT_EQ(store.stats().records, 99u) << "the first change of a run goes to a new snapshot";
    }
    std::vector<std::string> names = listing(dir);
    EXPECT_EQ(names.size(), 4u) << ::testing::PrintToString(names);
    for (const std::string& name : names) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
}

// Journals written by the store, then damaged: what is intact before the damage is used, and a
// journal with more than a record cut short at its end is kept aside.
TEST_F(SettingsStoreTest, AJournalIsReplayedUpToItsFirstBadRecord) {
    struct JournalDamage {
        const char* name;
        // Gets the journal without its unused room and the offset at which its fifth and last
        // record starts. Offsets just below it lie in the fourth record.
        std::function<std::string(const std::string& journal, std::size_t lastRecord)> damage;
        int counter;       // the value the replay reaches
        bool keptAside;    // damage, not a save cut short
    };
    const JournalDamage cases[] = {
        {"intact", [](const std::string& j, std::size_t) { return j; }, 5, false},
        {"last record cut short", [](const std::string& j, std::size_t last) { return j.substr(0, last + 2); }, 4, false},
        {"last record cut short in the room", [](const std::string& j, std::size_t last) {
             // Three bytes of the last record remain and zeros follow, so its beginning is there
             // and its end is not. The replay stops at 4 and the file does not count as damaged.
             std::string t = j.substr(0, last + 3);
             t.resize(j.size() + 4000, '\0');  // what a kill during the copy into the mapping leaves
             return t;
         }, 4, false},
        {"a record cut short before another", [](const std::string& j, std::size_t last) {
             std::string t = j;
             t[last - 2] = '\0';  // bytes of the fourth record lost, the fifth there: not a kill
             t.resize(j.size() + 4000, '\0');
             return t;
         }, 3, true},
        {"cut inside the header", [](const std::string& j, std::size_t) { return j.substr(0, 7); }, 0, false},
        {"cut inside the header in the room", [](const std::string& j, std::size_t) {
             // Seven bytes of the header and then zeros: a journal stopped while it was being
             // made. It holds no record, so the counter stays 0, but base still comes from the
             // snapshot.
             std::string t = j.substr(0, 7);
             t.resize(4096, '\0');
             return t;
         }, 0, false},
        {"last record's checksum", [](const std::string& j, std::size_t) {
             std::string t = j;
             // Flips one bit of the journal's final byte. No record follows it, so it is treated
             // like a save cut short, not as damage to keep.
             t.back() = static_cast<char>(t.back() ^ 0x40);
             return t;
         }, 4, false},
        {"a byte of the middle record", [](const std::string& j, std::size_t last) {
             std::string t = j;
             // The same kind of flip inside the fourth record, with the fifth intact after it. A
             // kill cannot leave that, so the file is kept aside and the replay ends at 3.
             t[last - 3] = static_cast<char>(t[last - 3] ^ 0x01);
             return t;
         }, 3, true},
        {"zeros where records were", [](const std::string& j, std::size_t last) {
             std::string t = j;
             // Eight bytes back from the fifth record cover the fourth and reach into the third,
             // so the last value that can be used is 2.
             for (std::size_t i = last - 8; i < last; ++i) t[i] = '\0';
             return t;
         }, 2, true},
        {"not a journal", [](const std::string& j, std::size_t) { return "garbage" + j.substr(7); }, 0, true},
    };
    for (const JournalDamage& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : listing(dir)) fs::remove_all(dir + "/" + name);
        std::size_t lastRecord = 0;
        {
            SettingsStore store;
            store.open(dir);
            store.setInt("base", 1);
            ASSERT_TRUE(store.commit());  // the snapshot: base 1
            for (int i = 1; i <= 5; ++i) {
                // Taken before each commit, so after the loop it is the length of the journal with
                // four records, which is where the fifth begins.
                lastRecord = journalText(journal(1)).size();
                store.setInt("counter", i);
                ASSERT_TRUE(store.commit());  // a record each
            }
        }
        // The unused room is cut off first, so the cases decide for themselves whether zeros
        // follow the records.
        const std::string damaged = c.damage(journalText(journal(1)), lastRecord);
        writeText(journal(1), damaged);
        engine::log::takeCaptured();

        SettingsStore store;
        store.open(dir);
        std::vector<std::string> lines = engine::log::takeCaptured();
        // The snapshot is a file of its own, so base survives whatever happened to the journal.
        EXPECT_EQ(store.getInt("base"), 1) << joined(lines);
        EXPECT_EQ(store.getInt("counter"), c.counter) << joined(lines);
        EXPECT_EQ(countContaining(lines, "is damaged"), c.keptAside ? 1 : 0) << joined(lines);
        store.setInt("after", 1);
        // A new save after the replay must carry on from the values recovered and must not append
        // behind the bad record, where a reader would stop before reaching it.
        ASSERT_TRUE(store.commit());
        EXPECT_EQ(exists(file + ".damaged-1"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(readText(file + ".damaged-1"), damaged) << "kept byte for byte";
        }
        SettingsStore reread;
        reread.open(dir);
        // The recovered counter and the later change are both there, so what the replay found has
        // become part of a good generation.
        EXPECT_EQ(reread.getInt("counter"), c.counter);
        EXPECT_EQ(reread.getInt("after"), 1);
    }
}

// --- Timing and failures, on a disk in memory -----------------------------------------------

class SettingsSimTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log::setCapture(true); }
    void TearDown() override { engine::log::setCapture(false); }
    const std::string folder = "/data";
    const std::string journal1 = "/data/torqal-1.journal";
    simfs::SimFileSystem disk;
};

TEST_F(SettingsSimTest, AChangeReachesTheDiskWithinASecondAndAtFlush) {
    SettingsStore store(disk);
    store.open(folder);
    store.setInt("a", 1);
    ASSERT_TRUE(store.commit());
    // True while the journal has bytes that a sync has not yet brought to the disk. at() throws
    // when the journal does not exist, so a wrong name cannot pass as synced.
    auto unsynced = [&] {
        const auto& file = *disk.names.at(journal1);
        return file.data != file.synced;
    };
    // Syncs made for the first snapshot are left out of the comparison further down.
    const int syncsBefore = static_cast<int>(store.stats().syncs);
    for (int tick = 1; tick <= 59; ++tick) {
        // One tick is 16666 microseconds. The record of tick 1 is 58 ticks old at tick 59, which
        // is 966628 microseconds and still under a second; the 40000 added after the loop bring it
        // to 1006628.
        disk.clockMicros += 1000000 / 60;
        store.setInt("a", 1 + tick);
        ASSERT_TRUE(store.commit());
        EXPECT_TRUE(unsynced()) << "tick " << tick << ": synced before its time (a sync costs milliseconds)";
    }
    disk.clockMicros += 40000;    // the record of tick 1 is now a second old
    ASSERT_TRUE(store.commit());  // nothing changed, but the oldest record is due
    EXPECT_FALSE(unsynced());
    // A single sync covers the 59 records together, so the cost does not grow with the number of
    // changes.
    EXPECT_EQ(static_cast<int>(store.stats().syncs), syncsBefore + 1);
    store.setInt("a", 100);
    // The clock has not moved since the change: flush does not wait for the second to pass.
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(unsynced());
}

TEST_F(SettingsSimTest, AJournalWithItsRoomKeepsSavingOnAFullDisk) {
    SettingsStore store(disk, 100);  // folds are tried (and fail) every few records
    store.open(folder);
    store.setInt("a", 1);
    ASSERT_TRUE(store.commit());
    // From here on nothing new can be stored, but the journal took its room when it was made, so
    // records still fit into it.
    disk.capacity = 0;
    for (int i = 0; i < 200; ++i) {
        store.setInt("key" + std::to_string(i % 20), i + 1);
        ASSERT_TRUE(store.commit()) << i;
    }
    EXPECT_FALSE(store.savingFails()) << "the changes are saved; only a new snapshot waits for room";
    // Folding is tried again and again during the 200 changes, yet the message comes once.
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "no room for a new snapshot; saving in the room left in " + journal1), 1);
    // Works on a copy of the disk as a killed process would leave it, while the first store is
    // still open and has not had its closing save.
    SimFileSystem copy = disk.afterCrash(simfs::Cut::Kill);
    SettingsStore reread(copy);
    reread.open(folder);
    // Keys repeat every 20 changes, so only the last 20 count: i from 180 to 199 gives key0 to
    // key19 the values 181 to 200.
    for (int i = 180; i < 200; ++i) EXPECT_EQ(reread.getInt("key" + std::to_string(i % 20)), i + 1);
}

TEST_F(SettingsSimTest, DamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    const std::string file = folder + "/torqal.settings";
    // Makes the folder exist in advance, so the store finds files from an earlier run in it.
    disk.folders[folder] = 1;
    const std::string backup = engine::store::serializeSnapshot({{"alpha", 1}});
    // Current and synced contents are the same, so the file counts as already on the disk.
    disk.names[file] = std::make_shared<simfs::File>(simfs::File{"garbage", "garbage", 0});
    disk.names[file + ".bak"] = std::make_shared<simfs::File>(simfs::File{backup, backup, 0});
    disk.renameErrors[file] = EPERM;  // an immutable file, say
    SettingsStore store(disk);
    store.open(folder);
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "could not be moved aside"), 1) << joined(lines);
    EXPECT_EQ(store.getInt("alpha"), 1) << "the backup is still used";
    // Saving goes to new names only, so it is safe beside a damaged file that stays where it is.
    store.setInt("alpha", 5);
    EXPECT_TRUE(store.commit());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    for (int run = 0; run < 2; ++run) {
        SettingsStore again(disk, 64);  // folds at nearly every change
        again.open(folder);
        // Run 0 finds the 5 saved above and sets 6 at its end; run 1 must find that 6.
        EXPECT_EQ(again.getInt("alpha"), 5 + run);
        for (int i = 0; i < 10; ++i) {
            again.setInt("filler", i + 1);
            ASSERT_TRUE(again.commit());
        }
        // Not followed by a commit: it is the store's destructor that saves it, which the next run
        // checks.
        again.setInt("alpha", 6 + run);
    }
    // After many folds, which also clear away old files, the damaged file still has its bytes: it
    // was neither replaced nor removed.
    EXPECT_EQ(disk.read(file), "garbage");
}

TEST_F(SettingsSimTest, AFullDiskIsReportedUntilASaveWorksAgain) {
    disk.mappable = false;  // a journal written by appending
    SettingsStore store(disk);
    store.open(folder);
    store.setInt("a", 1);
    ASSERT_TRUE(store.commit());
    EXPECT_FALSE(store.savingFails());
    engine::log::takeCaptured();

    disk.capacity = 0;  // full from now on
    for (int i = 0; i < 5; ++i) {
        // A new key in each round, so the unsaved changes pile up and all have to go out together
        // later.
        store.setInt("key" + std::to_string(i), i + 1);
        EXPECT_FALSE(store.commit());
        EXPECT_TRUE(store.savingFails());
    }
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasUnsavedChanges());
    std::vector<std::string> lines = engine::log::takeCaptured();
    // Five commits and a flush fail, but the log gets one line for each file that could not be
    // written.
    EXPECT_EQ(countContaining(lines, "No space left on device"), 2) << "the journal, then one new snapshot: " << joined(lines);

    disk.capacity = SIZE_MAX;
    // One commit after space returns is enough for all five keys, with no value set again.
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.savingFails());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "again after earlier failures"), 1);
    // Reads from a copy, so the second store cannot change the disk the first one is still using.
    SimFileSystem copy = disk;
    SettingsStore reread(copy);
    reread.open(folder);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reread.getInt("key" + std::to_string(i)), i + 1);
}

TEST_F(SettingsSimTest, AReadOnlyFolderIsReportedOnceAndRetried) {
    SettingsStore store(disk);
    store.open(folder);
    // Set after the open, so the folder looks usable at first and fails at the first write.
    disk.writeError = EROFS;
    for (int i = 1; i <= 3; ++i) {
        store.setInt("a", i);
        EXPECT_FALSE(store.commit());
    }
    EXPECT_TRUE(store.savingFails());
    // The failed saves left nothing behind, not even an empty temporary file.
    EXPECT_TRUE(disk.names.empty());
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "Read-only file system"), 1) << joined(lines);
    disk.writeError = 0;
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.savingFails());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "saved /data/torqal-1.settings again"), 1);
}

TEST_F(SettingsSimTest, AFileThatCannotBeReadNowIsNeverHiddenByANewerSave) {
    {
        SettingsStore store(disk);
        store.open(folder);
        store.setInt("a", 1);
        ASSERT_TRUE(store.commit());
    }
    {
        SettingsStore store(disk);
        store.open(folder);
        store.setInt("a", 2);
        ASSERT_TRUE(store.commit());  // generation 2 holds a = 2
    }
    // These errors mean that the process or the system has run short of files or memory. They say
    // nothing against the file, which may be perfectly good a moment later, so it must not be
    // treated as damaged.
    for (int error : {EMFILE, ENFILE, ENOMEM}) {
        SCOPED_TRACE(std::strerror(error));
        disk.readErrors["/data/torqal-2.settings"] = error;  // too many open files, for one
        // Copies the table of names with pointers to the same files, so the later comparison finds
        // a name that was added or removed or that leads to another file.
        const auto before = disk.names;
        SettingsStore store(disk);
        store.open(folder);
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "cannot be opened now"), 1) << joined(lines);
        store.setInt("a", 3);
        // Refused on purpose: a third generation built without the unreadable second one would be
        // newer than it and hide a = 2 for good.
        EXPECT_FALSE(store.commit());
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.savingFails());
        EXPECT_EQ(disk.names, before) << "nothing written, moved or removed";
        // Cleared before the store at the top of the loop is destroyed, so its closing save runs
        // on a readable disk with a = 3 still pending. The check after the loop shows that even
        // this save did not replace the 2.
        disk.readErrors.clear();
    }
    SettingsStore store(disk);
    store.open(folder);
    EXPECT_EQ(store.getInt("a"), 2);
}

TEST_F(SettingsStoreTest, TheJournalIsSyncedOffTheLoopAndFlushWaitsForIt) {
    ThreadWatchingFileSystem disk;
    SettingsStore store(disk);
    store.open(dir);
    store.setInt("a", 1);
    ASSERT_TRUE(store.commit());  // the first snapshot is synced where it is written
    // Remembers the syncs already made on this thread; the due sync further down must not add to
    // them.
    const int foldSyncs = disk.syncsHere;
    store.setInt("a", 2);
    ASSERT_TRUE(store.commit());
    // Moves the clock by exactly the delay, so the record is due at the next commit and not a
    // moment later.
    disk.clockMicros += SettingsStore::kSyncDelayMicros;
    ASSERT_TRUE(store.commit());  // due: handed to the other thread
    EXPECT_EQ(disk.syncsHere, foldSyncs) << "the loop did not wait for the disk";
    ASSERT_TRUE(store.flush());   // waits for the sync that is running
    // The count is read after the flush has waited, so it is settled: one sync, made on the other
    // thread.
    EXPECT_EQ(disk.syncsElsewhere, 1);

    // A sync that fails on the other thread is reported, and the next flush syncs again.
    disk.failSyncsWith = EIO;
    store.setInt("a", 3);
    ASSERT_TRUE(store.commit());
    disk.clockMicros += SettingsStore::kSyncDelayMicros;
    ASSERT_TRUE(store.commit());
    store.setInt("a", 4);
    ASSERT_TRUE(store.commit());
    disk.clockMicros += SettingsStore::kSyncDelayMicros;
    // The result is not checked here, because the failing sync runs on another thread and its
    // outcome may or may not be known yet. The flush below waits, so there the failure must show.
    store.commit();
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.savingFails());
    EXPECT_GE(countContaining(engine::log::takeCaptured(), "could not sync " + journal(1)), 1);
    disk.failSyncsWith = 0;
    store.setInt("a", 5);
    // Works again once syncs succeed, so an earlier failure does not leave the store refusing to
    // save.
    EXPECT_TRUE(store.flush());
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("a"), 5);
}

// The system's side of the seam: what the store's guarantee rests on.
TEST_F(SettingsStoreTest, TheSystemFileSystemNeverReplacesAndItsMappingsReachTheFile) {
    engine::store::FileSystem& real = engine::store::systemFileSystem();
    const std::string a = dir + "/a", b = dir + "/b";
    writeText(a, "new");
    writeText(b, "kept");
    // A plain rename would silently replace b. This one has to report the name as taken and leave
    // both files as they were.
    EXPECT_EQ(real.renameNew(a, b), EEXIST);
    EXPECT_EQ(readText(b), "kept");
    EXPECT_EQ(readText(a), "new");
    EXPECT_EQ(real.remove(b), 0);
    EXPECT_EQ(real.renameNew(a, b), 0);
    EXPECT_EQ(readText(b), "new");

    int handle = -1;
    EXPECT_EQ(real.createFile(b, handle), EEXIST) << "a name in use is never opened for writing";
    const std::string mapped = dir + "/mapped";
    ASSERT_EQ(real.createFile(mapped, handle), 0);
    // Gives the file its full length before it is mapped: storing to a mapped page past the end of
    // a file raises SIGBUS.
    ASSERT_EQ(real.reserve(handle, 4096), 0);
    char* data = real.map(handle, 4096);
    ASSERT_NE(data, nullptr);
    std::memcpy(data, "record", 6);
    std::string seen;
    ASSERT_EQ(real.readFile(mapped, 1 << 20, seen), 0);  // another reader sees it at once
    // The reserved room is part of the file's size, so a reader gets all 4096 bytes and has to
    // tell records from the zeros after them.
    EXPECT_EQ(seen.size(), 4096u);
    // The seventh byte is the first one not written and must be zero. The expected text is built
    // with its length, since a plain literal would stop at that zero.
    EXPECT_EQ(seen.substr(0, 7), std::string("record\0", 7));
    EXPECT_EQ(real.sync(handle), 0);
    std::size_t length = 0;
    EXPECT_EQ(real.sizeOf(handle, length), 0);
    EXPECT_EQ(length, 4096u);
    // Changes the file behind the open handle. The size asked through the handle follows at once,
    // while the mapping keeps its old length.
    ASSERT_EQ(::truncate(mapped.c_str(), 100), 0);  // another program cuts it short
    EXPECT_EQ(real.sizeOf(handle, length), 0);
    EXPECT_EQ(length, 100u) << "what the store checks before it copies into the mapping";
    real.unmap(data, 4096);
    EXPECT_EQ(real.close(handle), 0);
}

// The live journal truncated by another program on the real disk: a copy into its mapping past
// the new end would kill the game (SIGBUS); the store sees it first and saves everything anew.
TEST_F(SettingsStoreTest, AJournalTruncatedOnTheDiskIsNoticedWithoutACrash) {
    SettingsStore store;
    store.open(dir);
    store.setInt("alpha", 1);
    store.setInt("beta", 2);
    ASSERT_TRUE(store.commit());
    store.setInt("alpha", 3);
    ASSERT_TRUE(store.commit());
    engine::log::takeCaptured();
    // Cuts the file to nothing while the store still has it open, so no part of a mapping of it
    // would have file contents behind it.
    ASSERT_EQ(::truncate(journal(1).c_str(), 0), 0);
    store.setInt("alpha", 4);
    // The commit still succeeds: the change is saved without the journal that was cut short.
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), journal(1) + " was cut short by another program"), 1);
    store.setInt("alpha", 5);
    ASSERT_TRUE(store.flush());
    SettingsStore reread;
    reread.open(dir);
    EXPECT_EQ(reread.getInt("alpha"), 5);
    // Beta was last set before the journal was cut, so it is here only because the later save kept
    // the old values along with the new.
    EXPECT_EQ(reread.getInt("beta"), 2);
}

}  // namespace
