// What a player's machine does to the save folder besides the game, on the disk in memory: a
// stray file with an odd name, the folder deleted or replaced while the game runs, a disk full
// when a run starts, a sync that fails, a second game on the same folder, a folder that cannot
// be made. Each time nothing is lost in silence: the progress is kept, or the failure is said.
#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"
#include "engine/store/SaveFolder.h"
#include "../crash/SimFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::SettingsStore;
using simfs::Cut;
using simfs::SimFileSystem;

const std::string kDir = "/data";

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

// The names in the folder (without the folder), sorted.
std::vector<std::string> namesIn(const SimFileSystem& disk, const std::string& folder = kDir) {
    std::vector<std::string> out;
    for (const auto& entry : disk.names) {
        if (simfs::parentOf(entry.first) == folder) out.push_back(entry.first.substr(folder.size() + 1));
    }
    return out;
}

class SaveHazardTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log::setCapture(true); }
    void TearDown() override { engine::log::setCapture(false); }

    // One run of the game that sets coins and quits (with the flush a quit makes).
    void runSetting(SimFileSystem& folder, int coins) {
        SettingsStore store(folder);
        ASSERT_EQ(store.open(kDir), SettingsStore::Opened::Ready);
        store.setInt("coins", coins);
        ASSERT_TRUE(store.flush()) << joined(engine::log::takeCaptured());
    }
    // What the next run finds after a power cut (the disk holds only what was synced).
    int coinsAfterPowerCut(const SimFileSystem& folder, const char* key = "coins") {
        SimFileSystem next = folder.afterCrash(Cut::PowerCut);
        SettingsStore store(next);
        store.open(kDir);
        return store.getInt(key);
    }
    void tick(SimFileSystem& disk, int64_t micros = 1000000 / 60) { disk.clockMicros += micros; }
};

// --- Generation numbers the reader can always read -------------------------------------------

TEST_F(SaveHazardTest, AStrayGenerationNameNeverHidesTheSavesThatFollow) {
    struct Stray {
        const char* name;
        int logged;  // lines a run writes about it
    };
    const Stray strays[] = {
        {"torqal-999999999999999999.x", 0},             // not a name the store uses at all
        {"torqal-1000000000000000000.settings", 1},     // more digits than a generation has
        {"torqal-99999999999999999999999.journal", 1},  // far more
        {"torqal-007.settings", 1},                     // a leading zero: never written so
        {"torqal-0.journal", 1},
        {"torqal-999999999999999999.journal", 1},       // the last number: a generation there could have no successor
        {"torqal-999999999999999999.settings", 1},
    };
    for (const Stray& stray : strays) {
        SCOPED_TRACE(stray.name);
        SimFileSystem disk;
        runSetting(disk, 1);
        const std::string text = std::string(stray.name).ends_with(".settings")
                                     ? engine::store::serializeSnapshot({{"coins", 99}})  // a good snapshot, even: never read
                                     : "not a save";
        disk.names[kDir + "/" + stray.name] = std::make_shared<simfs::File>(simfs::File{text, text, 0});
        for (int run = 2; run <= 4; ++run) {
            engine::log::takeCaptured();
            SettingsStore store(disk);
            store.open(kDir);
            EXPECT_EQ(store.getInt("coins"), run - 1) << "the save of the run before";
            store.setInt("coins", run);
            EXPECT_TRUE(store.flush());
            EXPECT_EQ(store.stats().folds, 1u) << "a new generation, under a number of its own";
            const std::vector<std::string> lines = engine::log::takeCaptured();
            EXPECT_EQ(countContaining(lines, stray.name), stray.logged) << joined(lines);
        }
        std::vector<std::string> names = namesIn(disk);
        EXPECT_NE(std::find(names.begin(), names.end(), stray.name), names.end()) << "left alone";
        EXPECT_EQ(names.size(), 5u) << "two generations and the stray: " << ::testing::PrintToString(names);
    }
}

