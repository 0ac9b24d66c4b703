// What a path's text means on this system: where its root ends, which characters separate its
// names, its parent. Windows takes '\' and '/' alike and has drive letters ("C:\") and shares
// ("\\server\share\"); elsewhere only '/' separates (a '\' is part of a name there).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::paths {

#if defined(_WIN32)
inline constexpr bool kWindowsNames = true;
#else
inline constexpr bool kWindowsNames = false;
#endif

// Each takes the system's rules, or another's (`windows`) where a test asks.
constexpr bool isSeparator(char c, bool windows = kWindowsNames) { return c == '/' || (windows && c == '\\'); }

// How many characters of path are its root: "/" 1; on Windows "C:\" 3, "C:" 2 (the drive's
// current folder), "\" 1, "\\server\share\" and "\\?\C:\" all of it; 0 for a relative path.
constexpr std::size_t rootLength(std::string_view path, bool windows = kWindowsNames) {
    if (path.empty()) return 0;
    if (!windows) return path[0] == '/' ? 1 : 0;
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto drive = [&](std::size_t at) -> std::size_t {  // "C:" or "C:\" at `at`, or 0
        if (path.size() < at + 2 || !letter(path[at]) || path[at + 1] != ':') return 0;
        return path.size() > at + 2 && isSeparator(path[at + 2]) ? 3 : 2;
    };
    if (std::size_t d = drive(0)) return d;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // "\\?\C:\", "\\.\C:\", or a share "\\server\share\" (and "\\?\UNC\server\share\").
        if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && isSeparator(path[3])) {
            if (std::size_t d = drive(4)) return 4 + d;
            std::size_t at = 4;
            if (path.substr(4, 4) == "UNC\\" || path.substr(4, 4) == "UNC/") at = 8;
            else return 4;
            for (int names = 0; at < path.size(); ++at)
                if (isSeparator(path[at]) && ++names == 2) return at + 1;
            return path.size();
        }
        std::size_t at = 2;
        for (int names = 0; at < path.size(); ++at)
            if (isSeparator(path[at]) && ++names == 2) return at + 1;
        return path.size();
    }
    return isSeparator(path[0]) ? 1 : 0;
}

// Whether path starts at a root of its own, and so is never taken relative to another folder.
constexpr bool hasRoot(std::string_view path, bool windows = kWindowsNames) { return rootLength(path, windows) > 0; }

// path without the separators at its end (a root keeps its own).
inline std::string withoutTrailingSeparators(std::string_view path, bool windows = kWindowsNames) {
    const std::size_t root = rootLength(path, windows);
    std::size_t end = path.size();
    while (end > root && isSeparator(path[end - 1], windows)) --end;
    return std::string(path.substr(0, end));
}

// The folder that holds path's last name: "." for a bare name, the root for a name in the root.
inline std::string parentOf(std::string_view path, bool windows = kWindowsNames) {
    const std::size_t root = rootLength(path, windows);
    std::size_t end = path.size();
    while (end > root && isSeparator(path[end - 1], windows)) --end;   // separators after the last name
    while (end > root && !isSeparator(path[end - 1], windows)) --end;  // the last name
    while (end > root && isSeparator(path[end - 1], windows)) --end;   // separators before it
    if (end > root) return std::string(path.substr(0, end));
    return root > 0 ? std::string(path.substr(0, root)) : std::string(".");
}

// folder and name with one separator between them: '/', or on Windows '\' where the folder
// already uses it (Windows takes both).
inline std::string join(std::string_view folder, std::string_view name, bool windows = kWindowsNames) {
    std::string out(folder);
    if (out.empty()) return std::string(name);
    if (!isSeparator(out.back(), windows)) out += windows && out.find('\\') != std::string::npos ? '\\' : '/';
    out.append(name);
    return out;
}

}  // namespace engine::paths
