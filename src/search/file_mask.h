#pragma once
// File masks of the folder search: "*" any run of bytes, "?" one byte,
// letters compared without case. "*.*" stands for every name, also one
// without a full stop.
#include <string_view>

namespace vesk {

bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace vesk
