#pragma once
// The fake back end: lays out made-up but consistent code and constant
// addresses, and writes the symbol file, the listing and the reports.
#include <string>
#include <vector>

#include "korvo_model.h"
#include "korvo_parser.h"
#include "korvo_project.h"

namespace korvo {

struct TLineOut {
  TSourceFile* file;
  int srcLine;
  int64_t addr;
  int listLine;  // 1-based line of the listing
};

struct TRoutineOut {
  TRoutine* routine;
  TModule* module;
  std::vector<TLineOut> lines;
};

class TBackend {
 public:
  TBackend(TCompilation& c, const TProjectInfo& p, const TTarget& t, const std::string& programFolder);
  // Assigns addresses and builds the listing; false when the program does
  // not fit the device.
  bool Layout(std::string& problem);
  bool WriteAll(std::string& problem);

  // Texts of the output files (built by Layout and the writers).
  std::string SymbolFileText() const;
  std::string ListingText() const;
  std::string SymListText() const;

 private:
  void Emit(const std::string& line) { m_listing.push_back(line); }
  void EmitCode(int64_t& pc, int bytes, const std::string& text);
  void LayoutRoutine(TModule* m, TRoutine* r, int64_t& pc, bool mainBody);
  // definitions part
  void WriteDecl(std::vector<std::string>& out, TSymbol* s, const std::string& prefix, int kind,
                 const std::string& storage) const;
  void WriteTyped(std::vector<std::string>& out, const std::string& head, TType* t, int kind,
                  const std::string& storage, int line, bool byName, int64_t baseAddr) const;
  std::string ElemSpec(TType* e, bool forArray) const;
  std::string Storage(TSymbol* s, int kind) const;
  void WriteRoutine(std::vector<std::string>& out, TSymbol* s, bool iface) const;
  void WriteModuleDecls(std::vector<std::string>& out, TModule* m, const std::vector<TDeclItem>& order) const;
  bool WriteReports(std::string& problem);
  bool WritePcus(std::string& problem);

  TCompilation& m_c;
  const TProjectInfo& m_p;
  const TTarget& m_t;
  std::string m_programFolder;
  TModule* m_main = nullptr;
  std::vector<std::string> m_listing;
  std::vector<TRoutineOut> m_routines;
  std::vector<TRoutine*> m_systemCalled;  // library routines the program calls, after its code
  TRoutineOut m_mainBody{};
  std::vector<TSymbol*> m_romConsts;
  int64_t m_vectorBytes = 0, m_codeEnd = 0, m_romConstStart = 0, m_romConstEnd = 0;
  int64_t m_initStart = 0, m_initSize = 0;
  int64_t m_mainEntry = 0;
};

}  // namespace korvo
