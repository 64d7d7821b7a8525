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
  for (TMsgButton b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll})
    if (buttons & b) r.push_back(b);
  return r;
}

}  // namespace vesk
