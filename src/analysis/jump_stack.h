#pragma once
// The jump stack of a project slot: the positions left by jumps to
// declarations, newest last, from which Alt+Left goes back.
#include <cstdint>
#include <deque>
#include <string>

namespace vesk {

struct TJmpRec {
  int32_t Reserved = 0;
  std::string FileName;  // the editor file left by the jump
  int32_t CaretX = 0;
  int32_t TextPos = 0;   // the caret as a byte offset
  int Marker = 0;        // position marker dropped in that editor (its id)
};

struct TJumpStack {
  static constexpr int Capacity = 63;
  std::deque<TJmpRec> Entries;  // oldest first
  int Count() const { return static_cast<int>(Entries.size()); }
  bool Empty() const { return Entries.empty(); }
  void Clear() { Entries.clear(); }
};

}  // namespace vesk
