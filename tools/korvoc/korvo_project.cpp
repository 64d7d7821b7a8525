/*
 * Reads the settings a build needs and writes its results back to disk. LoadProject fills a
 * TProjectInfo from the project file, then adds shared system paths, the unit signature and the
 * error file template from the control file in the program folder. ErrorLine and WriteErrorFile
 * use the delimiters and file name found that way. LoadDevice fills a TDevice from a description
 * file, with ParseNumber turning its texts into values. UpdateProjectFile edits the project file
 * as a list of lines rather than through the ini class, so that untouched lines keep their exact
 * bytes.
 */
#include "korvo_project.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "analysis/container.h"
#include "app/ini_editor.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace korvo {

using vesk::TIniEditor;
using vesk::TFileLocation;

namespace {

// "{$i}" stands for the program folder; a backslash right after it is dropped.
std::string ResolveStored(const std::string& stored, const std::string& programFolder,
                          const std::string& baseFolder) {
  std::string p = vesk::Trim(stored);
  if (p.empty()) return p;
  size_t at = vesk::FindNoCase(p, "{$i}");
  if (at != std::string::npos) {
    p.erase(at, 4);
    if (at < p.size() && vesk::IsPathDelim(p[at])) p.erase(at, 1);
    return vesk::NativePath(vesk::ExpandPath(vesk::NativePath(p), programFolder));
  }
  return vesk::NativePath(vesk::ExpandPath(vesk::NativePath(p), baseFolder));
}

// Replaces the first match only, without regard to case. `extra` is the number of characters
// swallowed after the placeholder, for values that bring their own trailing delimiter.
void ReplaceFirst(std::string& s, const std::string& ph, const std::string& value, size_t extra) {
  size_t at = vesk::FindNoCase(s, ph);
  if (at == std::string::npos) return;
  size_t n = ph.size();
  if (extra && at + n < s.size()) n += extra;
  s.replace(at, n, value);
}

}  // namespace

bool WriteOutputFile(const std::string& path, const std::string& data) {
  // The temporary file lies in the target's folder, so the rename stays within one file system.
  // Until that rename the old target is untouched.
  std::string tmp = path + ".tmp~";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the condition so that the file is closed even after a failed write. It
  // also reports errors that show up only when buffered data is flushed.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

// The sign stands before the base prefix, so "-$1F" gives -31: 1, then 1 * 16 + 15 = 31, then
// negated. A lone "-", "$" or "%" is refused, and `out` is set only on success.
bool ParseNumber(const std::string& text, int64_t& out) {
  std::string t = vesk::Trim(text);
  if (t.empty()) return false;
  bool neg = false;
  if (t[0] == '-') { neg = true; t.erase(0, 1); }
  int base = 10;
  if (!t.empty() && t[0] == '$') { base = 16; t.erase(0, 1); }
  else if (!t.empty() && t[0] == '%') { base = 2; t.erase(0, 1); }
  if (t.empty()) return false;
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (std::isdigit(static_cast<unsigned char>(c))) d = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) d = std::toupper(c) - 'A' + 10;
    else return false;
    // Catches decimal digits that are too large for the base, such as the 2 in "%102".
    if (d >= base) return false;
    v = v * base + d;
  }
  out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// `digits` is a minimum width: Hex(31, 4) gives "001F", while a longer value is not cut. Negative
// values print as their 64-bit two's complement.
std::string Hex(int64_t v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
  return buf;
}

