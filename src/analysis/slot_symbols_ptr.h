#pragma once
// The owning pointer of a slot's symbol table, for holders that need not
// know the table (the slot record). The table is made on first use.
#include <memory>

namespace vesk {

struct tSlotSymbols;
struct TSlotSymbolsDeleter {
  void operator()(tSlotSymbols* p) const;
};
using TSlotSymbolsPtr = std::unique_ptr<tSlotSymbols, TSlotSymbolsDeleter>;
TSlotSymbolsPtr NewSlotSymbols();

}  // namespace vesk
