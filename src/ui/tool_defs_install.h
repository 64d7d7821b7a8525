#pragma once
// The system options, system administration and project options windows,
// installed on their menu entries.

namespace vesk {

class TVESKMainForm;

// "System &Admin": hides the error list and closes every project, shows the
// system administration modally, then loads the projects back into their
// slots.
void ShowSysAdmin(TVESKMainForm& form);

}  // namespace vesk
