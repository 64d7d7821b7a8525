// korvodbg: the demo debugger window.
#include "../korvosim/korvo_window.h"

int main(int argc, char** argv) { return RunToolWindow(argc, argv, TToolRole::Debugger); }
