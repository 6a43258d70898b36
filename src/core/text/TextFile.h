#pragma once
// Whole-file reading and safe writing of the program's 8-bit text files.

#include <cstddef>
#include <string>
#include <string_view>

namespace cs {

// Reads at most maxBytes bytes of the file into out. Returns false when the file cannot be opened.
// truncated (optional) tells whether the file held more than maxBytes.
[[nodiscard]] bool ReadFileBytes(const std::string& path, size_t maxBytes, std::string& out,
                                 bool* truncated = nullptr);

// Writes bytes to path through a temporary file in the same folder that is then renamed over the
// target, so a failed write never destroys the previous file. Returns false on any failure.
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes);
// Saves bytes as the file at path, keeping what makes the file itself: a symbolic link is written
// through to its target, the mode, group and hard links stay. Where a temporary copy renamed over
// the file keeps all of that (an only link the user owns), that is how it is written, so a failed
// write leaves the old file; otherwise the file is written in place after a backup copy, which is
// put back when the write fails. A new file is written as WriteFileAtomic does. A read-only file, a
// folder, a pipe or a device is refused. On failure returns false with the reason in error.
[[nodiscard]] bool SaveFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Whether SaveFile could write path now (checked before long work whose result goes there).
[[nodiscard]] bool CanSaveFile(const std::string& path, std::string* error = nullptr);
// Whether both paths name the same existing file (through links of either kind).
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);
// Creates an empty file only this user can read and write, named after pathTemplate whose last
// suffixLength characters follow "XXXXXX" (e.g. "print-XXXXXX.html" with 5). path receives its name.
[[nodiscard]] bool CreatePrivateFile(std::string pathTemplate, int suffixLength, std::string& path);

// Text-mode line ends: every LF not already preceded by CR becomes CR LF.
std::string ToCrLf(std::string_view text);

// Folder part of a path (without the trailing '/'), "." when there is none.
std::string DirectoryOf(const std::string& path);
// File-name part of a path: everything after the last '/' (the whole path when there is none).
std::string FileNameOf(const std::string& path);
// Joins a folder and a relative name; an absolute name is returned unchanged.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace cs
