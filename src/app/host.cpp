/*
 * Turns message kinds and button sets into names and lists, and works out the extension a save
 * dialog adds to a typed name.
 */
#include "app/host.h"

namespace vesk {

const char* MsgKindName(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Error: return "error";
    case TMsgKind::Warning: return "warning";
    case TMsgKind::Information: return "information";
    case TMsgKind::Confirmation: return "confirmation";
  }
  return "error";
}

const char* MsgButtonName(TMsgButton button) {
  switch (button) {
    case mbYes: return "Yes";
    case mbNo: return "No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "Abort";
    case mbRetry: return "Retry";
    case mbIgnore: return "Ignore";
    case mbAll: return "All";
    case mbNone: break;
  }
  return "";
}

std::vector<TMsgButton> ButtonsInOrder(TMsgButtons buttons) {
  std::vector<TMsgButton> r;
  // The list fixes the order, however the bits were combined: mbCancel | mbYes gives Yes, Cancel.
  for (TMsgButton b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll})
    if (buttons & b) r.push_back(b);
  return r;
}

std::string SaveDialogSuffix(const TFileDialogRequest& request, int filterIndex) {
  std::string fallback = request.defaultExt;
  if (!fallback.empty() && fallback[0] == '.') fallback.erase(0, 1);
  // A negative or too large index counts as no filter chosen.
  if (filterIndex < 0 || filterIndex >= static_cast<int>(request.filters.size())) return fallback;
  const std::string& patterns = request.filters[static_cast<size_t>(filterIndex)].patterns;
  const std::string first = patterns.substr(0, patterns.find(';'));
  // A usable pattern is "*." plus at least one character: "*.pas" goes on to give "pas", while
  // "*." and "pas" take the fallback.
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return fallback;
  const std::string ext = first.substr(2);
  // "*.*" or "*.as?" names no one extension.
  if (ext.find_first_of("*?. \t") != std::string::npos) return fallback;
  return ext;
}

}  // namespace vesk
