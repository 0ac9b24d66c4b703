// What a path's text means, by Windows' rules and by POSIX's: roots, parents, joins. The store
// makes a data folder's parents and names its files with these, so a root taken for a name (or a
// '\' taken for a separator on Linux, where it is part of a name) would make the wrong folders.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/PathNames.h"

namespace paths = engine::paths;

TEST(PathNames, RootsParentsAndJoinsByEitherRules) {
    struct Case {
        bool windows;
        const char* path;
        std::size_t root;
        const char* parent;
        const char* trimmed;  // without trailing separators
        const char* joined;   // with "x" joined
    } cases[] = {
        {false, "/", 1, "/", "/", "/x"},
        {false, "/a", 1, "/", "/a", "/a/x"},
        {false, "/a/b/", 1, "/a", "/a/b", "/a/b/x"},
        {false, "a/b", 0, "a", "a/b", "a/b/x"},
        {false, "a", 0, ".", "a", "a/x"},
        {false, "a\\b", 0, ".", "a\\b", "a\\b/x"},      // a '\' is part of a name
        {false, "C:\\a", 0, ".", "C:\\a", "C:\\a/x"},
        {true, "C:\\", 3, "C:\\", "C:\\", "C:\\x"},
        {true, "C:\\a", 3, "C:\\", "C:\\a", "C:\\a\\x"},
        {true, "c:/a/b/", 3, "c:/a", "c:/a/b", "c:/a/b/x"},
        {true, "C:\\Users\\José\\torqal\\", 3, "C:\\Users\\José", "C:\\Users\\José\\torqal", "C:\\Users\\José\\torqal\\x"},
        {true, "C:a", 2, "C:", "C:a", "C:a/x"},          // the drive's current folder
        {true, "\\a\\b", 1, "\\a", "\\a\\b", "\\a\\b\\x"},
        {true, "\\\\server\\share\\a", 15, "\\\\server\\share\\", "\\\\server\\share\\a", "\\\\server\\share\\a\\x"},
        {true, "\\\\server\\share", 14, "\\\\server\\share", "\\\\server\\share", "\\\\server\\share\\x"},
        {true, "\\\\?\\C:\\a", 7, "\\\\?\\C:\\", "\\\\?\\C:\\a", "\\\\?\\C:\\a\\x"},
        {true, "\\\\?\\UNC\\srv\\sh\\a", 15, "\\\\?\\UNC\\srv\\sh\\", "\\\\?\\UNC\\srv\\sh\\a", "\\\\?\\UNC\\srv\\sh\\a\\x"},
        {true, "a\\b", 0, "a", "a\\b", "a\\b\\x"},
        {true, "a", 0, ".", "a", "a/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.windows ? "windows: " : "posix: ") + c.path);
        EXPECT_EQ(paths::rootLength(c.path, c.windows), c.root);
        EXPECT_EQ(paths::hasRoot(c.path, c.windows), c.root > 0);
        EXPECT_EQ(paths::parentOf(c.path, c.windows), c.parent);
        EXPECT_EQ(paths::withoutTrailingSeparators(c.path, c.windows), c.trimmed);
        EXPECT_EQ(paths::join(c.path, "x", c.windows), c.joined);
    }
}