// A save copied in under the highest number there is: it is read, and saving goes on under the
// number after the highest one of the lower half; the files at the top go aside (kept, not
// removed) once that generation holds their state. Where they cannot be moved, nothing is called
// saved (the one at the top would be read in its place) until they can.
TEST_F(SaveHazardTest, NumbersUsedUpStartAgainBelowWithTheTopKeptAside) {
    using engine::store::FileKind;
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "the top cannot be moved at first" : "the top moves aside");
        SimFileSystem disk;
        runSetting(disk, 1);
        const std::string top = kDir + "/" + engine::store::generationName(engine::store::kMaxGeneration, FileKind::Snapshot);
        const std::string topText = engine::store::serializeSnapshot({{"coins", 9}, {"gems", 4}});
        disk.names[top] = std::make_shared<simfs::File>(simfs::File{topText, topText, 0});
        if (stuck) disk.renameErrors[top] = EPERM;
        engine::log::takeCaptured();
        SettingsStore store(disk);
        store.open(kDir);
        EXPECT_EQ(store.getInt("coins"), 9);
        store.setInt("coins", 10);
        EXPECT_EQ(store.commit(), !stuck) << joined(engine::log::takeCaptured());
        if (stuck) {
            EXPECT_TRUE(store.savingFails()) << "the notice says it";
            EXPECT_EQ(coinsAfterPowerCut(disk), 9) << "the top is still the save: the change is not called saved";
            disk.renameErrors.clear();
            tick(disk, SettingsStore::kSyncDelayMicros);
            EXPECT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
        }
        EXPECT_FALSE(store.savingFails());
        store.setInt("coins", 11);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(coinsAfterPowerCut(disk), 11);
        EXPECT_EQ(coinsAfterPowerCut(disk, "gems"), 4);
        std::vector<std::string> names = namesIn(disk);
        EXPECT_FALSE(disk.names.count(top)) << ::testing::PrintToString(names);
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
                      return name.starts_with("torqal.settings.damaged-") && disk.read(kDir + "/" + name) == topText;
                  }), 1) << "kept aside: " << ::testing::PrintToString(names);
        for (const std::string& name : names) EXPECT_LE(name.size(), std::string("torqal-999999999999999999.settings").size()) << name;
        runSetting(disk, 12);  // and the runs after go on as ever
        EXPECT_EQ(coinsAfterPowerCut(disk), 12);
    }
}

// Junk under the numbers the store uses, above the save: moved aside at the start, each with one
// rename (the next free copy's name found once), so that the first save costs what it always does,
// and the numbers they held decide nothing (a stray under the last one leaves saving going on).
TEST_F(SaveHazardTest, StraysByTheThousandAreMovedAsideAtTheStartOneRenameEach) {
    SimFileSystem disk;
    runSetting(disk, 1);
    auto plant = [&](uint64_t number, engine::store::FileKind kind) {
        const std::string name = kDir + "/" + engine::store::generationName(number, kind);
        disk.names[name] = std::make_shared<simfs::File>(simfs::File{"junk", "junk", 0});
    };
    for (uint64_t n = 2; n < 1002; ++n) plant(n, engine::store::FileKind::Journal);
    for (uint64_t n = 1002; n < 2002; ++n) plant(n, engine::store::FileKind::Snapshot);
    plant(engine::store::kMaxGeneration, engine::store::FileKind::Journal);  // the highest number the store writes
    disk.names[kDir + "/torqal.settings.damaged-7"] = std::make_shared<simfs::File>(simfs::File{"kept", "kept", 0});
    engine::log::takeCaptured();
    disk.renamesTried = 0;

    SettingsStore store(disk);
    store.open(kDir);
    EXPECT_EQ(store.getInt("coins"), 1);
    EXPECT_EQ(disk.renamesTried, 2001) << "one rename a stray";
    EXPECT_EQ(disk.read(kDir + "/torqal.settings.damaged-8"), "junk") << "after the highest copy there is";
    EXPECT_EQ(disk.read(kDir + "/torqal.settings.damaged-7"), "kept");
    const int callsBefore = disk.calls;
    store.setInt("coins", 2);
    ASSERT_TRUE(store.flush()) << joined(engine::log::takeCaptured());
    EXPECT_LT(disk.calls - callsBefore, 40) << "the first save costs what it costs without strays";
    EXPECT_TRUE(disk.names.count(kDir + "/torqal-2.settings")) << "numbered after what is left";
    EXPECT_EQ(coinsAfterPowerCut(disk), 2);
    for (const std::string& name : namesIn(disk)) EXPECT_FALSE(name.starts_with("torqal-1") && name.size() > 20) << name;
}

// What a kill leaves of a fold cut short (a snapshot never renamed into place, the journal made
// for it) is removed at the next start, not only once a fold succeeds: kills on a full disk
// do not pile them up.
TEST_F(SaveHazardTest, WhatAFoldCutShortLeftIsRemovedAtTheNextStart) {
    SimFileSystem disk;
    runSetting(disk, 1);
    disk.names[kDir + "/torqal-2.settings.tmp"] = std::make_shared<simfs::File>(simfs::File{"half a snap", "", 0});
    disk.names[kDir + "/torqal-2.journal"] = std::make_shared<simfs::File>(simfs::File{std::string(4096, '\0'), "", 0});
    disk.capacity = 0;  // and nothing can be written
    engine::log::takeCaptured();
    SettingsStore store(disk);
    store.open(kDir);
    EXPECT_EQ(store.getInt("coins"), 1);
    EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"torqal-1.journal", "torqal-1.settings"}));
    const std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "damaged"), 0) << "a fold cut short is no damage: " << joined(lines);
}

