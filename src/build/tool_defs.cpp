#include "build/tool_defs.h"

#include <optional>
#include <stdexcept>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

constexpr const char* ProgramMark = "{$i}";

const TToolInfo kTools[ToolCount] = {
    {"Make", "Make", "1 Make", nullptr, true, "Select Exe for Make", nullptr},
    {"Compiler", "Compiler", "2 Compiler", nullptr, true, "Select Exe for Compile", nullptr},
    {"MakeOpt", "MakeOpt", "3 MakeOpt", nullptr, true, "Select Exe for Link", nullptr},
    {"PostProc", "PostProc", "4 MakeOptF", nullptr, true, "Select Exe for Post Processor", "|2|8|7"},
    {"Simulator", "Simulator", "5 Simulator", "SimulatorW", true, "Select Exe for Simulator", nullptr},
    {"Debugger", "Debugger", "6 Debug", "DebugW", true, "Select Exe for Debugger", nullptr},
    {"Assembler", "Assembler", "7 Asm", nullptr, true, "Select Exe for Assembler", nullptr},
    {"OptimiserF", "DisAsm", "8 OptimiserF", nullptr, false, "Select Exe for DisAssembler",
     "..\\KORVO\\Optimiser\\KestrelOptimiser.exe %Proj -s"},
    {"Optimiser", "Optimiser", "9 Optimiser", nullptr, true, "Select Exe for Optimiser", nullptr},
    {"RomSim", "RomSim", "10 Prom", "RomSimW", true, "Select Exe for Prommer", nullptr},
};

std::string TrimLeftBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string StripQuotes(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

}  // namespace

const TToolInfo& ToolInfo(int number) {
  if (number < 1 || number > ToolCount) throw std::out_of_range("tool number");
  return kTools[number - 1];
}

std::string ControlFilePath(const std::string& programFolder) {
  return IncludeTrailingDelim(programFolder) + ControlFileName;
}

std::string ReplaceProgramMark(std::string_view text, std::string_view programFolder) {
  std::string s(text);
  size_t pos = FindNoCase(s, ProgramMark);
  if (pos == 0) {
    // The usual form: a path relative to the program folder follows.
    s.erase(0, 4);
    if (!s.empty() && IsPathDelim(s[0])) s.erase(0, 1);
    pos = FindNoCase(s, ProgramMark);
  }
  // Anywhere else (inside quotes, in parameters) the mark stands for the
  // folder itself; cutting the text's first characters would garble it.
  std::string folder = IncludeTrailingDelim(programFolder);
  while (pos != std::string::npos) {
    size_t len = 4;
    if (pos + len < s.size() && IsPathDelim(s[pos + len])) ++len;
    s.replace(pos, len, folder);
    size_t next = FindNoCase(std::string_view(s).substr(pos + folder.size()), ProgramMark);
    pos = next == std::string::npos ? next : pos + folder.size() + next;
  }
  return s;
}

std::string SplitProgramPart(std::string_view tmpl, std::string* rest) {
  size_t cut = tmpl.find_first_of("%|");
  if (cut == std::string_view::npos) cut = tmpl.size();
  size_t end = cut;
  while (end > 0 && tmpl[end - 1] == ' ') --end;
  if (rest) *rest = std::string(tmpl.substr(end));
  return std::string(tmpl.substr(0, end));
}

std::string ResolveToolTemplate(std::string_view tmpl, std::string_view programFolder) {
  std::string s = ReplaceProgramMark(tmpl, programFolder);
  std::string lead = TrimLeftBlanks(s);
  if (lead.empty() || lead[0] == '|' || lead[0] == '"') return s;
  std::string rest;
  std::string prog = SplitProgramPart(lead, &rest);
  if (prog.empty() || IsAbsolutePath(prog)) return s;
  // Normalising can bare blanks at the end of the program ("x\t\."); a
  // program name never ends in one, and resolving again must not change it.
  std::string path = ExpandPath(prog, programFolder);
  while (!path.empty() && static_cast<unsigned char>(path.back()) <= ' ') path.pop_back();
  return path + rest;
}

