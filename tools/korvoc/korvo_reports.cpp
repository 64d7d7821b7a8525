// Report files: enumerations, memory report, variable list, project
// summary, the project file's compiler entries and the compiled units.
#include <cmath>
#include <cstdio>

#include "app/ini_editor.h"
#include "korvo_backend.h"
#include "korvo_compiler.h"
#include "korvo_pcu.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace korvo {

namespace {

// Returns exactly width characters. Text that fills the column or overflows it is cut to width -
// 1, so a blank always stays between two columns: 16 characters in a column of 16 become 15 and a
// blank.
std::string Pad(std::string s, size_t width) {
  if (s.size() >= width) s = s.substr(0, width - 1);
  s.resize(width, ' ');
  return s;
}

std::string BaseName(const std::string& path) {
  std::string n = vesk::ExtractFileName(path);
  return n.substr(0, n.size() - vesk::ExtractFileExt(n).size());
}

void Section(std::string& text, const std::string& name) { text += "[" + name + "]\r\n"; }
void Key(std::string& text, const std::string& key, const std::string& value) { text += key + "=" + value + "\r\n"; }

}  // namespace

// Walks the modules in m_c.order and writes one line per variable held in RAM or EEPROM;
// constants, routines and variables of other areas drop out in add. Of the routines' locals only
// those of processes are listed. A variable without a type is shown as a Byte of size 1.
std::string TBackend::SymListText() const {
  std::string text;
  auto add = [&](TSymbol* s, TModule* m) {
    if (s->kind != SK::Var || (s->area != Area::Ram && s->area != Area::Eeprom)) return;
    // Names of the main module stand alone and others get their unit's name in front, so equal
    // names in two units can be told apart. A process local gets the prefix of its module, not of
    // its process.
    std::string name = m && m != m_main ? m->name + "." + s->name : s->name;
    std::string line = Pad(name, 31) + Pad(s->area == Area::Eeprom ? "EEPROM" : "RAM", 16) + Hex(s->addr, 4) +
                       "  " + Pad(s->type ? (s->type->name.empty() ? TypeShownName(s->type->code) : s->type->name) : "Byte", 16) +
                       std::to_string(s->type ? s->type->size : 1);
    text += line + "\r\n";
  };
  for (TModule* m : m_c.order) {
    for (const TDeclItem& d : m->order) add(d.sym, m);
    for (TRoutine* r : m->routines)
      if (r->kind == SK::Process)
        for (TSymbol* l : r->locals) add(l, m);
  }
  return text;
}

