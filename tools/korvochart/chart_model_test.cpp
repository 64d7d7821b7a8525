// The chart's figures: read from a hand-written symbol file and report, and
// the messages for a project that was never built or does not exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "chart_model.h"

namespace {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char tmpl[] = "/tmp/korvochart-XXXXXX";
    path = mkdtemp(tmpl);
    path /= "Grüße \"Proj\"";
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path.parent_path()); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
    return (path / name).string();
  }
};

// Blinky built by the demo compiler: flash from its symbol file (the
// ATmega32 has 32 KB), RAM and EEPROM from its report.
TEST(ChartModel, FiguresOfABuiltProject) {
  TempFolder dir;
  const std::filesystem::path samples = std::filesystem::path(KORVO_PROGRAM_DIR) / "Samples" / "Blinky";
  std::filesystem::copy(samples, dir.path, std::filesystem::copy_options::recursive);
  const std::string ppro = (dir.path / "Blinky.ppro").string();
  // The folder's name holds double quotes, so the shell gets single ones.
  const std::string compile = "'" KORVO_PROGRAM_DIR "/korvoc' '" + ppro + "' -r >/dev/null 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  // The report's figures, as korvoc wrote them, are replaced by known ones.
  dir.Write("Blinky.rept",
            "[RAM]\r\niDataStart=96\r\niDataEnd=2143\r\niUsrEnd=608\r\n"
            "[EEprom]\r\nEEpromEnd=1023\r\nUsrEEpromEnd=255\r\n");
  const korvo::TChartData data = korvo::LoadChart(ppro);
  ASSERT_EQ(data.Problem, "");
  EXPECT_EQ(data.Title, "Flash/RAM consumption [Blinky]");
  ASSERT_EQ(data.Bars.size(), 3u);
  EXPECT_EQ(data.Bars[0].Name, "Flash");
  EXPECT_EQ(data.Bars[0].Available, 32768);
  EXPECT_GT(data.Bars[0].Used, 0);
  EXPECT_LT(data.Bars[0].Used, 32768);
  struct Row {
    const char* name;
    int64_t used, available;
    int percent;
  };
  const Row rows[] = {{"RAM", 512, 2048, 25}, {"EEPROM", 256, 1024, 25}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(data.Bars[i + 1].Name, rows[i].name);
    EXPECT_EQ(data.Bars[i + 1].Used, rows[i].used);
    EXPECT_EQ(data.Bars[i + 1].Available, rows[i].available);
    EXPECT_EQ(korvo::UsedPercent(data.Bars[i + 1]), rows[i].percent);
  }
}

TEST(ChartModel, ProblemsAreReported) {
  TempFolder dir;
  EXPECT_NE(korvo::LoadChart((dir.path / "missing.ppro").string()).Problem.find("Project file not found"),
            std::string::npos);
  const std::string unbuilt = dir.Write("Neu.ppro", "[MainParams]\r\nMainFile=Neu.pas\r\n");
  EXPECT_NE(korvo::LoadChart(unbuilt).Problem.find("has not been built yet"), std::string::npos);
  const std::string noMain = dir.Write("Leer.ppro", "[MainParams]\r\n");
  EXPECT_EQ(korvo::LoadChart(noMain).Problem, "The project names no main file.");
}

TEST(ChartModel, PercentRoundsAndNeverDividesByZero) {
  const struct {
    int64_t used, available;
    int percent;
  } rows[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 67}, {-4, 100, 0}, {150, 100, 150}};
  for (const auto& r : rows) EXPECT_EQ(korvo::UsedPercent({"x", r.used, r.available}), r.percent) << r.used << "/" << r.available;
}

}  // namespace
