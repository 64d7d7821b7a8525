#pragma once
// The small windows of the demo simulator, debugger and programmer. They
// show what they were started with and stay open until they are closed.

enum class TToolRole { Simulator, Debugger, Programmer };

// Runs the window; returns the exit code of the program.
// "--close-after <ms>" closes the window by itself (for scripts).
int RunToolWindow(int argc, char** argv, TToolRole role);