// Paths and conditionals are added to what `out` already holds, and missing delimiters keep its
// present values, so callers should pass a fresh TProjectInfo.
bool LoadProject(const std::string& path, const std::string& programFolder, TProjectInfo& out,
                 std::string& reason) {
  std::string native = vesk::NativePath(vesk::ExpandPath(vesk::NativePath(path),
                                                         std::filesystem::current_path().string()));
  if (!vesk::FileExists(native)) {
    reason = "Project file " + path + " not found";
    return false;
  }
  out.projectFile = native;
  out.projectDir = vesk::ExtractFilePath(native);
  TIniEditor ini(native, TFileLocation::PathInFileName);
  std::string main = ini.ReadStr("MainParams", "MainFile", "");
  if (!main.empty()) {
    out.mainFile = ResolveStored(main, programFolder, out.projectDir);
    std::string name = vesk::ExtractFileName(out.mainFile);
    std::string ext = vesk::ExtractFileExt(name);
    // The extension still includes its full stop here, so "Main.pas" splits into the base "Main"
    // and, one line on, the extension "pas".
    out.mainBase = name.substr(0, name.size() - ext.size());
    out.mainExt = ext.empty() ? "" : ext.substr(1);
  }
  out.cpuName = vesk::Trim(ini.ReadStr("MainParams", "CPUname", ""));
  vesk::TStrings keys;
  ini.ReadSection("Unit Paths", keys);
  for (const auto& k : keys) {
    std::string v = ini.ReadStr("Unit Paths", k, "");
    if (!vesk::Trim(v).empty())
      out.unitPaths.push_back(vesk::IncludeTrailingDelim(ResolveStored(v, programFolder, out.projectDir)));
  }
  // Gaps in the numbering are allowed, as empty entries are skipped. Relative entries start from
  // the program folder, not from the project folder as unit paths do.
  for (int k = 0; k <= 9; ++k) {
    std::string v = ini.ReadStr("System Paths", "Path" + std::to_string(k), "");
    if (!vesk::Trim(v).empty())
      out.systemPaths.push_back(vesk::IncludeTrailingDelim(ResolveStored(v, programFolder, programFolder)));
  }
  // The environment copies the shared system paths into each project it
  // loads; a project compiled on its own still finds them beside the tools.
  vesk::TIniEditor ctrlPaths(vesk::IncludeTrailingDelim(programFolder) + "Brask.Ctrl", TFileLocation::PathInFileName);
  out.pcuSignature = vesk::PcuSignatureFromControlFile(vesk::IncludeTrailingDelim(programFolder));
  for (int k = 0; k <= 9; ++k) {
    std::string v = ctrlPaths.ReadStr("System Paths", "Path" + std::to_string(k), "");
    if (vesk::Trim(v).empty()) continue;
    std::string folder = vesk::IncludeTrailingDelim(ResolveStored(v, programFolder, programFolder));
    // Folders are compared after both lists went through the same resolving and trailing
    // delimiter, so equal entries match as text. The project's own paths stay in front.
    if (std::find(out.systemPaths.begin(), out.systemPaths.end(), folder) == out.systemPaths.end())
      out.systemPaths.push_back(folder);
  }
  keys.clear();
  ini.ReadSection("Conditionals", keys);
  for (const auto& k : keys) {
    // The names to define are the values of this section; its keys only serve to reach them.
    std::string v = vesk::Trim(ini.ReadStr("Conditionals", k, ""));
    if (!v.empty()) out.conditionals.insert(vesk::UpperCase(v));
  }
  out.pcuMode = ini.ReadInt("Output Paths", "PCUpathMode", 0);
  std::string pcu = ini.ReadStr("Output Paths", "PCUpath", "");
  if (!vesk::Trim(pcu).empty()) out.pcuPath = vesk::IncludeTrailingDelim(ResolveStored(pcu, programFolder, out.projectDir));
  std::string hex = ini.ReadStr("Output Paths", "HexPath", "");
  if (!vesk::Trim(hex).empty()) out.hexPath = vesk::IncludeTrailingDelim(ResolveStored(hex, programFolder, out.projectDir));
  // The environment copies the delimiters into every project it loads.
  if (ini.ValueExists("Error_File", "TLeftDelim")) out.tLeft = ini.ReadStr("Error_File", "TLeftDelim", out.tLeft);
  if (ini.ValueExists("Error_File", "NLeftDelim")) out.nLeft = ini.ReadStr("Error_File", "NLeftDelim", out.nLeft);
  if (ini.ValueExists("Error_File", "TRightDelim")) out.tRight = ini.ReadStr("Error_File", "TRightDelim", out.tRight);
  if (ini.ValueExists("Error_File", "NRightDelim")) out.nRight = ini.ReadStr("Error_File", "NRightDelim", out.nRight);
  // A delimiter stored as an empty value passes ValueExists and wipes the default. These three are
  // restored because ErrorLine needs them to separate its parts; tRight may stay empty.
  if (out.nLeft.empty()) out.nLeft = "*";
  if (out.nRight.empty()) out.nRight = "#";
  if (out.tLeft.empty()) out.tLeft = "# :";
  // The error file name comes from the control file beside the tools.
  TIniEditor ctrl(vesk::IncludeTrailingDelim(programFolder) + "Brask.Ctrl", TFileLocation::PathInFileName);
  std::string tmpl = ctrl.ReadStr("Controls", "ErrorFile", "");
  if (vesk::Trim(tmpl).empty()) tmpl = "%Mp\\%Mb.err";
  // Must come after projectDir, mainBase and mainExt are set, since the template is filled from
  // them. With the project folder "/w/" and the main file "Blink.pas", the default template gives
  // "/w/Blink.err".
  out.errorFile = vesk::NativePath(vesk::ExpandPath(vesk::NativePath(ExpandErrorFileName(tmpl, out)), out.projectDir));
  return true;
}

