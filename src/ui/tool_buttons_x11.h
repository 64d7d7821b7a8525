#pragma once
// Best-effort activation of a started program's window (X11 only).
#include <cstdint>

namespace vesk {

// True when a window of the process was found and asked to come forward.
bool BringProcessWindowToFront(int64_t pid);

}  // namespace vesk
