/*
 * Answers message boxes from a queue of button names handed over at construction, so a run needs
 * no user. MessageBox logs the text as one line, then takes one name from the queue and turns it
 * into a button through ButtonByName. The queue shrinks from call to call, so the order of the
 * boxes decides which answer each one gets.
 */
#include "cli/headless_host.h"

#include "app/memory_editor.h"
#include "platform/paths.h"

namespace vesk::cli {

THeadlessHost::THeadlessHost(std::vector<std::string> answers, std::FILE* out)
    : m_answers(answers.begin(), answers.end()), m_out(out ? out : stderr) {}

std::string THeadlessHost::Escape(const std::string& text) {
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    if (c == '\r') r += "\\r";
    else if (c == '\n') r += "\\n";
    else r += c;
  }
  return r;
}

TMsgButton THeadlessHost::ButtonByName(const std::string& name) {
  for (TMsgButton b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll})
    if (SameText(name, MsgButtonName(b))) return b;
  return mbNone;
}

TMsgButton THeadlessHost::MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  ++m_messages;
  std::fprintf(m_out, "message %s: %s\n", MsgKindName(kind), Escape(text).c_str());
  std::vector<TMsgButton> offered = ButtonsInOrder(buttons);
  // A box without buttons yields mbOK, because front() must not be called on an empty vector.
  TMsgButton answer = offered.empty() ? mbOK : offered.front();
  if (!m_answers.empty()) {
    std::string name = m_answers.front();
    // The name is used up even if this box does not offer that button.
    m_answers.pop_front();
    TMsgButton wanted = ButtonByName(name);
    if (wanted != mbNone && (buttons & wanted)) answer = wanted;
    else std::fprintf(m_out, "answer %s is not offered; %s taken\n", name.c_str(), MsgButtonName(answer));
  }
  std::fflush(m_out);
  return answer;
}

std::unique_ptr<IEditor> TMemoryEditorFactory::CreateEditor(int) { return std::make_unique<TMemoryEditor>(); }

}  // namespace vesk::cli
