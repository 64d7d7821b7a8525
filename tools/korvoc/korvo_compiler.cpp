/*
 * Drives one compiler run: Run loads the project, opens the main file and passes it to
 * CompileModule, which tokenizes a module and then parses it. The parser gets LoadUnit as a
 * callback for used units, so compilation recurses depth first and a unit enters m_c.order only
 * after the units it loaded. Messages gather in m_c, and a failed unit unwinds its users with a
 * TSyntaxError that carries no file. The back end starts only when the error list is empty and
 * more than a syntax check was asked for.
 */
#include "korvo_compiler.h"

#include <algorithm>
#include <filesystem>

#include "korvo_backend.h"
#include "korvo_pcu.h"
#include "korvo_system.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace korvo {

namespace {

// Finds a file in a folder without regard to case.
std::string FindInFolder(const std::string& folder, const std::string& fileName) {
  std::string direct = vesk::IncludeTrailingDelim(folder) + fileName;
  if (vesk::FileExists(direct)) return direct;
  std::error_code ec;
  std::string want = UpperOf(fileName);
  // With the error code overload, a folder that does not exist yields no entries instead of
  // throwing, so callers can probe search paths that may be missing.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (UpperOf(e.path().filename().string()) == want && e.is_regular_file(ec)) return e.path().string();
  return {};
}

}  // namespace

TCompiler::TCompiler(std::string programFolder) : m_programFolder(vesk::IncludeTrailingDelim(programFolder)) {}

TSourceFile* TCompiler::OpenSource(const std::string& nativePath, bool include) {
  // A path opened before gives back the same object, so its text is read once and its include flag
  // stays as the first call set it.
  for (auto& f : m_c.files)
    if (f->path == nativePath) return f.get();
  std::string text;
  if (!vesk::ReadFileBytes(nativePath, text)) return nullptr;
  // The file is registered only after the read succeeded, because Run counts m_c.files against its
  // limit of 128.
  TSourceFile* f = m_c.NewFile();
  f->path = nativePath;
  f->storedName = vesk::RelativePathTo(nativePath, m_project.projectDir);
  f->text = std::move(text);
  f->include = include;
  ComputeLineStarts(*f);
  return f;
}

TSourceFile* TCompiler::OpenInclude(TSourceFile* from, const std::string& name) {
  std::string stored = vesk::NativePath(name);
  // The folder of the including file comes first, then the project folder, then the unit paths in
  // their order. The system paths are not searched for includes.
  std::vector<std::string> folders = {vesk::ExtractFilePath(from->path), m_project.projectDir};
  for (auto& p : m_project.unitPaths) folders.push_back(p);
  for (const auto& folder : folders) {
    std::string full = vesk::NativePath(vesk::ExpandPath(stored, folder));
    if (vesk::FileExists(full)) return OpenSource(full, true);
    // The search without regard to case runs before the next folder is tried, so a name that
    // differs only in case here wins over an exact match in a later folder.
    std::string found = FindInFolder(vesk::ExtractFilePath(full), vesk::ExtractFileName(full));
    if (!found.empty()) return OpenSource(found, true);
  }
  return nullptr;
}

std::string TCompiler::FindUnitFile(const std::string& name, TModule* from, bool& isPcu) {
  std::vector<std::string> folders;
  if (from && from->file) folders.push_back(vesk::ExtractFilePath(from->file->path));
  folders.push_back(m_project.projectDir);
  for (auto& p : m_project.unitPaths) folders.push_back(p);
  for (auto& p : m_project.systemPaths) folders.push_back(p);
  // Sources are looked for in all folders before any compiled unit is considered. A .pas file in
  // the last system path therefore wins over a .pcu file beside the using module.
  for (const auto& folder : folders) {
    std::string f = FindInFolder(folder, name + ".pas");
    if (!f.empty()) { isPcu = false; return f; }
  }
  // a compiled unit without its source
  for (const auto& folder : folders) {
    std::string f = FindInFolder(folder, name + ".pcu");
    if (!f.empty()) { isPcu = true; return f; }
  }
  return {};
}