// The store writes no file its reader refuses: a commit that would is refused, said, and the
// files keep the last state that fits; with fewer values it saves again.
TEST_F(SaveHazardTest, ValuesTooManyToBeReadBackAreRefusedNotWritten) {
    SimFileSystem disk;
    SettingsStore store(disk);
    store.open(kDir);
    store.setInt("coins", 1);
    ASSERT_TRUE(store.commit());
    const std::string pad(110, 'x');
    const int keys = 34000;  // about 4.3 MB of snapshot, more than a settings file may hold
    for (int i = 0; i < keys; ++i) store.setInt("pad." + pad + "." + std::to_string(i), i + 1);
    EXPECT_FALSE(store.commit()) << "one record of them all is more than a record may hold, their snapshot more than a file";
    EXPECT_TRUE(store.savingFails());
    EXPECT_EQ(store.trouble(), SettingsStore::Trouble::TooLarge);
    EXPECT_FALSE(store.flush());
    const std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "a settings file holds at most 4194304 bytes"), 1) << joined(lines);
    for (const auto& [path, file] : disk.names) EXPECT_LE(file->data.size(), engine::store::kMaxFileBytes) << path;
    EXPECT_EQ(coinsAfterPowerCut(disk), 1) << "the last state that fits";

    for (int i = 0; i < keys / 2; ++i) store.setInt("pad." + pad + "." + std::to_string(i), 0);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.savingFails());
    SimFileSystem next = disk.afterCrash(Cut::PowerCut);
    SettingsStore reread(next);
    reread.open(kDir);
    EXPECT_EQ(reread.getInt("pad." + pad + "." + std::to_string(keys - 1)), keys);
    EXPECT_EQ(reread.getInt("coins"), 1);
}

// A record longer than the reader takes (many values changed in one tick) goes to a new snapshot
// instead, where the journal is appended to as where it is mapped.
TEST_F(SaveHazardTest, ARecordTooLongToBeReadBackGoesToASnapshotInstead) {
    for (bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "mapped" : "appended");
        SimFileSystem disk;
        disk.mappable = mapped;
        SettingsStore store(disk);
        store.open(kDir);
        store.setInt("coins", 1);
        ASSERT_TRUE(store.commit());
        const std::string pad(110, 'x');
        for (int i = 0; i < 9000; ++i) store.setInt("pad." + pad + "." + std::to_string(i), i + 1);  // a record of about 1.1 MB
        EXPECT_TRUE(store.commit());
        for (const auto& [path, file] : disk.names) {
            if (path.ends_with(".journal")) {
                EXPECT_LE(file->data.size(), SettingsStore::kJournalBytes) << path;
            }
        }
        SimFileSystem next = disk.afterCrash(Cut::Kill);
        engine::log::takeCaptured();
        SettingsStore reread(next);
        reread.open(kDir);
        EXPECT_EQ(reread.getInt("pad." + pad + ".8999"), 9000);
        EXPECT_EQ(countContaining(engine::log::takeCaptured(), "damaged"), 0);
    }
}

// A file this user may not read (left 0600 by another user) may well be good: it stays where it
// is, nothing is saved over it, and the player is told why.
TEST_F(SaveHazardTest, AFileThatMayNotBeReadStaysAndSavingSaysWhy) {
    for (int error : {EACCES, EPERM}) {
        SCOPED_TRACE(std::strerror(error));
        SimFileSystem disk;
        runSetting(disk, 1);
        runSetting(disk, 2);  // generation 2, say another user's
        const std::vector<std::string> before = namesIn(disk);
        disk.readErrors[kDir + "/torqal-2.settings"] = error;
        engine::log::takeCaptured();
        SettingsStore store(disk);
        store.open(kDir);
        store.setInt("coins", 3);
        EXPECT_FALSE(store.commit());
        EXPECT_TRUE(store.savingFails());
        EXPECT_EQ(store.trouble(), SettingsStore::Trouble::CannotRead);
        EXPECT_EQ(namesIn(disk), before) << "nothing moved, nothing written";
        const std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "damaged"), 0) << joined(lines);
        EXPECT_EQ(countContaining(lines, "snapshot /data/torqal-2.settings cannot be read (" + std::string(std::strerror(error))), 1)
            << joined(lines);
        disk.readErrors.clear();
        EXPECT_EQ(coinsAfterPowerCut(disk), 2) << "readable again, it is the save";
    }
}

