/*
 * Supplies the names a program can use without declaring them, all drawn from one table of
 * routines plus the registers and clock of the target. AddSystemLibrary filters the table by
 * processor family and enters the result into the compilation, followed by the registers and four
 * constants. The order matters, because a name that is already present is not replaced.
 * FunctionListText uses the same table but takes the rows of both families, with their markers, so
 * a new row shows up in the compiler and in the function list.
 */
#include "korvo_system.h"

#include <algorithm>

namespace korvo {

// The table is built on the first call and shared afterwards. The result column counts only for
// functions; procedures carry TC::Byte there as a filler that is not read. Parameter types such as
// Ordinal or Any exist only in the declaration text, and the parser does not check arguments
// against them.
const std::vector<TSystemRoutine>& SystemRoutines() {
  static const std::vector<TSystemRoutine> table = {
      {"mDelay", "procedure mDelay(ms: Word);", SK::Proc, TC::Byte, Family::All},
      {"uDelay", "procedure uDelay(us: Word);", SK::Proc, TC::Byte, Family::All},
      {"Inc", "procedure Inc(var x: Ordinal);", SK::Proc, TC::Byte, Family::All},
      {"Dec", "procedure Dec(var x: Ordinal);", SK::Proc, TC::Byte, Family::All},
      {"Incl", "procedure Incl(var s: BitSet; e: Enum);", SK::Proc, TC::Byte, Family::All},
      {"Excl", "procedure Excl(var s: BitSet; e: Enum);", SK::Proc, TC::Byte, Family::All},
      {"Toggle", "procedure Toggle(var Port: Byte; Bit: Byte);", SK::Proc, TC::Byte, Family::All},
      {"SetBit", "procedure SetBit(var v: Byte; Bit: Byte);", SK::Proc, TC::Byte, Family::All},
      {"ClrBit", "procedure ClrBit(var v: Byte; Bit: Byte);", SK::Proc, TC::Byte, Family::All},
      {"TestBit", "function TestBit(v: Byte; Bit: Byte): Boolean;", SK::Func, TC::Boolean, Family::All},
      {"Lo", "function Lo(w: Word): Byte;", SK::Func, TC::Byte, Family::All},
      {"Hi", "function Hi(w: Word): Byte;", SK::Func, TC::Byte, Family::All},
      {"Swap", "function Swap(w: Word): Word;", SK::Func, TC::Word, Family::All},
      {"Ord", "function Ord(x: Ordinal): Word;", SK::Func, TC::Word, Family::All},
      {"Chr", "function Chr(b: Byte): Char;", SK::Func, TC::Char, Family::All},
      {"Abs", "function Abs(i: Integer): Integer;", SK::Func, TC::Integer, Family::All},
      {"Min", "function Min(a, b: Ordinal): Ordinal;", SK::Func, TC::Word, Family::All},
      {"Max", "function Max(a, b: Ordinal): Ordinal;", SK::Func, TC::Word, Family::All},
      {"SizeOf", "function SizeOf(x: Any): Word;", SK::Func, TC::Word, Family::All},
      {"Length", "function Length(const s: String): Byte;", SK::Func, TC::Byte, Family::All},
      {"Random", "function Random: Word;", SK::Func, TC::Word, Family::All},
      {"ByteToStr", "function ByteToStr(b: Byte): String;", SK::Func, TC::String, Family::All},
      {"IntToStr", "function IntToStr(i: Integer): String;", SK::Func, TC::String, Family::All},
      {"StrToInt", "function StrToInt(const s: String): Integer;", SK::Func, TC::Integer, Family::All},
      {"FillBlock", "procedure FillBlock(var Dest: Any; Count: Word; Value: Byte);", SK::Proc, TC::Byte, Family::All},
      {"CopyBlock", "procedure CopyBlock(const Source: Any; var Dest: Any; Count: Word);", SK::Proc, TC::Byte, Family::All},
      {"Write", "procedure Write(Items: Any);^M  writes to the standard serial port", SK::Proc, TC::Byte, Family::All},
      {"WriteLn", "procedure WriteLn(Items: Any);^M  writes and ends the line with CR LF", SK::Proc, TC::Byte, Family::All},
      {"SerOut", "procedure SerOut(b: Byte); // AVR", SK::Proc, TC::Byte, Family::Avr},
      {"SerInp", "function SerInp: Byte; // AVR", SK::Func, TC::Byte, Family::Avr},
      {"SerStat", "function SerStat: Boolean; // AVR", SK::Func, TC::Boolean, Family::Avr},
      {"SerOutC0", "procedure SerOutC0(b: Byte); // XMega", SK::Proc, TC::Byte, Family::XMega},
      {"SerInpC0", "function SerInpC0: Byte; // XMega", SK::Func, TC::Byte, Family::XMega},
      {"SerStatC0", "function SerStatC0: Boolean; // XMega", SK::Func, TC::Boolean, Family::XMega},
      {"DMAstart", "procedure DMAstart(Channel: Byte; const Source: Any; var Dest: Any; Count: Word); // XMega", SK::Proc, TC::Byte, Family::XMega},
      {"WatchDogStart", "procedure WatchDogStart; // AVR", SK::Proc, TC::Byte, Family::Avr},
      {"WatchDogTrig", "procedure WatchDogTrig;", SK::Proc, TC::Byte, Family::All},
      {"EnableInts", "procedure EnableInts;", SK::Proc, TC::Byte, Family::All},
      {"DisableInts", "procedure DisableInts;", SK::Proc, TC::Byte, Family::All},
      {"Start", "procedure Start(p: Process);^M  starts a process", SK::Proc, TC::Byte, Family::All},
      {"Stop", "procedure Stop(p: Process);", SK::Proc, TC::Byte, Family::All},
      {"Suspend", "procedure Suspend(p: Process);", SK::Proc, TC::Byte, Family::All},
      {"Resume", "procedure Resume(p: Process);", SK::Proc, TC::Byte, Family::All},
      {"Schedule", "procedure Schedule;^M  gives the processor to the next process", SK::Proc, TC::Byte, Family::All},
      {"Lock", "procedure Lock(var d: DeviceLock);", SK::Proc, TC::Byte, Family::All},
      {"Unlock", "procedure Unlock(var d: DeviceLock);", SK::Proc, TC::Byte, Family::All},
      {"WaitSema", "procedure WaitSema(var s: Semaphore);", SK::Proc, TC::Byte, Family::All},
      {"IncSema", "procedure IncSema(var s: Semaphore);", SK::Proc, TC::Byte, Family::All},
      {"SetSysTimer", "procedure SetSysTimer(var t: SysTimer; Ticks: Word);", SK::Proc, TC::Byte, Family::All},
      {"IsSysTimerZero", "function IsSysTimerZero(var t: SysTimer): Boolean;", SK::Func, TC::Boolean, Family::All},
      {"PipeSend", "procedure PipeSend(var p: Pipe; Value: Any);", SK::Proc, TC::Byte, Family::All},
      {"PipeRecv", "function PipeRecv(var p: Pipe): Any;", SK::Func, TC::Byte, Family::All},
      {"PipeStat", "function PipeStat(var p: Pipe): Byte;", SK::Func, TC::Byte, Family::All},
      {"Nop", "procedure Nop;", SK::Proc, TC::Byte, Family::All},
      {"Halt", "procedure Halt;", SK::Proc, TC::Byte, Family::All},
  };
  return table;
}

namespace {

// Reduces a declaration of the table to the bare header. "function SerInp: Byte; // AVR" becomes
// "function SerInp: Byte", and for Write all from "^M" on goes as well. The semicolons must be
// stripped last, since they reach the end of the text only after the other two cuts.
std::string WithoutMarkers(std::string d) {
  for (const char* m : {" // AVR", " // XMega"}) {
    size_t at = d.find(m);
    if (at != std::string::npos) d.erase(at, std::string(m).size());
  }
  size_t cut = d.find("^M");
  if (cut != std::string::npos) d.erase(cut);
  while (!d.empty() && d.back() == ';') d.pop_back();
  return d;
}

}  // namespace

// Fills c.system, c.systemOrder and c.globalNames for one compilation. The target must be settled
// before the call, as its family, registers and clock are read here.
void AddSystemLibrary(TCompilation& c, const TTarget& target) {
  auto add = [&](TSymbol* s) {
    s->system = true;
    s->exported = false;
    std::string up = UpperOf(s->name);
    // Names are compared in upper case and the first one wins. Routines are entered before
    // registers and registers before constants, so a register that shares its name with a routine
    // is not entered.
    if (c.system.Find(up)) return;
    c.system.map[up] = s;
    c.systemOrder.push_back(s);
    c.globalNames[up] = s;
  };
  bool xmega = target.device.xmega;
  for (const auto& r : SystemRoutines()) {
    // Rows marked All pass for both families. SerOut, for example, is unknown to a program for an
    // XMega, and SerOutC0 to one for an AVR.
    if ((r.family == Family::Avr && xmega) || (r.family == Family::XMega && !xmega)) continue;
    // The symbol and the routine point at each other: the parser gets from a name to its routine
    // through s->routine, and rt->symbol leads back.
    TSymbol* s = c.NewSymbol(r.name, r.kind);
    TRoutine* rt = c.NewRoutine();
    rt->name = r.name;
    rt->kind = r.kind;
    rt->decl = WithoutMarkers(r.decl);
    rt->symbol = s;
    rt->hasBody = true;  // lives in the system library
    if (r.kind == SK::Func) {
      // Functions that return a String are entered with the type Byte, so an expression like
      // IntToStr(5) has that type for the parser. The header text in rt->decl still says String.
      rt->result = c.Basic(r.result == TC::String ? TC::Byte : r.result);
      s->type = rt->result;
    }
    s->routine = rt;
    add(s);
  }
  // the device's registers, as RAM variables at their data addresses
  for (const auto& [name, addr] : target.device.registers) {
    // As a Byte variable in RAM a register can be read and assigned by name like any other
    // variable. It is held in systemOrder and not in a module's order, so the variable list, which
    // walks the modules, does not show it.
    TSymbol* s = c.NewSymbol(name, SK::Var);
    s->type = c.Basic(TC::Byte);
    s->area = Area::Ram;
    s->addr = addr;
    add(s);
  }
  TSymbol* ver = c.NewSymbol("CompilerVersion", SK::Const);
  ver->type = c.Basic(TC::Word);
  ver->area = Area::Imm;
  // The same digits stand in the text of CompilerName below, so the two are best changed together.
  ver->value = 102;
  add(ver);
  TSymbol* clock = c.NewSymbol("ProcClock", SK::Const);
  // A Word ends at 65535, far below usual clock rates such as 16000000, hence the LongWord.
  clock->type = c.Basic(TC::LongWord);
  clock->area = Area::Imm;
  clock->value = target.clock;
  add(clock);
  // The clock source: 0 the external crystal of an AVR, 1 the internal
  // oscillator an XMega starts from.
  TSymbol* osc = c.NewSymbol("OSCTYPE", SK::Const);
  osc->type = c.Basic(TC::Byte);
  osc->area = Area::Imm;
  osc->value = target.device.xmega ? 1 : 0;
  add(osc);
  TSymbol* name = c.NewSymbol("CompilerName", SK::Const);
  // A type of its own, because the size set on the next line would otherwise change a String type
  // shared with other symbols.
  TType* st = c.NewType(TC::String);
  // The text below has 15 characters; a longer one needs this size checked as well.
  st->size = 17;
  name->type = st;
  name->area = Area::Rom;
  name->strValue = "KORVO demo 1.02";
  add(name);
}

// Returns one "name=declaration" line per table row, ended by CR LF. The "^M" marks are left as
// they are, so a declaration of several lines still takes up a single line here.
std::string FunctionListText() {
  std::vector<std::string> lines;
  for (const auto& r : SystemRoutines()) lines.push_back(std::string(r.name) + "=" + r.decl);
  // Sorts without regard to case by the whole line, so the "=" takes part. It comes before the
  // letters, which puts Inc ahead of Incl and SerInp ahead of SerInpC0.
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return UpperOf(a) < UpperOf(b); });
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace korvo
