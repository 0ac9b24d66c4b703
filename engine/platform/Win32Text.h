// UTF-8, as the game keeps every text and path, to and from Windows' UTF-16 (its wide calls),
// and a path as the wide file calls take it. Windows only.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <string>

namespace engine::platform::win32 {

// UTF-16 of text; false (out empty) when text is not UTF-8.
inline bool widen(const std::string& text, std::wstring& out) {
    out.clear();
    if (text.empty()) return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n);
    return true;
}

// UTF-8 of wide text (an unpaired surrogate becomes U+FFFD).
inline std::string narrow(const wchar_t* text, int length = -1) {
    if (!text || length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();  // the terminator
    return out;
}

// The wide path of a UTF-8 one, separators as '\'; a long one (MAX_PATH and over) made full and
// given the "\\?\" prefix, which lifts the limit wherever the system has not lifted it already.
inline bool widePath(const std::string& path, std::wstring& out) {
    if (!widen(path, out)) return false;
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    if (out.size() < MAX_PATH - 12 || out.rfind(L"\\\\?\\", 0) == 0) return true;
    const DWORD n = GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    if (n == 0) return true;  // the call itself will say what is wrong with it
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(out.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) return true;
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0) out = L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
    else out = L"\\\\?\\" + full;
    return true;
}

}  // namespace engine::platform::win32

#endif  // _WIN32