// Builds the report texts in memory, then writes them one after another and updates the project
// file last. The first failure ends the work with its path in problem; files written before it
// stay on disk, and the project file is left untouched if a report failed.
bool TBackend::WriteReports(std::string& problem) {
  const TDevice& dev = m_t.device;
  // Value of a define of the program, or the fallback when it is not set. The name must match the
  // key in m_t.defines exactly.
  auto def = [&](const char* name, int64_t fallback) {
    auto it = m_t.defines.find(name);
    return it == m_t.defines.end() ? fallback : it->second;
  };
  // enumeration values, one section per unit file
  std::string enu;
  for (TModule* m : m_c.order) {
    std::vector<TType*> enums;
    for (auto& t : m_c.types)
      if (t->code == TC::Enum && t->module == m && !t->items.empty()) enums.push_back(t.get());
    // A unit without enumeration values gets no section at all, not an empty one.
    if (enums.empty()) continue;
    Section(enu, BaseName(m->file->path));
    for (TType* t : enums)
      for (auto& [name, value] : t->items) Key(enu, name, std::to_string(value));
  }
  // memory report
  std::string rept;
  // The largest frame of any routine decides UsrEnd below, since the report gives one figure for
  // the whole program.
  int maxFrame = 0;
  for (TModule* m : m_c.order)
    for (TRoutine* r : m->routines) maxFrame = std::max(maxFrame, r->frameSize);
  Section(rept, "RAM");
  Key(rept, "SysEnd", "5");
  Key(rept, "DataEnd", "27");
  Key(rept, "UsrStart", "6");
  // Half the largest frame is counted from 6 and capped at 21, so the result cannot pass DataEnd:
  // a frame of 10 gives 11, a frame of 60 gives 27. Without any frame it is 5, one below UsrStart,
  // which marks an empty range.
  Key(rept, "UsrEnd", std::to_string(maxFrame > 0 ? 6 + std::min(maxFrame / 2, 21) : 5));
  Key(rept, "iDataStart", std::to_string(dev.ramStart));
  Key(rept, "iDataEnd", std::to_string(dev.ramEnd));
  // Written without a - 1, unlike the EEPROM end below: the chart takes iUsrEnd - iDataStart as
  // the number of bytes used.
  Key(rept, "iUsrEnd", std::to_string(m_t.ramNext));
  Key(rept, "xDataStart", std::to_string(dev.extRamStart));
  Key(rept, "xDataEnd", std::to_string(dev.extRamEnd));
  Key(rept, "xUsrEnd", std::to_string(dev.extRamStart));
  Section(rept, "EEprom");
  // Both EEPROM ends are the last address, not a count. The chart adds the 1 again, so 16 bytes
  // used are written as 15 and read back as 16.
  Key(rept, "UsrEEpromEnd", std::to_string(m_t.eepromNext - 1));
  Key(rept, "EEpromEnd", std::to_string(dev.eeprom - 1));
  Section(rept, "CPU");
  Key(rept, "XMega", vesk::TIniEditor::BoolToStr(dev.xmega));
  Key(rept, "Clock", std::to_string(m_t.clock));
  // An AVR runs its peripherals on the processor clock.
  Key(rept, "PeriphClock2", std::to_string(dev.xmega ? def("PERIPHCLOCK2", m_t.clock) : m_t.clock));
  Key(rept, "PeriphClock4", std::to_string(dev.xmega ? def("PERIPHCLOCK4", m_t.clock) : m_t.clock));
  if (dev.xmega) {
    // A port without a BAUD define is reported as -1 here, while the AVR branch below reports 0.
    for (const char* u : {"UARTC0", "UARTC1", "UARTD0", "UARTD1", "UARTE0", "UARTE1", "UARTF0", "UARTF1"}) {
      Section(rept, u);
      Key(rept, "BaudRate", std::to_string(def((std::string(u) + "BAUD").c_str(), -1)));
    }
    for (int ch = 0; ch < 4; ++ch) {
      Section(rept, "DMAchan" + std::to_string(ch));
      Key(rept, "used", vesk::TIniEditor::BoolToStr(def(("DMACHAN" + std::to_string(ch)).c_str(), 0) != 0));
    }
  } else {
    for (int u = 0; u < 4; ++u) {
      std::string name = "UART" + std::to_string(u);
      int64_t baud = def((name + "BAUD").c_str(), 0);
      Section(rept, name);
      Key(rept, "BaudRate", std::to_string(baud));
      // Stays 0 for a port without a baud rate, which also keeps the division by baud out of
      // reach. With a clock of 16000000 and 9600 baud the divider is 104 - 1 = 103, the actual
      // rate 9615.38 and the error 0.16 percent.
      double err = 0;
      if (baud > 0) {
        // the error of the nearest divider of the clock
        double ubrr = std::round(static_cast<double>(m_t.clock) / (16.0 * baud)) - 1;
        // When the clock is too slow for the rate, the quotient rounds to 0 and ubrr to -1, and
        // the next line would divide by zero. At 1000000 and 230400 baud the clamp gives an actual
        // rate of 62500.
        if (ubrr < 0) ubrr = 0;
        double actual = static_cast<double>(m_t.clock) / (16.0 * (ubrr + 1));
        err = (actual / baud - 1.0) * 100.0;
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", err);
      Key(rept, "BaudErr", buf);
    }
  }
  // project summary
  std::string pd;
  Section(pd, "Files");
  Key(pd, "Main", m_p.mainFile);
  Section(pd, "SPECS");
  Key(pd, "Clock", std::to_string(m_t.clock));
  Key(pd, "VCC", std::to_string(m_t.vcc));
  Key(pd, "CPUname", dev.name);
  Section(pd, "Units");
  for (TModule* m : m_c.order)
    if (m != m_main) Key(pd, m->name, m->file->storedName);

  // Most outputs are named after the main file, but the variable list and the summary after the
  // project file, so the two base names must be kept apart.
  std::string mainNoExt = vesk::ChangeFileExt(m_p.mainFile, "");
  std::string projNoExt = vesk::ChangeFileExt(m_p.projectFile, "");
  struct TOut {
    std::string path, text;
  };
  const TOut outs[] = {
      {mainNoExt + ".u", SymbolFileText()},     {mainNoExt + ".asm", ListingText()},
      {mainNoExt + ".enu", enu},                {mainNoExt + ".rept", rept},
      {projNoExt + ".sym", SymListText()},      {projNoExt + ".pdpro", pd},
  };
  for (const TOut& o : outs)
    if (!korvo::WriteOutputFile(o.path, o.text)) {
      problem = "Cannot write " + o.path;
      return false;
    }
  // the compiler's entries in the project file
  if (!UpdateProjectFile(m_p.projectFile, dev.name, vesk::NowAsDays(), dev.interrupts)) {
    problem = "Cannot write " + m_p.projectFile;
    return false;
  }
  return true;
}

// Writes a .pcu beside each unit's source. The main module is left out, and so are units that were
// themselves read from a .pcu.
bool TBackend::WritePcus(std::string& problem) {
  for (TModule* m : m_c.order) {
    if (m == m_main || m->fromPcu) continue;
    std::string text = MakePcuText(m->infoLines, m->file->text);
    std::string path = vesk::ChangeFileExt(m->file->path, ".pcu");
    if (!WritePcu(path, text, m_p.pcuSignature)) {
      problem = "Cannot write " + path;
      return false;
    }
    m->pcuPath = path;
    std::string copyTo;
    // The folder and the file name are joined by plain concatenation, so both folders have to end
    // in a separator. Mode 2 with an empty path makes no extra copy.
    if (m_p.pcuMode == 1) copyTo = m_programFolder + "Lib/";
    else if (m_p.pcuMode == 2) copyTo = m_p.pcuPath;
    if (!copyTo.empty()) {
      vesk::ForceDirectories(copyTo);
      if (!WritePcu(copyTo + vesk::ExtractFileName(path), text, m_p.pcuSignature)) {
        problem = "Cannot write " + copyTo + vesk::ExtractFileName(path);
        return false;
      }
    }
  }
  return true;
}

// The units are written only after all reports succeeded, so problem holds the first failure.
bool TBackend::WriteAll(std::string& problem) {
  return WriteReports(problem) && WritePcus(problem);
}

}  // namespace korvo