std::string ExpandErrorFileName(const std::string& tmpl, const TProjectInfo& p) {
  std::string s = tmpl;
  // %Wp stands for the main file's folder without its trailing delimiter, so the one in the
  // template is kept. %Mp below stands for the project folder, which ends in a delimiter, and
  // therefore swallows the template's own.
  std::string folder = vesk::ExcludeTrailingDelim(vesk::ExtractFilePath(p.mainFile));
  ReplaceFirst(s, "%Wp", folder, 0);
  ReplaceFirst(s, "%Wb", p.mainBase, 0);
  ReplaceFirst(s, "%We", p.mainExt, 0);
  ReplaceFirst(s, "%Mp", p.projectDir, 1);
  ReplaceFirst(s, "%Mb", p.mainBase, 0);
  ReplaceFirst(s, "%Me", p.mainExt, 0);
  return s;
}

std::string ErrorLine(const TProjectInfo& p, const std::string& file, int line, int col,
                      const std::string& message) {
  std::string s = file + " " + p.nLeft + std::to_string(line);
  if (col > 0) s += "," + std::to_string(col);
  // With the usual delimiters the text delimiter "# :" begins with the
  // number delimiter "#", so one "#" serves both.
  if (p.tLeft.rfind(p.nRight, 0) == 0) s += p.tLeft;
  else s += p.nRight + " " + p.tLeft;
  s += message + p.tRight;
  return s;
}

bool WriteErrorFile(const std::string& path, const std::vector<std::string>& lines) {
  // Without lines an error file from an earlier build is removed, so its errors do not outlive
  // their cause. Having no such file counts as success.
  if (lines.empty()) {
    if (vesk::FileExists(path)) return vesk::DeleteFileAt(path);
    return true;
  }
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return vesk::WriteFileAtomic(path, text);
}

namespace {

struct TIniLine {
  std::string text;  // without the line end
  std::string end;   // "\r\n", "\n" or ""
};

// Joining text and end of each line gives back the input byte for byte, which UpdateProjectFile
// relies on. "a\r\nb" becomes "a" with "\r\n" and "b" with an empty end; a final line feed adds no
// empty line.
std::vector<TIniLine> SplitIni(const std::string& data) {
  std::vector<TIniLine> lines;
  size_t a = 0;
  while (a < data.size()) {
    size_t b = data.find('\n', a);
    TIniLine l;
    if (b == std::string::npos) {
      l.text = data.substr(a);
      a = data.size();
    } else {
      l.text = data.substr(a, b - a);
      l.end = "\n";
      a = b + 1;
    }
    if (!l.text.empty() && l.text.back() == '\r') {
      l.text.pop_back();
      l.end = "\r" + l.end;
    }
    lines.push_back(l);
  }
  return lines;
}

// Text after the closing bracket is ignored, and a line without that bracket is no section. `name`
// may be null when only the answer matters.
bool IsSection(const std::string& text, std::string* name) {
  std::string t = vesk::Trim(text);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  if (name) *name = vesk::Trim(t.substr(1, close - 1));
  return true;
}

}  // namespace

