// The store over the POSIX file system as a browser build has it (emscripten without threads):
// journals appended rather than mapped, syncs on the calling thread, no lock; four runs that
// fold often, each reading what the one before saved. Built and run by web_store_check.sh.
#include "engine/store/SettingsStore.h"
#include "engine/base/Log.h"
#include <cstdio>
#include <string>
#include <vector>
using engine::SettingsStore;
int failures = 0;
#define CHECK(c) do { if (!(c)) { std::printf("FAILED: %s (line %d)\n", #c, __LINE__); ++failures; } } while (0)
int main() {
    engine::log::setCapture(true);
    engine::store::FileSystem& fs = engine::store::systemFileSystem();
    CHECK(!fs.syncsInBackground());
    for (int run = 1; run <= 4; ++run) {
        SettingsStore store(fs, 200);  // folds every few records
        CHECK(store.open("/home/web_user/torqal") == SettingsStore::Opened::Ready);
        CHECK(store.getInt("coins") == (run - 1) * 100);
        for (int i = 1; i <= 100; ++i) {
            store.setInt("coins", (run - 1) * 100 + i);
            CHECK(store.commit());
        }
        CHECK(store.flush());
        CHECK(!store.savingFails());
    }
    // Appended, not mapped: a journal here is its records, with no room of zeros after them.
    std::vector<std::string> names;
    CHECK(fs.listFolder("/home/web_user/torqal", names) == 0);
    int journals = 0;
    for (const std::string& name : names) {
        if (name.find(".journal") == std::string::npos) continue;
        std::string text;
        CHECK(fs.readFile("/home/web_user/torqal/" + name, 1 << 20, text) == 0);
        engine::store::Values replayed;
        CHECK(engine::store::replayJournal(text, replayed).goodBytes == text.size());
        ++journals;
    }
    CHECK(journals == 2);
    int lockLines = 0, other = 0;
    for (const std::string& line : engine::log::takeCaptured()) {
        if (line.find("cannot be locked") != std::string::npos) ++lockLines;
        else if (line.find("loaded") == std::string::npos && line.find("first run") == std::string::npos) {
            std::printf("log: %s\n", line.c_str());
            ++other;
        }
    }
    CHECK(lockLines == 0);  // no locks there, and no line about it in every run's log
    CHECK(other == 0);
    std::printf("%s\n", failures ? "web store check FAILED" : "web store check: 4 runs saved and read back");
    return failures ? 1 : 0;
}
