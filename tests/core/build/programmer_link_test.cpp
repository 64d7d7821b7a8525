// The programmer hand-over of the tool runs over a real message link.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "build/app_comm.h"
#include "build/tool_exec.h"
#include "fakes/fake_host.h"
#include "fakes/recording_launcher.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"

namespace vesk {
namespace {

using test::RecordingLauncher;

// One received message. An empty text is a valid block, as the close request shows.
struct TBlock {
  uint32_t id;
  std::string text;
};

// A listening "tProgMain" pumped on its own thread.
class Programmer {
 public:
  // A constructor cannot use ASSERT, so the result of Listen is kept in ok for the test to check.
  explicit Programmer(const std::string& folder) : comm(folder) {
    ok = comm.Listen(ProgrammerClass) == TVyAppComm::TListen::Ok;
    comm.EnableInput = true;
    comm.OnBroadcastMsg = [this](const char* data, uint32_t size, uint32_t& id) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_blocks.push_back({id, std::string(data, size)});
    };
    // Started last, when the handler is in place and the members the thread uses are built; the
    // loop looks at m_stop between two Pump calls.
    m_thread = std::thread([this] {
      while (!m_stop) comm.Pump(20);
    });
  }
  // The join has to come before the members go: the thread still uses comm and m_blocks, and
  // destroying a joinable std::thread ends the process.
  ~Programmer() {
    m_stop = true;
    m_thread.join();
  }
  std::vector<TBlock> Blocks() {
    // The pump thread may be adding a block, so the caller gets a copy made under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks;
  }
  TVyAppComm comm;
  bool ok = false;

 private:
  std::mutex m_mutex;
  std::vector<TBlock> m_blocks;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class ProgrammerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    progDir = dir / "prog/";
    // Blanks, a non-ASCII letter and "$(x)" in the folder name show whether the project path
    // survives quoting and argument splitting.
    projDir = dir / "Pröj $(x) b/";
    dir.Write("prog/prom", "#!/bin/sh\n");
    dir.Write("prog/sim", "#!/bin/sh\n");
    dir.Write("prog/Brask.Ctrl", "[Controls]\r\nRomSim={$i}\\prom %Proj -P\r\nSimulator={$i}\\sim %Proj\r\n"
                                 "ErrorFile=%Mp\\%Mb.err\r\n[Waits]\r\nRomSimW=False\r\nSimulatorW=False\r\n");
    dir.Write("Pröj $(x) b/Demo.ppro", "[MainParams]\r\nMainFile=Main.pas\r\n[Files]\r\nFile1=Main.pas\r\n");
    dir.Write("Pröj $(x) b/Main.pas", "program Main;\r\nbegin\r\nend.\r\n");
    app = std::make_unique<TVeskApp>(host, editors, progDir);
    app->Settings.Editor.AlwaysProtect = false;
    files = std::make_unique<TAppErrorListFiles>(*app);
    errors = std::make_unique<TErrorList>(*app, *files);
    exec = std::make_unique<TToolExec>(*app, *errors, launcher);
    comm.SetWinMsgTimeout(1000);
    exec->SetWindows(&link);
    TProjectRef ref{"Demo", "A|Demo", projDir + "Demo.ppro"};
    app->ProjectFile().Load(ref);
    ASSERT_EQ(app->Cur().Tabs.size(), 1u);
  }

  test::TempDir dir;
  std::string progDir, projDir;
  std::string linkDir = dir / "link";
  test::FakeHost host;
  test::MemoryEditorFactory editors;
  RecordingLauncher launcher;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TAppErrorListFiles> files;
  std::unique_ptr<TErrorList> errors;
  std::unique_ptr<TToolExec> exec;
  // Declaration order matters here: linkDir is built from dir, comm from linkDir and link from
  // comm.
  TVyAppComm comm{linkDir};
  TProgrammerLink link{comm};
};

// The blocks are read straight after the click without polling, so the test relies on the click
// returning only once the programmer has handled the message.
TEST_F(ProgrammerLinkTest, RunningProgrammerTakesTheParametersInsteadOfAStart) {
  Programmer prog(linkDir);
  ASSERT_TRUE(prog.ok);
  exec->RomSimBtnClick();
  EXPECT_TRUE(launcher.started.empty());
  // Options in lower case, the inserted path as it is.
  std::vector<TBlock> blocks = prog.Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].id, MsgProgParams);
  EXPECT_EQ(blocks[0].text, "\"" + projDir + "Demo.ppro\" -p");
  EXPECT_FALSE(exec->LastRunStopped());

  exec->SimBtnClick();  // asks the programmer to close, then starts
  blocks = prog.Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].id, MsgCloseWindow);
  EXPECT_EQ(blocks[1].text, "");
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, progDir + "sim");
}

// Nobody listens on linkDir here, so both clicks end in a start. The project path stays one
// argument without quotes despite its blanks, "-P" again becomes "-p", and the absent programmer
// raises no message.
TEST_F(ProgrammerLinkTest, WithoutAProgrammerTheToolStarts) {
  exec->RomSimBtnClick();
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].args, (std::vector<std::string>{projDir + "Demo.ppro", "-p"}));
  exec->SimBtnClick();
  EXPECT_EQ(launcher.started.size(), 2u);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace vesk
