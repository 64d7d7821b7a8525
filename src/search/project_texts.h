#pragma once
// The texts of a project slot that find in files searches: the open tabs
// (where 1) or the project's own files (where 0). A file open in a tab is
// searched with its text as edited, unsaved changes included.
#include <vector>

#include "projects/proj_rec.h"
#include "search/find_in_files.h"

namespace vesk {

// The tabs in order; ".asm" and ".lst" tabs (listings) are left out.
std::vector<TSearchText> OpenFileTexts(const tProjRec& slot);
// The main file, every unit except compiled ones (".PCU"), then every
// include, each file once.
std::vector<TSearchText> ProjectTexts(const tProjRec& slot);

}  // namespace vesk
