/*
 * Collects installer functions in one process-wide list and hands out a sorted copy on request.
 */
#include "ui/feature_installers.h"

#include <algorithm>

namespace vesk {

namespace {
struct TEntry {
  TFeatureInstaller installer;
  int order;
  int seq;
};
// Function-local so registration from other translation units' static
// initialisers never sees an unconstructed list.
std::vector<TEntry>& Registry() {
  static std::vector<TEntry> list;
  return list;
}
}  // namespace

bool RegisterFeatureInstaller(TFeatureInstaller installer, int order) {
  if (!installer) return false;
  auto& r = Registry();
  // The size before the insertion serves as the sequence number, so the first entry gets 0.
  r.push_back({installer, order, static_cast<int>(r.size())});
  return true;
}

std::vector<TFeatureInstaller> FeatureInstallers() {
  std::vector<TEntry> sorted = Registry();
  // Entries with orders 400, 200, 200 and sequence numbers 0, 1, 2 come out as 1, 2, 0.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TEntry& a, const TEntry& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  std::vector<TFeatureInstaller> out;
  for (const TEntry& e : sorted) out.push_back(e.installer);
  return out;
}

}  // namespace vesk