// --- A data folder deleted or replaced while the game runs ------------------------------------

TEST_F(SaveHazardTest, AFolderDeletedOrReplacedIsMadeAgainAndHoldsEverythingAtTheNextSync) {
    struct Loss {
        const char* name;
        std::function<void(SimFileSystem&)> happen;
        bool changeAfter;  // the game changes a value after it (else the next sync is the quit's flush)
    };
    const Loss losses[] = {
        {"deleted", [](SimFileSystem& d) { d.deleteFolder(kDir); }, true},
        {"deleted, nothing changed after", [](SimFileSystem& d) { d.deleteFolder(kDir); }, false},
        {"replaced by an empty one", [](SimFileSystem& d) { d.deleteFolder(kDir, true); }, true},
        {"replaced by one that holds another save", [](SimFileSystem& d) {
             d.deleteFolder(kDir, true);
             for (const char* name : {"/torqal-7.settings", "/torqal-7.journal"}) {
                 d.names[kDir + name] = std::make_shared<simfs::File>(simfs::File{"", "", 0});
             }
             d.names[kDir + "/torqal-7.settings"]->data = engine::store::serializeSnapshot({{"coins", 700}});
             d.names[kDir + "/torqal-7.journal"]->data = std::string(engine::store::kJournalHeader);
         }, true},
        {"renamed away", [](SimFileSystem& d) { d.renameFolder(kDir, kDir + ".old"); }, true},
        {"its files deleted, the folder kept", [](SimFileSystem& d) {
             for (const std::string& name : namesIn(d)) d.names.erase(kDir + "/" + name);
         }, true},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        SimFileSystem disk;
        SettingsStore store(disk);
        store.open(kDir);
        store.setInt("coins", 1);
        store.setInt("gems", 2);
        ASSERT_TRUE(store.commit());
        tick(disk, SettingsStore::kSyncDelayMicros);
        ASSERT_TRUE(store.commit());  // all of it synced
        engine::log::takeCaptured();

        loss.happen(disk);
        if (loss.changeAfter) {
            store.setInt("coins", 3);
            ASSERT_TRUE(store.commit());  // into the journal, which no name leads to any more
            tick(disk, SettingsStore::kSyncDelayMicros);
            EXPECT_TRUE(store.commit());  // its sync is due: the loss is seen and mended
        }
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.savingFails());
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "were deleted or replaced while the game ran"), 1) << joined(lines);
        EXPECT_TRUE(disk.holdsLock());
        const int coins = loss.changeAfter ? 3 : 1;
        EXPECT_EQ(coinsAfterPowerCut(disk), coins) << "the whole state, durable: " << ::testing::PrintToString(namesIn(disk));
        EXPECT_EQ(coinsAfterPowerCut(disk, "gems"), 2);
    }
}

// A folder renamed away (a player tidying up, a backup tool) is seen at the next record, whether
// or not the folder could be locked: from then on nothing goes to it, and the folder made again at
// the path holds everything.
TEST_F(SaveHazardTest, AFolderRenamedAwayGetsNoRecordAfterTheMove) {
    for (const int lockError : {0, ENOLCK}) {
        SCOPED_TRACE(lockError ? "the folder could not be locked" : "the folder is locked");
        SimFileSystem disk;
        disk.lockError = lockError;
        SettingsStore store(disk);
        store.open(kDir);
        store.setInt("coins", 1);
        store.setInt("gems", 2);
        ASSERT_TRUE(store.commit());
        store.setInt("coins", 2);
        ASSERT_TRUE(store.commit());  // a record in the journal, not synced yet
        engine::log::takeCaptured();

        const std::string moved = "/moved";
        disk.renameFolder(kDir, moved);
        auto contents = [&] {  // each file's bytes, without the zeros of a journal's room
            std::map<std::string, std::string> out;
            for (const std::string& name : namesIn(disk, moved)) {
                std::string data = disk.read(moved + "/" + name);
                data.erase(data.find_last_not_of('\0') + 1);
                out[name] = data;
            }
            return out;
        };
        const std::map<std::string, std::string> movedBefore = contents();
        for (int coins = 3; coins <= 5; ++coins) {
            store.setInt("coins", coins);
            EXPECT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
            tick(disk);
        }
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.savingFails());
        EXPECT_EQ(contents(), movedBefore) << "nothing more reached the folder moved away";
        EXPECT_EQ(countContaining(engine::log::takeCaptured(), "were deleted or replaced while the game ran"), 1);
        EXPECT_EQ(coinsAfterPowerCut(disk), 5) << ::testing::PrintToString(namesIn(disk));
        EXPECT_EQ(coinsAfterPowerCut(disk, "gems"), 2);
    }
}

