// libFuzzer target for the readers of the compiler's reports and lists: the
// input is used as every such file in turn — function list, language file,
// optimiser report, symbol file, variable list, project file, compiler
// report, unit source and compressed unit — and every window text built
// from it is made. Nothing may crash, leak or hit undefined behaviour, and
// the fixed rows of each list stay where the windows expect them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "analysis/container.h"
#include "analysis/func_lists.h"
#include "analysis/project_info.h"
#include "analysis/unit_infos.h"
#include "app/ini_editor.h"
#include "fuzz_check.h"

namespace {

bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

struct TFolder {
  std::string dir;
  TFolder() {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "vesk-fuzz-XXXXXX").string();
    Check(mkdtemp(tmpl.data()) != nullptr);
    dir = tmpl + "/";
  }
  ~TFolder() { std::filesystem::remove_all(dir); }
};

// A plain write: the files live in memory and only this run uses them.
void Put(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr);
  Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  Check(std::fclose(f) == 0);
}

int32_t Word32(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at + i < s.size() ? static_cast<uint8_t>(s[at + i]) : 0) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFolder f;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Texts read straight from their bytes.
  std::vector<std::string> words = vesk::ReservedWordLines(text);
  for (const std::string& w : words) Check(StartsWith(w, "  '") && w.size() >= 4 && w.back() == '\'');
  (void)vesk::ReservedWordsView(words);

  std::vector<std::string> opt = vesk::OptimisedFunctionLines(text);
  Check(opt.size() >= 3 && StartsWith(opt.front(), ">>>>>>> Project Procedures") &&
        StartsWith(opt[opt.size() - 2], ">>>>>>> Optimiser removed total") && StartsWith(opt.back(), "        "));
  std::vector<std::string> funcs = vesk::SymbolFileFunctionLines(text);
  Check(!funcs.empty() && StartsWith(funcs.front(), ">>>>>>> Project Procedures and Functions [bytes]"));
  for (size_t i = 1; i < funcs.size(); ++i) Check(funcs[i].find("addr: $") != std::string::npos);
  (void)vesk::ProjectFunctionsView(funcs);
  std::vector<std::string> vars = vesk::VariableLines(text);
  Check(vars.size() >= 3 && vars.front() == ">>>>>>> EEprom vars and const <<<<<<<<");

  // Texts read from files of their own.
  const std::string funcsFile = f.dir + "korvoc.funcs", project = f.dir + "Fuzz.ppro", report = f.dir + "Fuzz.rept";
  const std::string unitText = f.dir + "Unit.pas", unitPacked = f.dir + "Unit.pcu";
  for (const std::string& p : {funcsFile, project, report, unitText, unitPacked}) Put(p, text);

  vesk::TIniEditor projectIni(project);
  vesk::TIniEditor reportIni(report);
  vesk::TSysFuncList list;
  Check(vesk::LoadFuncList(list, funcsFile, &projectIni));
  Check(list.InterruptCount <= list.Entries.size());
  for (bool xmega : {false, true}) {
    vesk::TFuncListView v = vesk::SystemFunctionsView(list, xmega);
    Check(v.Lines.size() >= 2);
  }

  vesk::TInfoMemory memory;
  memory.RomSize = Word32(text, 0);
  memory.CodeTotal = Word32(text, 4);
  memory.BootApp = size > 8 && (data[8] & 1);
  for (size_t at = 9; at + 12 <= size && memory.Sections.size() < 18; at += 12) {
    memory.Sections.push_back({"CODE", static_cast<uint32_t>(Word32(text, at)), static_cast<uint32_t>(Word32(text, at + 4)),
                               static_cast<uint32_t>(Word32(text, at + 8))});
  }
  vesk::TInfoFigures info = vesk::BuildProjectInfo("Fuzz", "ATmega32", memory, projectIni, reportIni);
  Check(info.Valid == (memory.RomSize >= 1 && memory.CodeTotal >= 1));
  if (info.Valid) {
    std::vector<std::string> lines = vesk::ProjectInfoLines(info);
    Check(StartsWith(lines.front(), "caption: Project information [Fuzz] [ATmega32] [build: "));
    for (const vesk::TUartLabel& u : info.Uarts) Check(!u.Text.empty());
  }

  // The project file's unit list may name the two unit files.
  static vesk::TVyComp comp;
  for (const vesk::TUnitInfoItem& item : vesk::UnitInfoItems(projectIni, f.dir)) {
    vesk::TUnitInfoResult r = vesk::ReadUnitInfos(item, comp);
    Check(r.Shown == r.Message.empty());
    if (r.Shown) Check(!r.Lines.empty() && r.Caption == "Unit informations [" + item.FileName + "]");
  }
  // Both unit files, whatever the project lists.
  for (const std::string& p : {unitText, unitPacked}) {
    vesk::TUnitInfoItem item{"Unit", p, p.substr(f.dir.size()), ""};
    vesk::TUnitInfoResult r = vesk::ReadUnitInfos(item, comp);
    Check(r.Shown == r.Message.empty());
    if (r.Shown) {
      for (const std::string& l : r.Lines) Check(l.find('\0') == std::string::npos);
    }
  }
  return 0;
}
