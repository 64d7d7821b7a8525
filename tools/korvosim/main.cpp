// korvosim: the demo simulator window.
#include "../korvosim/korvo_window.h"

int main(int argc, char** argv) { return RunToolWindow(argc, argv, TToolRole::Simulator); }