TEST_F(SaveHazardTest, AFolderThatCannotBeMadeAgainIsReportedUntilItCan) {
    SimFileSystem disk;
    SettingsStore store(disk);
    store.open(kDir);
    store.setInt("coins", 1);
    ASSERT_TRUE(store.commit());
    disk.deleteFolder(kDir);
    disk.writeError = EROFS;  // the disk went read-only, say
    store.setInt("coins", 2);
    store.commit();
    tick(disk, SettingsStore::kSyncDelayMicros);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(store.commit());
        EXPECT_TRUE(store.savingFails()) << "the notice shows until the state is saved again";
        tick(disk);
    }
    EXPECT_FALSE(store.flush());
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "could not make the folder /data: Read-only file system"), 1) << joined(lines);
    disk.writeError = 0;
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.savingFails());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "again after earlier failures"), 1);
    EXPECT_EQ(coinsAfterPowerCut(disk), 2);
}

// --- A run that starts on a full disk ---------------------------------------------------------

TEST_F(SaveHazardTest, ARunStartingOnAFullDiskGoesOnInTheRoomOfItsLastJournal) {
    for (bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "mapped journal" : "appended journal");
        SimFileSystem disk;
        disk.mappable = mapped;
        {
            SettingsStore store(disk, 256);
            store.open(kDir);
            for (int i = 0; i < 40; ++i) store.setInt("slot." + std::to_string(i), 1000 + i);  // a snapshot of some size
            ASSERT_TRUE(store.flush());
        }
        disk = disk.afterCrash(Cut::Kill);
        const std::vector<std::string> before = namesIn(disk);
        // Full: no snapshot fits. An appended journal has some bytes to grow into, fewer than a
        // snapshot takes; a mapped one has the room it was made with.
        disk.capacity = 0;
        for (const auto& entry : disk.names) disk.capacity += entry.second->data.size();
        if (!mapped) disk.capacity += 200;
        engine::log::takeCaptured();

        SettingsStore store(disk, 256);  // folds are tried (and fail) while the disk is full
        store.open(kDir);
        int saved = 0;
        for (int i = 1; i <= 60; ++i) {
            tick(disk, 100000);
            store.setInt("coins", i);
            if (!store.commit()) break;
            saved = i;
        }
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "no room for a new snapshot; saving in the room left in /data/torqal-1.journal"), 1)
            << joined(lines);
        if (mapped) {
            EXPECT_EQ(saved, 60) << joined(lines);
            EXPECT_FALSE(store.savingFails()) << "saved: only a new snapshot waits for room";
        } else {
            EXPECT_GE(saved, 10) << "the bytes left hold a few records: " << joined(lines);
            EXPECT_LT(saved, 60);
            EXPECT_TRUE(store.savingFails()) << "once they are used up, it says so";
        }
        EXPECT_EQ(namesIn(disk), before) << "no new file on a full disk";
        EXPECT_TRUE(store.flush() || !mapped);
        EXPECT_EQ(coinsAfterPowerCut(disk), saved);
        EXPECT_EQ(disk.violations, 0) << (disk.violationLog.empty() ? "" : disk.violationLog.front());

        // Room again: the next fold is a new generation, the journal of the full disk the one before it.
        disk.capacity = SIZE_MAX;
        for (int i = 61; i <= 200 && store.stats().folds == 0; ++i) {
            tick(disk, 100000);  // a fold that found no room is tried again a second later
            store.setInt("coins", i);
            ASSERT_TRUE(store.commit()) << joined(engine::log::takeCaptured());
            saved = i;
        }
        EXPECT_EQ(store.stats().folds, 1u);
        EXPECT_FALSE(store.savingFails());
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(coinsAfterPowerCut(disk), saved);
        EXPECT_EQ(coinsAfterPowerCut(disk, "slot.39"), 1039);
    }
}

