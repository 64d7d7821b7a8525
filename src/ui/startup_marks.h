#pragma once
// Start-up marks: the time since the start of main at each step of the
// start-up, kept so the start-up probe can print where the time to the
// first painted window goes. Cheap enough to stay in every build.
#include <string>

namespace vesk {

// Starts the clock (the first thing main does).
void StartStartupClock();
// Notes the time of a step; a step noted twice keeps its first time.
void StartupMark(const char* step);
// "step=ms step=ms ..." in the order the steps were noted.
std::string StartupMarksText();

}  // namespace vesk