TModule* TCompiler::LoadUnit(const TToken& name, TModule* from) {
  // m_units holds only units that compiled completely, so a second use returns the same module
  // without compiling again.
  auto known = m_units.find(name.upper);
  if (known != m_units.end()) return known->second;
  // Records the error at the place where the unit is named and gives nullptr to the caller, unlike
  // a failure inside the unit, which throws below.
  auto err = [&](const std::string& text) {
    m_c.errors.push_back({name.file ? name.file->path : "", name.line, name.col, text, false});
    return nullptr;
  };
  // If A uses B and B uses A, both names are in m_compiling when A is asked for again, and without
  // this test the recursion would not end.
  if (m_compiling.count(name.upper)) return err(" Error: Circular unit reference to " + name.text);
  if (m_units.size() >= 100) return err(" Error: Too many units (100 at most)");
  bool isPcu = false;
  std::string path = FindUnitFile(name.text, from, isPcu);
  if (path.empty()) return err(" Error: Unit " + name.text + " not found");
  TSourceFile* f = nullptr;
  if (isPcu) {
    std::string text;
    if (!ReadPcu(path, m_project.pcuSignature, text)) return err(" Error: Invalid unit file " + vesk::ExtractFileName(path));
    // A compiled unit carries source text, which goes through the same lexer and parser as a .pas
    // file. The file keeps the container's path, so messages point there.
    f = m_c.NewFile();
    f->path = path;
    f->storedName = vesk::RelativePathTo(path, m_project.projectDir);
    f->text = PcuSourcePart(text);
    ComputeLineStarts(*f);
  } else {
    f = OpenSource(path, false);
    if (!f) return err(" Error: Unit " + name.text + " cannot be read");
  }
  TModule* m = m_c.NewModule();
  m->file = f;
  m->fromPcu = isPcu;
  f->module = m;
  m_compiling.insert(name.upper);
  bool ok = CompileModule(m);
  m_compiling.erase(name.upper);
  // The throw leaves the parser of the using module as well. CompileModule there sees the null
  // file, adds no second message and returns false, and so on up to the main program.
  if (!ok) throw TSyntaxError{nullptr, 0, 0, ""};  // already reported
  // The kind and name of the module are known only after parsing, so these checks cannot come
  // earlier.
  if (!m->isUnit) return err(" Error: " + name.text + " is not a unit");
  if (!SameName(m->name, name.text))
    return err(" Error: Unit name " + m->name + " does not match " + name.text);
  // Numbers start at 1 because 0 stays with the main program. If A uses B, B finishes first and
  // gets 1, then A gets 2.
  m->index = static_cast<int>(m_units.size()) + 1;
  m_units[name.upper] = m;
  m_c.order.push_back(m);
  return m;
}

void TCompiler::SetupTarget(const TToken& at) {
  if (m_systemAdded) return;
  // The device name already in the target comes first, then the one from the project. An empty
  // name or the general "AVR" falls back to ATmega32.
  std::string dev = m_target.device.name;
  if (dev.empty()) dev = m_project.cpuName;
  if (dev.empty() || SameName(dev, "AVR")) dev = "ATmega32";
  TDevice d;
  // a project may bring the description of its own board
  if (!LoadDevice(m_programFolder, dev, d) && !LoadDevice(m_project.projectDir, dev, d)) {
    m_c.errors.push_back({at.file ? at.file->path : "", at.line, at.col, " Error: Unknown device " + dev, false});
    // Compilation goes on with the bare name so that further errors can be found; the entry just
    // added already makes Run fail.
    d.name = dev;
  } else {
    m_target.haveDevice = true;
  }
  m_target.device = d;
  // A positive PROCCLOCK define replaces the clock value; zero or a negative number leaves it as
  // it was.
  auto clock = m_target.defines.find("PROCCLOCK");
  if (clock != m_target.defines.end() && clock->second > 0) m_target.clock = clock->second;
  // The allocation counters start from the device data and are set before the system library
  // receives the target.
  m_target.ramNext = d.ramStart;
  m_target.eepromNext = 0;
  AddSystemLibrary(m_c, m_target);
  m_systemAdded = true;
}

bool TCompiler::CompileModule(TModule* m) {
  try {
    // All modules share m_defines, so a {$DEFINE} stays in force for modules tokenized later. The
    // main file is tokenized completely before its units load, so their defines cannot change it.
    TLexer lexer(m->file, &m_defines, [this](TSourceFile* from, const std::string& name) {
      return OpenInclude(from, name);
    });
    std::vector<TToken> toks = lexer.Tokenize();
    m->infoLines = lexer.InfoLines();
    for (TSourceFile* inc : lexer.Includes()) inc->module = m;
    // Anything that does not start with PROGRAM needs its target before parsing. A program leaves
    // the call to the parser through the callback, and m_systemAdded keeps the setup from running
    // twice.
    if (!m_systemAdded && !toks.empty() && !toks[0].Is("PROGRAM")) SetupTarget(toks[0]);
    TParser parser(
        m_c, m, std::move(toks), m_target,
        [this, m](const TToken& name) { return LoadUnit(name, m); },
        [this](const TToken& at) { SetupTarget(at); });
    parser.ParseModule();
  } catch (const TSyntaxError& e) {
    // A null file marks an error that LoadUnit has already listed.
    if (e.file) m_c.errors.push_back({e.file->path, e.line, e.col, e.text, false});
    return false;
  }
  return true;
}

