// What earlier builds of the game left in the data folder, read where it lies and removed only
// once a generation of the store holds its values:
// - the single file: "torqal.settings" with its backup "torqal.settings.bak" (and the working
//   names ".tmp", ".tmp-*", ".spare" its saving used), from before the store kept generations;
// - the moved folder: builds that gave SDL the game's name as both organisation and application
//   kept the whole save one folder deeper, DATA/torqal/. While DATA holds no save of its own,
//   the save is read from there; after the first save into DATA its files go, and the folder
//   with them once it is empty. A DATA that holds a save keeps it, and the old one stays where
//   it is: two saves are never mixed.
// Reading in place rather than moving the files first means a kill at any moment of the change
// leaves either the old save, whole, or the new one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SaveFolder.h"

namespace engine::store {

inline constexpr std::string_view kOldSingleFileName = "torqal.settings";

bool isSingleFileName(const std::string& name);  // one of the single file's names

// The single file (or its backup when the file is missing or damaged), read into values.
struct SingleFileLoad {
    bool loaded = false;
    bool fromBackup = false;  // the main file was missing or damaged: save the values soon
    bool damageSeen = false;
    bool blocked = false;     // one of them may be good but could not be read now
};
SingleFileLoad loadSingleFile(SaveFolder& folder, Values& values);

// Marks the single file's names in the folder to go with the next retire(): all of them once
// their values are taken (valuesTaken); otherwise only those that are not an intact file of their
// own (damage stays where it is, and so does a good file the generations did not come from).
void retireSingleFile(SaveFolder& folder, const std::vector<std::string>& names, bool valuesTaken);

std::string movedFolderOf(const std::string& dataFolder);  // DATA/torqal

// The moved folder, when the save is to be read from there: DATA holds none and it does. An
// empty moved folder is removed; one that holds a save beside a DATA that holds one too is left,
// and said so in the log. `listing` receives the moved folder's listing.
std::unique_ptr<SaveFolder> takeMovedFolder(FileSystem& fs, const std::string& moved, const Listing& dataListing,
                                            SaveStats& stats, Listing& listing);

}  // namespace engine::store