// The disk nearly full when a run starts: the first change's snapshot would fit, but not the room
// of its journal. The run goes on in the room of its last journal rather than trade it for a
// snapshot with no room for records: every change is kept, or the player is told at the first
// one that is not. The same on a disk with one free name (inode).
TEST_F(SaveHazardTest, ANearlyFullDiskKeepsTheRunInTheRoomItHas) {
    struct Limit {
        const char* name;
        std::size_t freeBytes, freeNames;
    };
    const Limit limits[] = {{"8 KB free", 8192, SIZE_MAX}, {"one free name", SIZE_MAX, 1}, {"no name free", SIZE_MAX, 0}};
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.name);
        SimFileSystem disk;
        runSetting(disk, 1);
        disk = disk.afterCrash(Cut::Kill);
        if (limit.freeBytes != SIZE_MAX) {
            disk.capacity = limit.freeBytes;
            for (const auto& entry : disk.names) disk.capacity += entry.second->data.size();
        }
        if (limit.freeNames != SIZE_MAX) disk.fileLimit = disk.names.size() + disk.folders.size() + limit.freeNames;
        SettingsStore store(disk);
        store.open(kDir);
        int kept = 0;
        bool told = false;
        for (int i = 1; i <= 400; ++i) {
            tick(disk);
            store.setInt("kp", i);
            store.setInt("pad." + std::string(110, 'x') + "." + std::to_string(i), i);
            const bool saved = store.commit();
            if (!saved || store.savingFails()) {
                told = true;
                break;
            }
            kept = i;
        }
        EXPECT_TRUE(kept == 400 || told);
        EXPECT_EQ(kept, 400) << "the room of the last journal holds them all";
        EXPECT_TRUE(store.flush());
        SimFileSystem next = disk.afterCrash(Cut::PowerCut);
        SettingsStore reread(next);
        reread.open(kDir);
        EXPECT_EQ(reread.getInt("kp"), kept);
        EXPECT_EQ(reread.getInt("coins"), 1);
        EXPECT_EQ(disk.violations, 0) << (disk.violationLog.empty() ? "" : disk.violationLog.front());
    }
}

TEST_F(SaveHazardTest, AJournalEndingInDamageIsNeverGoneOnWith) {
    SimFileSystem disk;
    disk.mappable = false;
    runSetting(disk, 1);
    auto& journal = disk.names.at("/data/torqal-1.journal");
    journal->data += "\x05\x01";  // a record cut short by a kill
    journal->synced = journal->data;
    disk.capacity = 0;
    for (const auto& entry : disk.names) disk.capacity += entry.second->data.size();
    disk.capacity += 10;  // a record's worth, not a snapshot's
    SettingsStore store(disk);
    store.open(kDir);
    engine::log::takeCaptured();
    store.setInt("coins", 2);
    EXPECT_FALSE(store.commit()) << "a record after the torn one would read as damage";
    EXPECT_TRUE(store.savingFails());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "no room for a new snapshot"), 0);
}

// --- A sync that fails ------------------------------------------------------------------------

TEST_F(SaveHazardTest, AfterAFailedSyncEverythingGoesToAFreshGenerationBeforeItIsCalledSaved) {
    for (bool atFlush : {false, true}) {
        SCOPED_TRACE(atFlush ? "the sync of a flush" : "a sync that fell due");
        SimFileSystem disk;
        SettingsStore store(disk);
        store.open(kDir);
        store.setInt("coins", 1);
        ASSERT_TRUE(store.commit());  // generation 1
        store.setInt("coins", 2);
        ASSERT_TRUE(store.commit());  // a record in its journal
        const std::string journalPath = "/data/torqal-1.journal";
        engine::log::takeCaptured();

        disk.syncError = EIO;
        if (atFlush) {
            EXPECT_FALSE(store.flush());
        } else {
            tick(disk, SettingsStore::kSyncDelayMicros);
            EXPECT_FALSE(store.commit());
        }
        EXPECT_TRUE(store.savingFails());
        for (int i = 0; i < 3; ++i) {
            tick(disk, SettingsStore::kSyncDelayMicros);
            EXPECT_FALSE(store.commit()) << "a fresh generation cannot be synced either";
        }
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "could not sync " + journalPath), 1) << joined(lines);
        EXPECT_EQ(countContaining(lines, "again"), 0) << joined(lines);

        disk.syncError = 0;
        EXPECT_TRUE(store.commit()) << "nothing changed, but the state is not on the disk yet";
        EXPECT_FALSE(store.savingFails());
        lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "saved /data/torqal-2.settings again after earlier failures"), 1) << joined(lines);
        const simfs::File& old = *disk.names.at(journalPath);
        EXPECT_NE(old.synced, old.data) << "the journal whose sync failed is never synced again";
        EXPECT_EQ(coinsAfterPowerCut(disk), 2);
    }
}

