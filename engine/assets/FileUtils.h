// Finding asset files by name: the asset root, then each search path under it, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

void setRoot(const std::string& directory);            // The asset root (default search path)
const std::string& root();                             // The asset root
void addSearchPath(const std::string& subfolder);      // Appended after the root, e.g. "Gun"
const std::vector<std::string>& searchPaths();         // Sub-folders in lookup order
std::string fullPath(std::string_view name);           // Existing file for name, "" when none
bool exists(const std::string& path);                  // Whether a regular file exists

}  // namespace engine::files
