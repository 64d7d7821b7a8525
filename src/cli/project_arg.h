#pragma once
// The PROJECT argument of the commands that load a project: a ".ppro" path
// (relative to the current folder), or a key ("A|Name", "Brask|Sample", or
// a bare name in group A).
#include <string>

#include "app/vesk_app.h"
#include "projects/project_file.h"

namespace vesk::cli {

std::string CurrentFolder();
TProjectRef ResolveProject(const TVeskApp& app, const std::string& arg);

}  // namespace vesk::cli