std::string ResolveProgramPath(std::string_view path, std::string_view programFolder) {
  std::string s = StripQuotes(Trim(ReplaceProgramMark(path, programFolder)));
  if (s.empty()) return s;
  // Normalising can bare blanks at the end ("x\t\."), and dropping them
  // can bare a folder step ("{$i}\.\t\."): repeat until resolving the
  // result again gives it back.
  for (int round = 0; round < 8; ++round) {
    std::string next = Trim(ExpandPath(s, programFolder));
    if (next == s) break;
    s = std::move(next);
  }
  return s;
}

std::string RelativeToProgramFolder(std::string_view value, std::string_view programFolder) {
  std::string v(value);
  if (v.empty() || v[0] == '|' || v[0] == '"') return v;
  std::string rest;
  std::string prog = SplitProgramPart(v, &rest);
  if (!IsAbsolutePath(prog)) return v;
  std::string rel = RelativePathTo(prog, programFolder);
  if (rel == prog) return v;  // no common root (another drive)
  // A folder keeps its trailing delimiter or its lack of one, so that the
  // stored form reads back as the same path.
  while (!rel.empty() && IsPathDelim(rel.back())) rel.pop_back();
  if (rel.empty()) rel = ".";  // the program folder itself
  if (IsPathDelim(prog.back())) rel += "\\";
  // Leading blanks of a template are not part of its program: a name that
  // begins with one is written below ".\" so that it is kept.
  // A quote or a chain bar at the start would read back as something else
  // as well, and so would a name that looks like a drive ("K:R").
  if (static_cast<unsigned char>(rel[0]) <= ' ' || rel[0] == '"' || rel[0] == '|' || IsAbsolutePath(rel))
    rel = ".\\" + rel;
  return rel + rest;
}

std::vector<std::string> ReadLanguageList(const TIniEditor& mainIni) {
  std::vector<std::string> langs;
  for (int i = 1; i <= 9; ++i) {
    std::string name = mainIni.ReadStr("Languages", "Lang" + std::to_string(i), "");
    if (!Trim(name).empty()) langs.push_back(name);
  }
  return langs;
}

std::string LanguageSourceExt(std::string_view language) {
  size_t dot = language.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(language.substr(dot + 1));
}

namespace {

// The same reads on the text of a control file, for callers that hold the
// bytes (the fuzzer): values come from the store's own parser.
class TTextReader {
 public:
  explicit TTextReader(std::string_view bytes) : m_text(bytes) {}
  std::string ReadStr(const std::string& section, const std::string& key, const std::string& def) const {
    std::optional<std::string_view> v = m_text.Find(section, key);
    return v ? std::string(v->substr(0, TIniEditor::MaxText)) : def;
  }
  bool ReadBool(const std::string& section, const std::string& key, bool def) const {
    return TIniEditor::StrToBool(ReadStr(section, key, TIniEditor::BoolToStr(def)));
  }
  char ReadChar(const std::string& section, const std::string& key, char def) const {
    std::string v = ReadStr(section, key, std::string(1, def));
    return v.empty() ? def : v[0];
  }
  void ReadSection(const std::string& section, TStrings& keys) const { m_text.KeyNames(section, keys); }

