// The user's save folder: one folder named after the game. The save of earlier builds, one
// folder deeper (torqal/torqal), is read from where it lies while the folder holds none of its
// own, and its files go once the first save has put their values in the folder: nothing is lost
// or overwritten, and two saves are never mixed.
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/store/OldLayouts.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using Files = std::map<std::string, std::string>;  // file name -> content

void writeFiles(const fs::path& dir, const Files& files) {
    fs::create_directories(dir);
    for (const auto& [name, content] : files) std::ofstream(dir / name) << content;
}

// The regular files of a folder and their contents; an empty map when there is no folder.
Files readFiles(const fs::path& dir) {
    Files out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ostringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        out[entry.path().filename().string()] = text.str();
    }
    return out;
}

std::string logged() {
    std::string all;
    for (const std::string& line : engine::log::takeCaptured()) all += line + "\n";
    return all;
}

// A save made by the store in dir, holding coins = value.
void saveIn(const fs::path& dir, int value) {
    fs::create_directories(dir);
    SettingsStore store;
    store.open(dir.string());
    store.setInt("coins", value);
    ASSERT_TRUE(store.flush());
}

// The single file of the earlier layout, sealed as that layout sealed it.
const char* const kSingleFile = "torqal-settings 1\ncoins 7\nend 1 ";

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("torqal_save_folder_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        engine::log::setCapture(true);
        engine::log::takeCaptured();
    }
    void TearDown() override {
        engine::log::setCapture(false);
        fs::remove_all(root_);
    }
    fs::path root_;
};

struct OldSaveCase {
    const char* name;
    std::function<void(const fs::path& data, const fs::path& old)> prepare;
    int wantCoins;          // what the game reads at start
    bool oldStays;          // the old folder is still there after the first save
    std::vector<std::string> wantLeftInOld;  // the names of its files left (when it stays)
};

TEST_F(SaveFolderTest, TheOldSaveIsReadWhereItLiesAndGoesOnlyOnceSavedAgain) {
    const OldSaveCase cases[] = {
        {"a save of generations", [](const fs::path&, const fs::path& old) { saveIn(old, 41); }, 41, false, {}},
        {"the single file", [](const fs::path&, const fs::path& old) {
             std::string text = kSingleFile;
             char crc[16];
             // The checksum of what comes before the end line, as the store seals it.
             std::snprintf(crc, sizeof crc, "%08x\n", engine::store::crc32("torqal-settings 1\ncoins 7\n"));
             writeFiles(old, {{"torqal.settings", text + crc}});
         }, 7, false, {}},
        {"a folder that holds a save keeps it, and the old one stays",
         [](const fs::path& data, const fs::path& old) {
             saveIn(old, 41);
             saveIn(data, 5);
         }, 5, true, {"torqal-1.journal", "torqal-1.settings"}},
        {"other files stay, and the folder with them",
         [](const fs::path&, const fs::path& old) {
             saveIn(old, 41);
             writeFiles(old, {{"notes.txt", "mine"}});
         }, 41, true, {"notes.txt"}},
    };
    for (const OldSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = root_ / c.name;
        const fs::path old = data / "torqal";
        c.prepare(data, old);
        const Files oldBefore = readFiles(old);
        engine::log::takeCaptured();
        {
            SettingsStore store;
            ASSERT_EQ(store.open(data.string(), engine::store::movedFolderOf(data.string())), SettingsStore::Opened::Ready);
            EXPECT_EQ(store.getInt("coins"), c.wantCoins) << logged();
            EXPECT_EQ(readFiles(old), oldBefore) << "nothing moves before a save";
            store.setInt("gems", 1);
            ASSERT_TRUE(store.flush());
        }
        EXPECT_EQ(fs::exists(old), c.oldStays);
        if (c.oldStays) {
            std::vector<std::string> left;
            for (const auto& [name, content] : readFiles(old)) left.push_back(name);
            EXPECT_EQ(left, c.wantLeftInOld);
        }
        SettingsStore reread;
        reread.open(data.string(), engine::store::movedFolderOf(data.string()));
        EXPECT_EQ(reread.getInt("coins"), c.wantCoins);
        EXPECT_EQ(reread.getInt("gems"), 1);
    }
}

TEST_F(SaveFolderTest, AnEmptyOldFolderIsRemovedAndFoldersInsideAreLeftAlone) {
    const fs::path empty = root_ / "empty";
    fs::create_directories(empty / "torqal");
    SettingsStore store;
    store.open(empty.string(), engine::store::movedFolderOf(empty.string()));
    EXPECT_FALSE(fs::exists(empty / "torqal"));

    const fs::path inner = root_ / "inner";
    saveIn(inner / "torqal", 3);
    writeFiles(inner / "torqal" / "inside", {{"x", "1"}});
    {
        SettingsStore other;
        other.open(inner.string(), engine::store::movedFolderOf(inner.string()));
        EXPECT_EQ(other.getInt("coins"), 3);
        other.setInt("coins", 4);
        ASSERT_TRUE(other.flush());
    }
    EXPECT_EQ(readFiles(inner / "torqal"), Files{}) << "the old save's files are gone";
    EXPECT_EQ(readFiles(inner / "torqal" / "inside"), (Files{{"x", "1"}})) << "a folder in it is not the game's";
}

TEST_F(SaveFolderTest, PrefPathIsOneFolderNamedAfterTheGameAndTheOldSaveIsReadFromBelowIt) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    saveIn(root_ / "torqal" / "torqal", 99);

    const std::string path = engine::platform::prefPath("torqal");
    EXPECT_EQ(fs::path(path), root_ / "torqal/");
    EXPECT_TRUE(fs::exists(root_ / "torqal" / "torqal" / "torqal-1.settings")) << "finding the folder moves nothing";
    {
        SettingsStore store;
        store.open(path, engine::store::movedFolderOf(path));
        EXPECT_EQ(store.getInt("coins"), 99);
        EXPECT_NE(logged().find("reading the save of an earlier version in " + (root_ / "torqal" / "torqal").string()),
                  std::string::npos);
        store.setInt("coins", 100);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_FALSE(fs::exists(root_ / "torqal" / "torqal"));
    EXPECT_EQ(engine::platform::prefPath("torqal"), path) << "a second start finds the same folder";
    SettingsStore again;
    again.open(path, engine::store::movedFolderOf(path));
    EXPECT_EQ(again.getInt("coins"), 100);
    if (saved) ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