void TCompiler::UnusedNotices(TModule* m) {
  auto notice = [&](TSymbol* s, const std::string& text) {
    m_c.notices.push_back({s->file ? s->file->path : "", s->line, s->col, text, false});
  };
  for (const TDeclItem& d : m->order) {
    TSymbol* s = d.sym;
    // Interface and exported symbols are skipped, since other modules may use them even when this
    // one does not.
    if (d.iface || s->exported || s->uses > 0) continue;
    switch (s->kind) {
      case SK::Var: notice(s, " Information: static Var " + s->name + " is never used"); break;
      case SK::Const: case SK::Type: notice(s, " Information: Declaration of " + s->name + " is never used"); break;
      case SK::Proc:
        // An interrupt routine is started by the hardware, so having no caller says nothing about
        // it.
        if (s->routine && !s->routine->isInterrupt && !s->routine->ifaceSymbol)
          notice(s, " Information: Procedure " + s->name + " is never called");
        break;
      case SK::Func:
        if (s->routine && !s->routine->ifaceSymbol) notice(s, " Information: Function " + s->name + " is never called");
        break;
      default: break;
    }
  }
  for (TRoutine* r : m->routines)
    for (TSymbol* l : r->locals)
      if (l->kind == SK::Var && l->uses == 0)
        notice(l, " Information: local Var " + l->name + " in " + r->name + " is never used");
}

bool TCompiler::Run(const std::string& projectFile, bool syntaxOnly) {
  // This failure and a missing main file name return without ReportMessages; the caller finds the
  // reason through Failure().
  if (!LoadProject(projectFile, m_programFolder, m_project, m_failure)) return false;
  m_defines = m_project.conditionals;
  if (m_project.mainFile.empty()) {
    m_failure = "The project names no main file";
    return false;
  }
  TSourceFile* mainFile = OpenSource(m_project.mainFile, false);
  if (!mainFile) {
    m_c.errors.push_back({m_project.mainFile, 1, 1, " Error: Main file " + m_project.mainFile + " not found", false});
    ReportMessages(false);
    return false;
  }
  TModule* main = m_c.NewModule();
  main->file = mainFile;
  mainFile->module = main;
  bool parsed = false;
  try {
    parsed = CompileModule(main);
  } catch (const TSyntaxError&) {
    parsed = false;  // a unit failed; its error is listed
  }
  if (parsed && main->isUnit) {
    m_c.errors.push_back({mainFile->path, 1, 1, " Error: The main file must be a program, not a unit", false});
  }
  if (parsed) {
    // The main program joins the order only now, after parsing has added its units, which keeps it
    // last.
    m_c.order.push_back(main);
    for (TModule* m : m_c.order) {
      // A forward declaration can be judged only once its module is fully parsed. The map is
      // unordered, so several such errors come in no fixed order.
      for (auto& [up, s] : m->impl.map)
        if (s->routine && s->routine->forward && !s->routine->hasBody)
          m_c.errors.push_back({s->file->path, s->line, s->col, " Error: Forward routine " + s->name + " not implemented", false});
      UnusedNotices(m);
    }
  }
  // the environment's file table holds 128 source files
  if (parsed && m_c.files.size() > 128)
    m_c.errors.push_back({mainFile->path, 1, 1, " Error: Too many source files (128 at most)", false});
  // Warnings do not count here; one entry in the error list is enough to stop before the back end.
  bool ok = parsed && m_c.errors.empty();
  // The messages are written before the back end runs. If Layout or WriteAll fails later,
  // ReportMessages(false) writes them again with the new error and without notices.
  ReportMessages(ok);
  if (!ok || syntaxOnly) return ok;
  TBackend backend(m_c, m_project, m_target, m_programFolder);
  std::string problem;
  if (!backend.Layout(problem)) {
    m_c.errors.push_back({mainFile->path, 1, 1, " Error: " + problem, false});
    ReportMessages(false);
    return false;
  }
  if (!backend.WriteAll(problem)) {
    m_c.errors.push_back({mainFile->path, 1, 1, " Error: " + problem, false});
    ReportMessages(false);
    return false;
  }
  return true;
}

void TCompiler::ReportMessages(bool ok) {
  std::vector<std::string> lines;
  auto sortKey = [](const TDiag& a, const TDiag& b) { return a.line < b.line; };
  (void)sortKey;
  // Errors come before warnings, each group in the order it was found and not sorted by line.
  for (const auto& e : m_c.errors) lines.push_back(ErrorLine(m_project, e.file, e.line, e.col, e.text));
  for (const auto& w : m_c.warnings) lines.push_back(ErrorLine(m_project, w.file, w.line, w.col, w.text));
  if (!m_project.errorFile.empty()) WriteErrorFile(m_project.errorFile, lines);
  // The notices go to a second file beside the error file: "main.err" gives "main.unuv".
  std::string unuv = vesk::ChangeFileExt(m_project.errorFile, ".unuv");
  std::vector<std::string> notes;
  // After a failed run the list stays empty but is still passed to WriteErrorFile, because use
  // counts from a partial parse would give misleading notices.
  if (ok)
    for (const auto& n : m_c.notices) notes.push_back(ErrorLine(m_project, n.file, n.line, n.col, n.text));
  if (!m_project.errorFile.empty()) WriteErrorFile(unuv, notes);
}

}  // namespace korvo