 private:
  TIniText m_text;
};

template <class TReaderT>
std::array<std::string, SystemPathCount> SystemPathsOf(const TReaderT& ctrl) {
  std::array<std::string, SystemPathCount> paths;
  for (int k = 0; k < SystemPathCount; ++k)
    paths[static_cast<size_t>(k)] = ctrl.ReadStr(SecSystemPaths, "Path" + std::to_string(k), "");
  return paths;
}

template <class TReaderT>
TToolDefs ReadDefs(const TReaderT& ctrl, const std::string& programFolder) {
  TToolDefs d;
  d.ProgramFolder = IncludeTrailingDelim(programFolder);
  const std::string& pf = d.ProgramFolder;
  for (int n = 1; n <= ToolCount; ++n) {
    const TToolInfo& info = ToolInfo(n);
    ToolRec& t = d.Tool(n);
    t.name = info.name;
    std::string raw = ctrl.ReadStr(SecControls, info.key, info.defaultCommand ? info.defaultCommand : "");
    t.command = ResolveToolTemplate(raw, pf);
    t.wait = info.waitKey ? ctrl.ReadBool(SecWaits, info.waitKey, true) : info.fixedWait;
  }

  d.ErrorFile = ctrl.ReadStr(SecControls, "ErrorFile", "");
  d.Template = ResolveProgramPath(ctrl.ReadStr(SecControls, "Template", ""), pf);
  d.AppWiz = ResolveProgramPath(ctrl.ReadStr(SecControls, "AppWiz", ""), pf);
  d.DOSpath = UpperCase(ctrl.ReadStr(SecControls, "DOSpath", "false")) == "TRUE";

  d.HelpFile = ResolveProgramPath(ctrl.ReadStr(SecControls, "HelpFile", ""), pf);
  if (!d.HelpFile.empty()) {
    d.ContextHelpFile = ChangeFileExt(d.HelpFile, ".chm");
    d.HasContextHelp = FileExists(NativePath(d.ContextHelpFile));
    d.AppHelpFile = d.HasContextHelp ? ExtractFilePath(d.HelpFile) + "VESK32.chm" : d.HelpFile;
  }

  TStrings docKeys;
  ctrl.ReadSection(SecDocs, docKeys);
  for (const std::string& key : docKeys) d.Docs.emplace_back(key, ctrl.ReadStr(SecDocs, key, ""));

  d.Language = ctrl.ReadStr(SecDiverse, "Language", "");
  d.FileMasks = ctrl.ReadStr(SecDiverse, "FileMasks", "");

  TErrorDelims def;
  d.Delims.TLeft = ctrl.ReadStr(SecDelimiters, "TLeftDelim", def.TLeft);
  d.Delims.NLeft = ctrl.ReadStr(SecDelimiters, "NLeftDelim", def.NLeft);
  d.Delims.TRight = ctrl.ReadStr(SecDelimiters, "TRightDelim", def.TRight);
  d.Delims.NRight = ctrl.ReadStr(SecDelimiters, "NRightDelim", def.NRight);
  d.Comments.Del1R = ctrl.ReadChar(SecDelimiters, "TComDel1R", NoDelimiter);
  d.Comments.Del2R = ctrl.ReadChar(SecDelimiters, "TComDel2R", NoDelimiter);
  d.Comments.Del1L = ctrl.ReadChar(SecDelimiters, "TComDel1L", NoDelimiter);
  d.Comments.Del2L = ctrl.ReadChar(SecDelimiters, "TComDel2L", NoDelimiter);

  d.SystemPaths = SystemPathsOf(ctrl);
  return d;
}

}  // namespace

TToolDefs ReadToolDefs(const TIniEditor& ctrl, const std::string& programFolder) {
  return ReadDefs(ctrl, programFolder);
}

TToolDefs ReadToolDefsFromText(std::string_view text, const std::string& programFolder) {
  return ReadDefs(TTextReader(text), programFolder);
}

std::string ControlFileProblem(const TIniEditor& ctrl) {
  std::string why = ctrl.ReadError();
  if (!why.empty()) return why;
  TStrings sections;
  ctrl.ReadAllSections(sections);
  for (const std::string& s : sections)
    for (const char* known : {SecControls, SecDiverse, SecWaits, SecDelimiters, SecDocs, SecSystemPaths})
      if (SameText(s, known)) return {};
  std::string bytes;
  if (!ReadFileBytes(ctrl.FullPath(), bytes) || bytes.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  return "Not a control file (none of its sections): " + ctrl.FullPath();
}

std::array<std::string, SystemPathCount> ReadSystemPaths(const TIniEditor& ctrl) { return SystemPathsOf(ctrl); }

std::string TToolDefs::LanguageFile() const {
  if (Language.empty()) return {};
  return ProgramFolder + Language + ".lng";
}

std::string TToolDefs::DocPath(const std::string& key, const std::string& defaultFileName) const {
  for (const auto& [k, v] : Docs) {
    if (!SameText(k, key)) continue;
    // A value of quotes or blanks only names no file: the default holds.
    std::string p = ResolveProgramPath(v, ProgramFolder);
    if (!p.empty()) return p;
  }
  return ExpandPath("..\\DOCs\\" + defaultFileName, ProgramFolder);
}

std::string TToolDefs::ProjectFolderForm(const std::string& folder) const {
  // Short 8.3 names exist only on Windows; on POSIX the path is kept.
  return folder;
}

}  // namespace vesk
