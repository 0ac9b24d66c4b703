#include "engine/store/OldLayouts.h"

#include "engine/base/Log.h"
#include "engine/base/PathNames.h"

namespace engine::store {
namespace {

constexpr std::string_view kMovedFolderName = "torqal";

std::string backupName() { return std::string(kOldSingleFileName) + ".bak"; }

}  // namespace

bool isSingleFileName(const std::string& name) {
    const std::string base(kOldSingleFileName);
    return name == base || name == base + ".bak" || name == base + ".spare" || name == base + ".tmp" ||
           name.starts_with(base + ".tmp-");
}

SingleFileLoad loadSingleFile(SaveFolder& folder, Values& values) {
    using Read = SaveFolder::Read;
    const std::string main(kOldSingleFileName), backup = backupName();
    SingleFileLoad load;
    const Read first = folder.loadSnapshot(main, "settings file", values);
    const Read second = first == Read::Loaded ? first : folder.loadSnapshot(backup, "backup", values);
    load.loaded = second == Read::Loaded;
    if (load.loaded && first != Read::Loaded) {
        log::writef("settings: %s %s; using the last good copy %s (%zu value(s))", folder.pathOf(main).c_str(),
                    first == Read::Missing ? "is missing" : "was damaged", folder.pathOf(backup).c_str(), values.size());
        load.fromBackup = true;
    } else if (load.loaded) {
        log::writef("settings: loaded %zu value(s) from %s (the earlier layout)", values.size(), main.c_str());
    }
    auto bad = [](Read r) { return r == Read::Damaged || r == Read::Blocked; };
    load.damageSeen = bad(first) || bad(second);
    load.blocked = first == Read::Blocked || second == Read::Blocked;
    return load;
}

void retireSingleFile(SaveFolder& folder, const std::vector<std::string>& names, bool valuesTaken) {
    for (const std::string& name : names) {
        const bool mainOrBackup = name == kOldSingleFileName || name == backupName();
        // One that could not be moved aside is still listed here only if it was read fine.
        bool keep = folder.isKeptAside(name);
        if (mainOrBackup && !valuesTaken) keep = keep || !folder.isIntactSnapshot(name);
        if (!keep) folder.retireLater(name);
    }
}

std::string movedFolderOf(const std::string& dataFolder) {
    return paths::join(paths::withoutTrailingSeparators(dataFolder), kMovedFolderName);
}

std::unique_ptr<SaveFolder> takeMovedFolder(FileSystem& fs, const std::string& moved, const Listing& dataListing,
                                            SaveStats& stats, Listing& listing) {
    auto folder = std::make_unique<SaveFolder>(fs, moved, stats);
    listing = folder->scan();
    if (listing.error != 0) return nullptr;  // no such folder (the usual case), or none that can be read
    if (!listing.holdsSave()) {
        folder->removeIfEmpty();  // an empty one goes; one with other files in it stays
        return nullptr;
    }
    if (dataListing.holdsSave()) {
        log::writef("settings: kept the old save in %s: %s already holds one", folder->path().c_str(),
                    moved.substr(0, moved.size() - kMovedFolderName.size() - 1).c_str());
        return nullptr;
    }
    log::writef("settings: reading the save of an earlier version in %s", folder->path().c_str());
    return folder;
}

}  // namespace engine::store
