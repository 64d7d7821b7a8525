// korvogen: writes a large synthetic project for benchmarks and load tests.
//   korvogen <folder> <units> <declarations per unit> [rom]
// With "rom" every fourth constant is a typed array, so it lives in flash
// and the symbol file gives its address in a SYM line.
// The project "Gen.ppro" has a main program that uses every unit; unit i
// uses unit i-1. The project file lists every unit in "Units" and marks it
// and the main file in "SCCS". Each unit declares constants, types, variables and
// routines whose bodies refer to each other and to the unit before.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvo_project.h"
#include "platform/paths.h"

namespace {

std::string Num(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// Synthetic sources are made again at will: written as the compiler writes
// its output, renamed into place with no wait for the disk.
bool WriteSource(const std::string& path, const std::string& data) { return korvo::WriteOutputFile(path, data); }

std::string UnitName(int u) { return "GenU" + Num(u, 3); }

std::string MakeUnit(int u, int decls, bool rom) {
  std::string id = Num(u, 3);
  std::string s;
  s += "Unit " + UnitName(u) + ";\r\n{\r\n||| Generated unit " + std::to_string(u) + "\r\n}\r\ninterface\r\n\r\n";
  if (u > 1) s += "uses " + UnitName(u - 1) + ";\r\n\r\n";
  std::string consts, types, vars, heads, bodies, implVars;
  int lastConst = -1, lastFunc = -1;
  for (int k = 0; k < decls; ++k) {
    std::string n = id + "_" + Num(k, 4);
    switch (k % 10) {
      case 0:
        if ((k / 10) % 3 == 0) types += "  T" + n + " = record\r\n    A, B: Byte;\r\n    C: Word;\r\n  end;\r\n";
        else if ((k / 10) % 3 == 1) types += "  T" + n + " = (E" + n + "a, E" + n + "b, E" + n + "c);\r\n";
        else types += "  T" + n + " = array[0..7] of Word;\r\n";
        break;
      case 1: case 2: case 3: case 4:
        if (rom && k % 10 == 1)
          consts += "  C" + n + ": array[0..1] of Word = (" + std::to_string(k) + ", " + std::to_string(k) + ");\r\n";
        else
          consts += "  C" + n + " = " + std::to_string(k) + ";\r\n";
        lastConst = k;
        break;
      case 5:
        vars += "  V" + n + ": Byte;\r\n";
        break;
      case 6: case 7:
        heads += "procedure P" + n + "(x: Byte);\r\n";
        bodies += "procedure P" + n + "(x: Byte);\r\nvar\r\n  t: Byte;\r\nbegin\r\n  t := x + " +
                  (lastConst >= 0 ? "C" + id + "_" + Num(lastConst, 4) : std::string("1")) + ";\r\n  if t > 10 then\r\n    t := 0;\r\n  x := t;\r\nend;\r\n\r\n";
        break;
      case 8:
        heads += "function F" + n + "(a, b: Word): Word;\r\n";
        bodies += "function F" + n + "(a, b: Word): Word;\r\nbegin\r\n  F" + n + " := a + b;\r\nend;\r\n\r\n";
        lastFunc = k;
        break;
      default:
        implVars += "  I" + n + ": Word;\r\n";
        break;
    }
  }
  if (!consts.empty()) s += "const\r\n" + consts + "\r\n";
  if (!types.empty()) s += "type\r\n" + types + "\r\n";
  if (!vars.empty()) s += "var\r\n" + vars + "\r\n";
  s += heads + "\r\nimplementation\r\n\r\n";
  if (!implVars.empty()) s += "var\r\n" + implVars + "\r\n";
  s += bodies;
  if (u > 1) s += "initialization\r\n  I" + id + "_0009 := F" + Num(u - 1, 3) + "_0008(1, 2);\r\n";
  else if (lastFunc >= 0) s += "initialization\r\n  I" + id + "_0009 := F" + id + "_0008(1, 2);\r\n";
  s += "end " + UnitName(u) + ".\r\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rom = argc == 5 && std::string(argv[4]) == "rom";
  if (argc != 4 && !rom) {
    std::fprintf(stderr, "usage: korvogen <folder> <units> <declarations per unit> [rom]\n");
    return 2;
  }
  std::string folder = vesk::IncludeTrailingDelim(argv[1]);
  int units = std::atoi(argv[2]);
  int decls = std::atoi(argv[3]);
  if (units < 1 || units > 100 || decls < 10 || decls > 9999) {
    std::fprintf(stderr, "korvogen: 1 to 100 units of 10 to 9999 declarations\n");
    return 2;
  }
  if (!vesk::ForceDirectories(folder + "units")) {
    std::fprintf(stderr, "korvogen: cannot create %s\n", folder.c_str());
    return 1;
  }
  bool ok = true;
  for (int u = 1; u <= units; ++u) ok = ok && WriteSource(folder + "units/" + UnitName(u) + ".pas", MakeUnit(u, decls, rom));
  std::string main = "program Gen;\r\n\r\ndevice = GenBoard;\r\n\r\nuses ";
  for (int u = 1; u <= units; ++u) main += UnitName(u) + (u < units ? ", " : ";\r\n\r\n");
  main += "var\r\n  Sum: Word;\r\n\r\nbegin\r\n  Sum := 0;\r\n";
  for (int u = 1; u <= units; ++u) main += "  Sum := Sum + F" + Num(u, 3) + "_0008(Sum, 1);\r\n";
  main += "end Gen.\r\n";
  ok = ok && WriteSource(folder + "Gen.pas", main);
  // Every unit is listed and marked for versions, as a user would have it.
  std::string unitList = "[Units]\r\n", marks = "[SCCS]\r\n$MainFile=True\r\n";
  for (int u = 1; u <= units; ++u) {
    unitList += UnitName(u) + "=units\\" + UnitName(u) + ".pas\r\n";
    marks += UnitName(u) + "=True\r\n";
  }
  ok = ok && WriteSource(folder + "Gen.ppro",
                         "[MainParams]\r\nMainFile=Gen.pas\r\nCPUname=GenBoard\r\n\r\n[Unit Paths]\r\nPath0=units\\\r\n\r\n" +
                             unitList + "\r\n" + marks);
  // a board big enough for any generated program
  ok = ok && WriteSource(folder + "GenBoard.dsc",
                                    "[Device]\r\nName=GenBoard\r\nFamily=AVR\r\nFlash=16777216\r\nRamStart=$0100\r\n"
                                    "RamEnd=$FFFFFF\r\nEEprom=4096\r\nVectors=4\r\nInterrupts=INT0,INT1,TIMER0_OVF\r\n");
  if (!ok) {
    std::fprintf(stderr, "korvogen: cannot write into %s\n", folder.c_str());
    return 1;
  }
  std::printf("korvogen: %d units of %d declarations in %s\n", units, decls, folder.c_str());
  return 0;
}
