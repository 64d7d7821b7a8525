/*
 * Records how many milliseconds after the clock's start each named step was first reached, keeping
 * the records in function-local statics, and joins them into one line of text; a step marked
 * before the clock runs is dropped.
 */
#include "ui/startup_marks.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vesk {

namespace {

struct TMark {
  const char* step;
  double ms;
};

QElapsedTimer& Clock() {
  static QElapsedTimer clock;
  return clock;
}

std::vector<TMark>& Marks() {
  static std::vector<TMark> marks;
  return marks;
}

}  // namespace

void StartStartupClock() {
  Clock().start();
  Marks().reserve(32);
}

void StartupMark(const char* step) {
  if (!Clock().isValid()) return;
  for (const TMark& m : Marks())
    if (std::strcmp(m.step, step) == 0) return;
  Marks().push_back({step, static_cast<double>(Clock().nsecsElapsed()) / 1e6});
}

std::string StartupMarksText() {
  std::string out;
  char buf[96];
  for (const TMark& m : Marks()) {
    // snprintf cuts an entry after 95 characters.
    std::snprintf(buf, sizeof buf, "%s%s=%.1f", out.empty() ? "" : " ", m.step, m.ms);
    out += buf;
  }
  return out;
}

}  // namespace vesk
