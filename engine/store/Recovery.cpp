#include "engine/store/Recovery.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/store/OldLayouts.h"

namespace engine::store {
namespace {

using Read = SaveFolder::Read;

// What a fold cut short leaves of the journal it made for its snapshot: nothing, or its room of zeros.
bool holdsNothing(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; });
}

// A kill while the generations at the top of the numbers were set aside (SettingsStore: the
// numbers used up) leaves the journal of the last one without its snapshot, its state in a
// generation of the lower half: a journal intact to its end, not damage. The next save sets it aside.
bool leftBySettingAside(uint64_t number, uint64_t loaded, const std::string& text) {
    if (loaded == 0 || loaded > kMaxGeneration / 2 || number <= kMaxGeneration / 2) return false;
    Values ignored;
    return text.starts_with(kJournalHeader) && !replayJournal(text, ignored).damaged;
}

// Only the journal of the loaded snapshot's generation: its records were made on that snapshot.
// The journals of newer generations whose snapshots were damaged were made on states that are
// gone; they are kept aside rather than mixed into an older state.
// True when one of them was damage kept aside.
bool replayJournals(SaveFolder& folder, const Listing& listing, LoadedState& state) {
    bool keptAside = false;
    for (const Generation& g : listing.generations) {
        if (!g.journal) continue;
        const std::string name = generationName(g.number, FileKind::Journal);
        if (g.number > state.generation) {
            // Made on a state that is gone, or for a snapshot a fold never finished. Not while a
            // file that may be good is unreadable: it may be this journal's snapshot.
            if (state.blocked) continue;
            std::string text;
            if (folder.readJournal(name, text) != Read::Loaded) continue;
            if (holdsNothing(text)) {
                folder.removeNow(name);
            } else if (leftBySettingAside(g.number, state.generation, text)) {
                log::writef("settings: journal %s is what setting the files at the top of the generation numbers "
                            "aside left (its state is in generation %llu); it goes aside at the next save",
                            folder.pathOf(name).c_str(), static_cast<unsigned long long>(state.generation));
            } else {
                folder.keepAside(name, "journal", "belongs to no intact snapshot");
                keptAside = true;
            }
            continue;
        }
        if (g.number != state.generation) continue;
        std::string text;
        const Read read = folder.readJournal(name, text);
        if (read != Read::Loaded) {
            state.blocked = state.blocked || read == Read::Blocked;
            state.rewrite = true;
            continue;
        }
        JournalReplay replay = replayJournal(text, state.values);
        if (!replay.damaged) {
            state.journalIntact = text.starts_with(kJournalHeader);
            continue;
        }
        if (replay.damageFollowed) {
            log::writef("settings: journal %s is damaged (%s); the %zu change(s) before it are used, the file "
                        "is kept aside at the next save", folder.pathOf(name).c_str(), replay.problem.c_str(),
                        replay.records);
            folder.keepAsideLater(name);
        } else {
            log::writef("settings: journal %s ends in a save cut short; the %zu change(s) before it are used",
                        folder.pathOf(name).c_str(), replay.records);
        }
        state.rewrite = true;  // start a clean generation at the next commit
    }
    return keptAside;
}

}  // namespace

LoadedState loadNewestState(SaveFolder& folder, const Listing& listing) {
    LoadedState state;
    for (const Generation& g : listing.generations) {
        // A snapshot never renamed into place is a fold cut short: its journal still holds everything.
        if (g.unfinished) folder.removeNow(generationName(g.number, FileKind::Unfinished));
    }
    bool damageSeen = false;
    for (auto g = listing.generations.rbegin(); g != listing.generations.rend(); ++g) {
        if (!g->snapshot) continue;
        const Read read = folder.loadSnapshot(generationName(g->number, FileKind::Snapshot), "snapshot", state.values);
        if (read == Read::Loaded) {
            state.generation = g->number;
            break;
        }
        state.blocked = state.blocked || read == Read::Blocked;
        damageSeen = true;
    }
    bool fromSingleFile = false;
    if (state.generation == 0) {
        const SingleFileLoad single = loadSingleFile(folder, state.values);
        fromSingleFile = single.loaded;
        state.rewrite = single.fromBackup;
        state.blocked = state.blocked || single.blocked;
        damageSeen = damageSeen || single.damageSeen;
    }
    // The generations to remove once a newer one is on the disk: those up to the one loaded (the
    // newer ones were damaged, and are kept aside or left where they are).
    for (const Generation& g : listing.generations) {
        if (g.number <= state.generation) folder.noteGeneration(g.number);
    }
    retireSingleFile(folder, listing.singleFile, fromSingleFile);
    const bool journalsKeptAside = replayJournals(folder, listing, state);
    state.found = state.generation != 0 || fromSingleFile;

    if (state.generation != 0 && !damageSeen) {
        log::writef("settings: loaded %zu value(s) (generation %llu)", state.values.size(),
                    static_cast<unsigned long long>(state.generation));
    } else if (state.generation != 0) {
        log::writef("settings: using the last good copy %s (%zu value(s))",
                    folder.pathOf(generationName(state.generation, FileKind::Snapshot)).c_str(), state.values.size());
        state.rewrite = true;
    } else if (!fromSingleFile && !damageSeen && !journalsKeptAside && !folder.keepsAsideLater()) {
        log::write("settings: no saved progress in the data folder; starting empty (first run)");
    } else if (!fromSingleFile) {
        log::writef("settings: no good copy of the settings in %s; starting with %zu value(s) from what was "
                    "left (damaged copies were kept)", folder.path().c_str(), state.values.size());
        state.rewrite = state.rewrite || !state.values.empty();
    }
    return state;
}

}  // namespace engine::store