TEST_F(SaveHazardTest, AFoldWhoseNamesMayNotHaveReachedTheDiskIsMadeAgainUnderAFreshNumber) {
    SimFileSystem disk;
    SettingsStore store(disk, 100);  // folds every few records
    store.open(kDir);
    store.setInt("coins", 1);
    ASSERT_TRUE(store.commit());
    engine::log::takeCaptured();
    disk.folderSyncError = EIO;
    int coins = 1;
    while (store.stats().folds == 1 && coins < 100) {  // records, until one is followed by a fold
        store.setInt("coins", ++coins);
        EXPECT_TRUE(store.commit()) << "the record saved the change, whatever the fold after it did";
    }
    ASSERT_EQ(store.stats().folds, 2u);
    EXPECT_TRUE(store.hasUnsavedChanges()) << "the new generation's names may never reach the disk";
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.savingFails());
    EXPECT_TRUE(disk.names.count("/data/torqal-1.settings")) << "nothing older goes while the new names may be lost";
    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(countContaining(lines, "could not sync folder /data"), 1) << joined(lines);
    EXPECT_EQ(countContaining(lines, "again"), 0) << joined(lines);

    disk.folderSyncError = 0;
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.savingFails());
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "again after earlier failures"), 1);
    EXPECT_EQ(coinsAfterPowerCut(disk), coins);
}

// A folder whose sync always fails (EIO, or EINVAL where the file system has none): a fresh
// generation at most once a sync delay, never more than one of them waiting, each the one before
// removed when it is written; reported once; tidied as soon as a sync works again.
TEST_F(SaveHazardTest, AFolderThatCannotBeSyncedIsRetriedAtABoundedRateWithBoundedFiles) {
    for (int error : {EIO, EINVAL}) {
        SCOPED_TRACE(std::strerror(error));
        SimFileSystem disk;
        runSetting(disk, 1);
        SettingsStore store(disk);
        store.open(kDir);
        engine::log::takeCaptured();
        disk.folderSyncError = error;  // from the first fold of the run on
        std::size_t mostFiles = 0;
        for (int t = 1; t <= 600; ++t) {  // ten seconds, a change every tick
            tick(disk);
            store.setInt("coins", 1 + t);
            store.commit();
            mostFiles = std::max(mostFiles, namesIn(disk).size());
        }
        EXPECT_TRUE(store.savingFails());
        EXPECT_LE(store.stats().folds, 12u) << "about one a second";
        EXPECT_LE(mostFiles, 6u) << ::testing::PrintToString(namesIn(disk));
        std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "could not sync folder /data"), 1) << joined(lines);

        disk.folderSyncError = 0;
        for (int t = 0; t < 61 && store.savingFails(); ++t) {
            tick(disk);
            store.commit();
        }
        EXPECT_FALSE(store.savingFails()) << "saved within a second of the sync working";
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(coinsAfterPowerCut(disk), 601);
        EXPECT_LE(namesIn(disk).size(), 4u) << "two generations: " << ::testing::PrintToString(namesIn(disk));
    }
}

// --- A journal cut short under the game --------------------------------------------------------

// Another program truncates the live journal: the game notices before it copies a record past the
// file's end (which would kill it), and saves everything to a fresh generation.
TEST_F(SaveHazardTest, AJournalTruncatedUnderTheGameIsNoticedAndEverythingSavedAgain) {
    for (auto [mapped, cutTo] : {std::pair{true, std::size_t{0}}, std::pair{true, std::size_t{20}},
                                 std::pair{true, SettingsStore::kJournalBytes - 1}, std::pair{false, std::size_t{0}},
                                 std::pair{false, std::size_t{20}}}) {
        SCOPED_TRACE(std::string(mapped ? "mapped, cut to " : "appended, cut to ") + std::to_string(cutTo));
        SimFileSystem disk;
        disk.mappable = mapped;
        SettingsStore store(disk);
        store.open(kDir);
        store.setInt("coins", 1);
        store.setInt("gems", 2);
        ASSERT_TRUE(store.commit());
        store.setInt("coins", 3);
        ASSERT_TRUE(store.commit());
        engine::log::takeCaptured();
        disk.truncate(kDir + "/torqal-1.journal", cutTo);
        store.setInt("coins", 4);
        EXPECT_TRUE(store.commit());
        EXPECT_EQ(disk.violations, 0) << (disk.violationLog.empty() ? "" : disk.violationLog.front());
        ASSERT_FALSE(disk.crashed);
        const std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_EQ(countContaining(lines, "torqal-1.journal was cut short by another program"), 1) << joined(lines);
        store.setInt("coins", 5);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(coinsAfterPowerCut(disk), 5);
        EXPECT_EQ(coinsAfterPowerCut(disk, "gems"), 2);
    }
}

// --- One game a folder ------------------------------------------------------------------------

TEST_F(SaveHazardTest, ASecondGameOnTheFolderTouchesNothing) {
    SimFileSystem disk;
    runSetting(disk, 5);
    disk = disk.afterCrash(Cut::Kill);
    const auto before = disk.names;
    disk.lockError = EWOULDBLOCK;  // another game holds it
    const int callsBefore = disk.calls;
    SettingsStore second(disk);
    EXPECT_EQ(second.open(kDir), SettingsStore::Opened::InUse);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.getInt("coins"), 0) << "nothing was read";
    second.setInt("coins", 6);
    EXPECT_FALSE(second.commit());
    EXPECT_FALSE(second.flush());
    EXPECT_EQ(disk.names, before);
    EXPECT_EQ(disk.calls - callsBefore, 2) << "making the folder (there already) and asking for the lock";
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "is in use by another game"), 1);
}