bool UpdateProjectFile(const std::string& path, const std::string& cpuName, double lastCompile,
                       const std::vector<std::string>& interrupts) {
  std::string data;
  if (!vesk::ReadFileBytes(path, data)) return false;
  std::vector<TIniLine> lines = SplitIni(data);
  // New lines take the first line end found in the file, or CR LF when there is none.
  std::string eol = "\r\n";
  for (const auto& l : lines)
    if (!l.end.empty()) { eol = l.end; break; }
  // Without this, a line inserted after an unterminated last line would run on from it.
  if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
  // drop the old interrupt list
  std::vector<TIniLine> kept;
  bool skipping = false;
  for (const auto& l : lines) {
    std::string name;
    // Each section header decides anew, so skipping ends at the next other section and repeated
    // Interrupts sections all go.
    if (IsSection(l.text, &name)) skipping = vesk::SameText(name, "Interrupts");
    if (!skipping) kept.push_back(l);
  }
  // set the two keys of MainParams, adding the section when it is missing
  std::pair<std::string, std::string> keys[] = {{"CPUname", cpuName},
                                                {"LastCompile", TIniEditor::RealToStr(lastCompile)}};
  // The list is scanned again for each key because an insertion shifts the indices and may have
  // created the section that the second key needs.
  for (const auto& [key, value] : keys) {
    int section = -1, lastKey = -1, found = -1;
    for (size_t i = 0; i < kept.size(); ++i) {
      std::string name;
      if (IsSection(kept[i].text, &name)) {
        if (section >= 0 && lastKey < 0) lastKey = section;
        if (section >= 0) break;
        if (vesk::SameText(name, "MainParams")) section = static_cast<int>(i);
        continue;
      }
      if (section < 0) continue;
      size_t eq = kept[i].text.find('=');
      if (eq != std::string::npos) {
        // Remembers the last line with '=' so that a new key goes right after it and before blank
        // lines that part the sections. With the header at 0, "MainFile=a" at 1 and a blank line
        // at 2, CPUname is inserted at 2 and LastCompile then at 3.
        lastKey = static_cast<int>(i);
        if (vesk::SameText(vesk::Trim(kept[i].text.substr(0, eq)), key)) { found = static_cast<int>(i); break; }
      }
    }
    // Only the text is replaced; the line keeps its place and its own line end.
    if (found >= 0) kept[found].text = key + "=" + value;
    else if (section >= 0) kept.insert(kept.begin() + (lastKey >= 0 ? lastKey : section) + 1, {key + "=" + value, eol});
    else {
      // Reached for the first key at most, since the second one then finds the section at the top
      // of the file.
      kept.insert(kept.begin(), {{"[MainParams]", eol}, {key + "=" + value, eol}});
    }
  }
  std::string out;
  for (const auto& l : kept) out += l.text + l.end;
  if (!out.empty() && out.size() >= eol.size() && out.compare(out.size() - eol.size(), eol.size(), eol) != 0) out += eol;
  out += "[Interrupts]" + eol;
  // Entries are numbered from 1, so two interrupts give "count=2", then "1=" and "2=" lines. An
  // empty list still writes the section with "count=0".
  out += "count=" + std::to_string(interrupts.size()) + eol;
  for (size_t i = 0; i < interrupts.size(); ++i) out += std::to_string(i + 1) + "=" + interrupts[i] + eol;
  return vesk::WriteFileAtomic(path, out);
}

bool LoadDevice(const std::string& folder, const std::string& name, TDevice& out) {
  std::error_code ec;
  std::string want = vesk::UpperCase(name) + ".DSC";
  std::string found;
  // With the error code overload, a folder that cannot be opened yields no entries, so the
  // function returns false instead of throwing.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string fn = vesk::UpperCase(e.path().filename().string());
    if (fn == want || fn == "P" + want) { found = e.path().string(); break; }
  }
  if (found.empty()) return false;
  TIniEditor ini(found, TFileLocation::PathInFileName);
  // A missing or malformed number falls back to `def`. Most calls pass the field's present value,
  // so the defaults of a fresh TDevice survive.
  auto num = [&](const char* key, int64_t def) {
    int64_t v;
    return ParseNumber(ini.ReadStr("Device", key, ""), v) ? v : def;
  };
  // Blank parts are dropped and the order is kept: "A, ,B" gives A and B.
  auto list = [&](const char* key) {
    std::vector<std::string> r;
    for (auto& part : vesk::SplitString(ini.ReadStr("Device", key, ""), ',')) {
      std::string t = vesk::Trim(part);
      if (!t.empty()) r.push_back(t);
    }
    return r;
  };
  out.name = ini.ReadStr("Device", "Name", name);
  out.xmega = vesk::StartsWithNoCase(ini.ReadStr("Device", "Family", "AVR"), "XMEGA");
  out.flash = num("Flash", out.flash);
  out.ramStart = num("RamStart", out.ramStart);
  out.ramEnd = num("RamEnd", out.ramEnd);
  out.eeprom = num("EEprom", out.eeprom);
  out.extRamStart = num("ExtRamStart", 0);
  out.extRamEnd = num("ExtRamEnd", 0);
  out.vectors = static_cast<int>(num("Vectors", out.vectors));
  out.ports = list("Ports");
  out.uarts = list("UARTs");
  out.interrupts = list("Interrupts");
  vesk::TStrings keys;
  ini.ReadSection("Registers", keys);
  for (const auto& k : keys) {
    int64_t v;
    // Registers whose address is not a number are left out, and the rest are merged into the map
    // `out` already has.
    if (ParseNumber(ini.ReadStr("Registers", k, ""), v)) out.registers[k] = v;
  }
  return true;
}

}  // namespace korvo
