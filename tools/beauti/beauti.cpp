// The formatter library: "BeautiSetUp" shows its one setting, "BeautiExecute"
// re-indents the lines handed to it. The setting lives in "Beauti.ini"
// beside the library.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pascal_indent.h"
#include "platform/formatter_lib.h"

#ifdef BEAUTI_WITH_QT
#include <QApplication>
#include <QInputDialog>
#endif

namespace {

// Re-indents lines passed over a C interface and returns them through the caller's SetLines
// callback; the setup entry asks for the indent width. Both entries read the width afresh from an
// ini file, so a new setting applies to the next run. The file is found by asking dladdr which
// library holds this function. If that fails the path is empty, reading falls back to 2 and
// writing does nothing.
std::string SettingsFile() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&SettingsFile), &info) || !info.dli_fname) return {};
  std::string lib = info.dli_fname;
  size_t slash = lib.rfind('/');
  return (slash == std::string::npos ? std::string() : lib.substr(0, slash + 1)) + "Beauti.ini";
}

int ReadWidth() {
  std::ifstream in(SettingsFile());
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Indent=", 0) != 0) continue;
    try {
      int w = std::stoi(line.substr(7));
      // A value outside 0 to 8, or one that is no number, does not end the search: after
      // "Indent=12" a later "Indent=4" still counts. stoi stops at the carriage return left by
      // getline.
      if (w >= 0 && w <= 8) return w;
    } catch (...) {
    }
  }
  return 2;
}

#ifdef BEAUTI_WITH_QT
// Written to a new file and renamed over the old one, never torn.
void WriteWidth(int width) {
  std::string path = SettingsFile();
  if (path.empty()) return;
  std::string tmp = path + ".~tmp";
  std::string text = "[Beauti]\r\nIndent=" + std::to_string(width) + "\r\n";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // close() stands first so that it runs even when the write has failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) void BeautiSetUp(void) {
#ifdef BEAUTI_WITH_QT
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  bool ok = false;
  int width = QInputDialog::getInt(nullptr, "Formatter options", "Blanks per indentation level", ReadWidth(), 0, 8,
                                   1, &ok);
  if (ok) WriteWidth(width);
#endif
}

extern "C" __attribute__((visibility("default"))) void BeautiExecute(TBeautiList* list, bool* success) {
  if (!success) return;
  *success = false;
  // The size is tested before SetLines is touched, as a smaller struct may not contain that field.
  // A null lines pointer is accepted only with a count of zero.
  if (!list || list->structSize < sizeof(TBeautiList) || !list->SetLines || (list->count && !list->lines)) return;
  std::vector<std::string> lines;
  lines.reserve(list->count);
  for (size_t i = 0; i < list->count; ++i)
    lines.emplace_back(list->lines[i].text ? list->lines[i].text : "", list->lines[i].length);
  beauti::TIndentOptions options;
  options.width = ReadWidth();
  if (!beauti::IndentPascal(lines, options)) return;
  // These entries point into the strings in lines, which must stay alive and unchanged until
  // SetLines returns.
  std::vector<TBeautiLine> out;
  out.reserve(lines.size());
  for (const std::string& l : lines) out.push_back({l.data(), l.size()});
  *success = list->SetLines(list->owner, out.data(), out.size()) != 0;
}
