#include <gtest/gtest.h>

#include "app/editor_files.h"
#include "build/build_service.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"
#include "projects/project_hooks.h"

namespace vesk {
namespace {

// Loading a project reads its error file through the service's hook; the
// editor tabs see the count, the panel and the template.
TEST(BuildService, ProjectLoadReadsTheErrorListAndFeedsTheTabs) {
  test::TempDir dir;
  dir.Write("prog/Brask.Ctrl", "[Controls]\r\nErrorFile=%Mp\\%Mb.err\r\nTemplate=unit.tmpl\r\n");
  dir.Write("proj/demo.ppro", "[MainParams]\r\nMainFile=main.pas\r\n[Files]\r\nFile1=main.pas\r\n");
  dir.Write("proj/main.pas", "a\r\nb\r\nc\r\n");
  dir.Write("proj/main.err", "main.pas *2,1# : Error: x\r\n");
  test::FakeHost host;
  test::MemoryEditorFactory editors;
  TVeskApp app(host, editors, dir / "prog/");
  {
    TBuildService service(app);
    TProjectRef ref{"demo", "A|demo", dir / "proj/demo.ppro", false};
    app.ProjectFile().Load(ref);
    EXPECT_TRUE(service.Errors().Visible());
    EXPECT_EQ(service.Errors().Rows(), std::vector<std::string>{" Error: x"});
    EXPECT_TRUE(app.ProjectHooks().ErrorPanelShowing());
    EXPECT_EQ(app.EditorFiles().Hooks.ErrorCount(app.CurSlot), 1);
    EXPECT_TRUE(app.EditorFiles().Hooks.ErrorPanelVisible());
    EXPECT_FALSE(app.EditorFiles().Hooks.WizardDefined());
    EXPECT_EQ(app.EditorFiles().Hooks.TemplateFile(), dir / "prog/unit.tmpl");
    TStatusPanels panels = app.EditorFiles().StatusPanels();
    EXPECT_EQ(panels.errors, "Errors: 1");
    EXPECT_TRUE(panels.errorsRed);
    // No message box on load: the read has no name.
    EXPECT_TRUE(host.messages.empty());
  }
  // Gone with the service: nothing left behind in the app.
  EXPECT_FALSE(app.ProjectHooks().ErrorPanelShowing());
  EXPECT_FALSE(static_cast<bool>(app.EditorFiles().Hooks.ErrorCount));
}

}  // namespace
}  // namespace vesk
