// Finding asset files by name: the asset root, then each search path under it, in order.
// Lookups go through the asset file layer (engine/platform/AssetFile.h), so an empty root names
// the package's own assets on Android.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

void setRoot(const std::string& directory);            // The asset root (default search path)
void addSearchPath(const std::string& subfolder);      // Appended after the root, e.g. "Gun"
std::string fullPath(std::string_view name);           // Existing file for name, "" when none
bool exists(const std::string& path);                  // Whether a readable file (not a folder) exists

}  // namespace engine::files
