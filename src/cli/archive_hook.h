#pragma once
// The version archive of a headless program, hooked into its project steps
// while it lives, as the window's archive is: closing the project stores a
// version first under "AutoVersion".
#include "app/vesk_app.h"
#include "archive/version_archive.h"
#include "projects/project_hooks.h"

namespace vesk::cli {

struct TArchiveHook {
  TArchiveHook(TVeskApp& app, IArchiveWindows& windows) : app(app), archive(app) {
    archive.SetWindows(&windows);
    app.ProjectHooks().Add(&archive);
  }
  ~TArchiveHook() { app.ProjectHooks().Remove(&archive); }
  TArchiveHook(const TArchiveHook&) = delete;
  TArchiveHook& operator=(const TArchiveHook&) = delete;

  TVeskApp& app;
  TVersionArchive archive;
};

}  // namespace vesk::cli
