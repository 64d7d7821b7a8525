#pragma once
// Paths and projects named on the command line of vesk32-cli. Relative
// paths are taken from the current folder, as a shell user means them.
#include <string>

#include "app/vesk_app.h"
#include "projects/project_file.h"

namespace vesk::cli {

// The current folder, with its trailing delimiter.
std::string CurrentFolder();
// A path made absolute against the current folder ("" stays "").
std::string AbsoluteArgument(const std::string& path);
// A folder made absolute, with its trailing delimiter.
std::string AbsoluteFolder(const std::string& folder);

// The PROJECT argument of the commands that load a project: a ".ppro" path,
// or a key ("A|Name", "Brask|Sample", or a bare name in group A). A group
// that is no letter A to J stands for group A.
TProjectRef ResolveProject(const TVeskApp& app, const std::string& arg);
// The group letter of PROJECT: the key's letter, "A" for a path or a sample.
std::string ProjectArgumentLetter(const std::string& arg);

}  // namespace vesk::cli