TEST_F(SaveHazardTest, WhereThereAreNoLocksTheGameGoesOnAndSaysSo) {
    for (int error : {ENOSYS, EOPNOTSUPP, ENOLCK, EACCES}) {
        SCOPED_TRACE(std::strerror(error));
        SimFileSystem disk;
        disk.lockError = error;
        engine::log::takeCaptured();
        runSetting(disk, 5);
        // Said where a lock should have worked; a system without any (a browser) is no news.
        EXPECT_EQ(countContaining(engine::log::takeCaptured(), "cannot be locked"), error == ENOSYS ? 0 : 1);
        SettingsStore store(disk);
        store.open(kDir);
        EXPECT_EQ(store.locksMissing(), error != ENOSYS) << "the notice tells the player two games would clash";
        EXPECT_EQ(countContaining(engine::log::takeCaptured(), "two games on it would lose each other's progress"),
                  error == ENOSYS ? 0 : 1);
        EXPECT_EQ(coinsAfterPowerCut(disk), 5);
    }
}

// Where locks fail (network and FUSE folders), a game marks the folder as its own in a lock
// file: a game started on it later takes it over, and the one before, at its next fold or within
// a sync delay, sees that and saves nothing more there, and says so: never two games saving over
// each other in silence, and no stale lock that keeps a player out after a crash.
TEST_F(SaveHazardTest, WhereLocksFailAGameStartedLaterTakesTheFolderOverAndTheOneBeforeSaysSo) {
    for (int error : {EOPNOTSUPP, ENOLCK}) {
        SCOPED_TRACE(std::strerror(error));
        SimFileSystem disk;
        disk.lockError = error;
        disk.identity = "host 100 1";
        auto first = std::make_unique<SettingsStore>(disk);
        first->open(kDir);
        first->setInt("coins", 1);
        ASSERT_TRUE(first->commit());
        EXPECT_EQ(disk.read(kDir + "/torqal.lock"), "host 100 1\n");
        engine::log::takeCaptured();

        disk.identity = "host 200 2";  // a second game on the folder
        SettingsStore second(disk);
        ASSERT_EQ(second.open(kDir), SettingsStore::Opened::Ready);
        EXPECT_EQ(second.getInt("coins"), 1);
        second.setInt("coins", 10);
        ASSERT_TRUE(second.commit());

        first->setInt("coins", 2);
        bool firstSaved = true;
        for (int t = 0; t < 70 && firstSaved; ++t) {  // a little more than a second
            tick(disk);
            first->setInt("coins", 2 + t);
            firstSaved = first->commit();
        }
        EXPECT_FALSE(firstSaved) << "the game before stops saving within a second";
        EXPECT_TRUE(first->savingFails());
        EXPECT_EQ(first->trouble(), SettingsStore::Trouble::TakenOver);
        EXPECT_EQ(countContaining(engine::log::takeCaptured(), "another game started on /data and took it over"), 1);
        first.reset();  // quits: the mark it no longer has stays the other game's
        EXPECT_EQ(disk.read(kDir + "/torqal.lock"), "host 200 2\n");
        second.setInt("gems", 5);
        EXPECT_TRUE(second.flush());
        EXPECT_FALSE(second.savingFails());
        EXPECT_EQ(coinsAfterPowerCut(disk), 10);
        EXPECT_EQ(coinsAfterPowerCut(disk, "gems"), 5);
    }
}

// --- A folder that cannot be made at all -------------------------------------------------------

TEST_F(SaveHazardTest, AFolderThatCannotBeMadeIsSaidFromTheStartAndNothingIsWritten) {
    SimFileSystem disk;
    disk.names["/home"] = std::make_shared<simfs::File>();  // a file where a folder should be
    SettingsStore store(disk);
    EXPECT_EQ(store.open("/home/player/torqal"), SettingsStore::Opened::NoFolder);
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.savingFails()) << "before any save is tried: the notice shows at once";
    EXPECT_EQ(countContaining(engine::log::takeCaptured(), "the data folder /home/player/torqal cannot be made (could not make the folder /home/player: Not a directory)"), 1);
    store.setInt("coins", 3);
    EXPECT_EQ(store.getInt("coins"), 3) << "the run plays on, in memory";
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(disk.names.size(), 1u);
}

}  // namespace
