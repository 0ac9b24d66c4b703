// The user's save folder: one folder named after the game, and the files of the older doubled
// folder (torqal/torqal) moved into it without losing or overwriting anything.
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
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

struct MoveCase {
    const char* name;
    Files old;          // in the old folder before
    Files current;      // in the new folder before
    Files wantCurrent;  // in the new folder after
    Files wantOld;      // left in the old folder after (empty: the folder is gone)
    int wantMoved;
};

TEST_F(SaveFolderTest, OldFilesMoveInAndNothingIsOverwritten) {
    const MoveCase cases[] = {
        {"a save and its backup move", {{"torqal.settings", "A"}, {"torqal.settings.bad", "B"}}, {},
         {{"torqal.settings", "A"}, {"torqal.settings.bad", "B"}}, {}, 2},
        {"a newer save stays, the old one is kept beside", {{"torqal.settings", "old"}},
         {{"torqal.settings", "new"}}, {{"torqal.settings", "new"}}, {{"torqal.settings", "old"}}, 0},
        {"two saves are never mixed: a later generation of the old one stays where it is",
         {{"torqal-3.settings", "old"}, {"torqal-3.journal", "j"}}, {{"torqal-1.settings", "new"}},
         {{"torqal-1.settings", "new"}}, {{"torqal-3.journal", "j"}, {"torqal-3.settings", "old"}}, 0},
        {"an empty old folder is removed", {}, {{"torqal.settings", "new"}}, {{"torqal.settings", "new"}}, {}, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path to = root_ / c.name;
        const fs::path from = to / "torqal";
        writeFiles(from, c.old);
        writeFiles(to, c.current);
        EXPECT_EQ(engine::platform::moveOldSave(from.string() + "/", to.string() + "/"), c.wantMoved);
        EXPECT_EQ(readFiles(to), c.wantCurrent);
        EXPECT_EQ(readFiles(from), c.wantOld);
        EXPECT_EQ(fs::exists(from), !c.wantOld.empty());
    }
}

TEST_F(SaveFolderTest, NoOldFolderIsNoWorkAndFoldersInsideAreLeftAlone) {
    EXPECT_EQ(engine::platform::moveOldSave((root_ / "nothing/").string(), root_.string()), 0);
    EXPECT_TRUE(engine::log::takeCaptured().empty());

    const fs::path from = root_ / "torqal";
    writeFiles(from / "inner", {{"x", "1"}});
    writeFiles(from, {{"torqal.settings", "A"}});
    EXPECT_EQ(engine::platform::moveOldSave(from.string(), root_.string()), 1);
    EXPECT_EQ(readFiles(root_), (Files{{"torqal.settings", "A"}}));
    EXPECT_EQ(readFiles(from / "inner"), (Files{{"x", "1"}})) << "only files move";
}

TEST_F(SaveFolderTest, PrefPathIsOneFolderNamedAfterTheGameAndTakesTheOldSave) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    writeFiles(root_ / "torqal" / "torqal", {{"torqal.settings", "progress"}});

    const std::string path = engine::platform::prefPath();
    EXPECT_EQ(fs::path(path), root_ / "torqal/");
    EXPECT_EQ(readFiles(root_ / "torqal"), (Files{{"torqal.settings", "progress"}}));
    EXPECT_FALSE(fs::exists(root_ / "torqal" / "torqal"));
    const std::string logged = [] {
        std::string all;
        for (const std::string& line : engine::log::takeCaptured()) all += line + "\n";
        return all;
    }();
    EXPECT_NE(logged.find("moved 1 saved file"), std::string::npos) << logged;

    EXPECT_EQ(engine::platform::prefPath(), path) << "a second start finds the same folder";
    if (saved) ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
