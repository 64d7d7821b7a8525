#pragma once
// Feature installers: how a feature hooks itself into the main window
// without the window knowing it. A feature file registers a function from a
// static initialiser:
//
//   static bool reg = vesk::RegisterFeatureInstaller(&InstallMyFeature, 200);
//
// Every registered installer runs once, in ascending `order` (then in
// registration order), at the end of the construction of each
// TVESKMainForm. An installer finds the window's actions and widgets by
// object name (TVESKMainForm::Action, the widget accessors) and connects
// them to its own code.
#include <vector>

namespace vesk {

class TVESKMainForm;

using TFeatureInstaller = void (*)(TVESKMainForm&);

bool RegisterFeatureInstaller(TFeatureInstaller installer, int order);

// The registered installers in the order they run.
std::vector<TFeatureInstaller> FeatureInstallers();

}  // namespace vesk
