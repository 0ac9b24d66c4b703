// Reading the newest good state from a save folder: the newest snapshot that is intact, with its
// own journal replayed up to its first incomplete or damaged record; without one, the single
// file of the earlier layout. Damaged files are kept aside (never taken as empty), those above
// the state used at once (junk by the thousand costs the start, not the first save); a file that
// may be good but cannot be read now blocks saving for the session, so that nothing hides it.
// What a fold cut short left (an unfinished snapshot, the empty journal made for it) is removed
// at once; what the state makes unneeded is marked in the folder, to go once a newer generation
// is on disk.
#pragma once

#include <cstdint>

#include "engine/store/SaveFolder.h"
#include "engine/store/SettingsFormat.h"

namespace engine::store {

struct LoadedState {
    Values values;
    uint64_t generation = 0;   // the generation the values come from (0: none)
    bool found = false;        // a generation or the single file was read
    bool rewrite = false;      // recovered from damage or an earlier layout: a fresh generation should hold it
    bool blocked = false;      // a file that may be good could not be read: saving could hide it
    bool journalIntact = false;  // the generation's journal holds no damage and no record cut short
};

LoadedState loadNewestState(SaveFolder& folder, const Listing& listing);

}  // namespace engine::store
