#pragma once
// Shortened display form of a path: folders from the left are replaced by
// "...", then the drive goes, until the text fits (or nothing is left to
// drop). The file name is shown as base name (up to its first full stop)
// plus extension (from its last full stop).
#include <string>
#include <string_view>

namespace vesk {

std::string ShortenPath(std::string_view path, size_t maxLength);

}  // namespace vesk
