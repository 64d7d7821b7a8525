/*
 * Searches and replaces in the current editor and runs the dialogs that set the options. m_options
 * is the shared state: ShowFind and ShowReplace preset it, RunDialog fills it from the form, and
 * FindNext searches with it again without a form. Single searches go through FindInMemo, whose
 * result Report turns into a message. ReplaceAll instead plans its matches up front and then walks
 * the plan. Positions are byte offsets into the editor's text, not character counts.
 */
#include "ui/find_replace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "search/editor_search.h"
#include "search/text_matcher.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/synt_memo.h"

namespace vesk {

// The direction has no bit; FindInMemo passes it to FindRound as a separate argument.
uint32_t TFindOptions::Bits() const {
  return (caseSensitive ? soCaseSensitive : 0) | (wholeWords ? soWholeWords : 0) | (regex ? soRegExpr : 0);
}

namespace {

size_t CaretPos(TSyntMemo& memo) {
  return static_cast<size_t>(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

}  // namespace

// Selects and centres the match when there is one. The error string is written only for Invalid,
// and may be null.
TFindResult FindInMemo(TSyntMemo& memo, const TFindOptions& o, std::string* error) {
  if (o.text.isEmpty()) return TFindResult::NotFound;
  TTextMatcher matcher;
  // The pattern is converted to the editor's own bytes, because it is matched against the bytes of
  // the text.
  if (!matcher.Compile(memo.BytesOf(o.text).toStdString(), o.Bits())) {
    if (error) *error = matcher.Error();
    return TFindResult::Invalid;
  }
  TMatch current;
  size_t from;
  // Starting beyond the selection lets a repeated search move on from the match it selected last.
  // With a selection at 10 of length 3, a forward search starts at 13 and a backward one at 10.
  // Without a selection both start at the caret.
  if (memo.HasSelection()) {
    current = {static_cast<size_t>(memo.SelStart()), static_cast<size_t>(memo.SelLength())};
    from = o.forward ? current.start + current.length : current.start;
  } else {
    current = {CaretPos(memo), 0};
    from = current.start;
  }
  TMatch found;
  switch (FindRound(matcher, memo.GetText(), from, o.forward, current, found)) {
    case TMatchStatus::LimitHit: return TFindResult::TooComplex;
    case TMatchStatus::NotFound: return TFindResult::NotFound;
    case TMatchStatus::Found: break;
  }
  memo.SetSelectionBytes(static_cast<int>(found.start), static_cast<int>(found.length));
  memo.CentreLine(memo.SelFirstLine());
  return TFindResult::Found;
}

// Empty when the caret does not touch a word.
QString WordAtCaret(TSyntMemo& memo) {
  int line = 0, index = 0;
  memo.getCursorPosition(&line, &index);
  return memo.wordAtLineIndex(line, index);
}

void TFindReplace::NotFound() {
  m_form.App().Message(TMsgKind::Information,
                       FromQ(QString("Search string '%1' not found.").arg(m_options.text)), mbOK);
}

// True only for Found, which needs no message. The error text is used only for Invalid, so callers
// may pass an empty one for the other results.
bool TFindReplace::Report(TFindResult result, const std::string& error) {
  switch (result) {
    case TFindResult::Found: return true;
    case TFindResult::NotFound: NotFound(); break;
    case TFindResult::Invalid: m_form.App().Message(TMsgKind::Error, error, mbOK); break;
    case TFindResult::TooComplex:
      m_form.App().Message(TMsgKind::Error, "Pattern too complex: '" + FromQ(m_options.text) + "'", mbOK);
      break;
  }
  return false;
}

// Returns false only when the dialog is cancelled; true says nothing about whether a match was
// found or an editor was open. The form's values reach m_options only after acceptance.
bool TFindReplace::RunDialog(bool replace) {
  QDialog dlg(&m_form);
  dlg.setObjectName(replace ? "ReplaceDialog" : "FindDialog");
  dlg.setWindowTitle(replace ? "Replace Text" : "Find Text");
  auto* layout = new QVBoxLayout(&dlg);
  auto* form = new QFormLayout;
  auto* text = new QComboBox;
  text->setObjectName("FindText");
  text->setEditable(true);
  text->addItems(m_history);
  text->setCurrentText(m_options.text);
  form->addRow("&Text to find:", text);
  QComboBox* with = nullptr;
  if (replace) {
    with = new QComboBox;
    with->setObjectName("ReplaceText");
    with->setEditable(true);
    with->setCurrentText(m_options.replaceWith);
    form->addRow("&Replace with:", with);
  }
  layout->addLayout(form);
  auto* cs = new QCheckBox("C&ase sensitivity");
  cs->setObjectName("CaseSensitive");
  cs->setChecked(m_options.caseSensitive);
  auto* wo = new QCheckBox("&Whole words only");
  wo->setObjectName("WholeWords");
  wo->setChecked(m_options.wholeWords);
  auto* rx = new QCheckBox("Reg&ular expressions");
  rx->setObjectName("RegularExpressions");
  rx->setChecked(m_options.regex);
  auto* back = new QCheckBox("Search &backwards");
  back->setObjectName("Backwards");
  back->setChecked(!m_options.forward);
  layout->addWidget(cs);
  layout->addWidget(wo);
  layout->addWidget(rx);
  layout->addWidget(back);
  auto* buttons = new QDialogButtonBox;
  QPushButton* go = buttons->addButton(replace ? "&Replace" : "&Find", QDialogButtonBox::AcceptRole);
  go->setObjectName("btnGo");
  QPushButton* all = nullptr;
  if (replace) {
    // Both action buttons have the accept role and close the dialog alike, so replaceAll records
    // which one was clicked. It is set by the time exec returns, since the click is delivered to
    // all its slots first.
    all = buttons->addButton("Replace &All", QDialogButtonBox::AcceptRole);
    all->setObjectName("btnAll");
  }
  buttons->addButton(QDialogButtonBox::Cancel);
  bool replaceAll = false;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (all) QObject::connect(all, &QPushButton::clicked, &dlg, [&] { replaceAll = true; });
  layout->addWidget(buttons);
  if (dlg.exec() != QDialog::Accepted) return false;
  m_options.text = text->currentText();
  if (with) m_options.replaceWith = with->currentText();
  m_options.caseSensitive = cs->isChecked();
  m_options.wholeWords = wo->isChecked();
  m_options.regex = rx->isChecked();
  m_options.forward = !back->isChecked();
  // Moves the text to the front without leaving a duplicate: searching for b with a history of a,
  // b gives b, a. An empty text is not recorded.
  if (!m_options.text.isEmpty()) {
    m_history.removeAll(m_options.text);
    m_history.prepend(m_options.text);
  }
  m_form.ButtonsChanged();  // "Search Again" follows the search text
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo) return true;
  if (replace) {
    // The plain replace button asks at each match; the other one replaces without asking.
    ReplaceAll(*memo, !replaceAll);
  } else {
    std::string error;
    Report(FindInMemo(*memo, m_options, &error), error);
  }
  return true;
}

void TFindReplace::SetOptions(const TFindOptions& o) {
  m_options = o;
  m_form.ButtonsChanged();
}

void TFindReplace::ShowFind() {
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo) {
    m_form.App().MsgBeep();
    return;
  }
  // A selection that spans lines is ignored and the previous search text stays. The preset is
  // written before the dialog opens, so it remains in m_options after Cancel.
  if (memo->hasSelectedText() && !memo->selectedText().contains('\n')) m_options.text = memo->selectedText();
  RunDialog(false);
}

void TFindReplace::ShowReplace() {
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo) {
    m_form.App().MsgBeep();
    return;
  }
  // Whole words only and nothing else: no case, no regular expression, no
  // backwards search left over from an earlier find.
  m_options.wholeWords = true;
  m_options.caseSensitive = false;
  m_options.regex = false;
  m_options.forward = true;
  QString word = WordAtCaret(*memo);
  // With no word at the caret, the last search text is offered again.
  if (!word.isEmpty()) m_options.text = word;
  RunDialog(true);
}

// Keeps the stored direction, so after a backward search it goes on backwards.
void TFindReplace::FindNext() {
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo || m_options.text.isEmpty()) {
    m_form.App().MsgBeep();
    return;
  }
  std::string error;
  Report(FindInMemo(*memo, m_options, &error), error);
}

// Returns how many matches were replaced, which is 0 for a read-only editor, an empty or invalid
// pattern, a search that hit its limit, or no match.
int TFindReplace::ReplaceAll(TSyntMemo& memo, bool askEach) {
  if (memo.ReadOnly()) {
    m_form.App().MsgBeep();
    return 0;
  }
  TTextMatcher matcher;
  if (m_options.text.isEmpty()) {
    NotFound();
    return 0;
  }
  if (!matcher.Compile(memo.BytesOf(m_options.text).toStdString(), m_options.Bits())) {
    Report(TFindResult::Invalid, matcher.Error());
    return 0;
  }
  // Every occurrence is found before the first change, so each is
  // replaced once, the one holding the caret included, even when the new
  // text contains the searched one.
  const size_t caret = memo.HasSelection() ? static_cast<size_t>(memo.SelStart()) : CaretPos(memo);
  TReplaceAll plan;
  // Planning happens before the text is touched, so hitting the limit here leaves the document
  // unchanged.
  if (plan.Plan(matcher, memo.GetText(), caret) == TMatchStatus::LimitHit) {
    Report(TFindResult::TooComplex, {});
    return 0;
  }
  if (plan.Count() == 0) {
    NotFound();
    return 0;
  }
  // Searched and new text are stored in the editor's own encoding.
  const std::string with = memo.BytesOf(m_options.replaceWith).toStdString();
  int count = 0;
  // Groups the whole run into one undo step. Each way out of the loop below must reach
  // endUndoAction, which is why Cancel breaks and does not return.
  memo.beginUndoAction();
  TMatch at;
  while (plan.Next(at)) {
    // Selecting and centring the match shows the user which place the question is about.
    memo.SetSelectionBytes(static_cast<int>(at.start), static_cast<int>(at.length));
    memo.CentreLine(memo.SelFirstLine());
    if (askEach) {
      TMsgButton b = m_form.App().Message(
          TMsgKind::Confirmation, FromQ(QString("Replace this occurence of '%1'?").arg(m_options.text)),
          mbYes | mbNo | mbCancel | mbAll);
      // Cancel keeps the replacements already made. All stops further questions and falls through,
      // so the current match is replaced too. No skips the match without calling Replaced, as the
      // text has not changed length.
      if (b == mbCancel) break;
      if (b == mbAll) askEach = false;
      if (b == mbNo) continue;
    }
    memo.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(at.start));
    memo.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(at.start + at.length));
    // The text is inserted literally, even in a regular expression search, so a \1 in it stays as
    // typed. The length is passed explicitly in bytes.
    memo.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.data());
    // Tells the plan the length of the inserted text, because later matches have moved: replacing
    // 3 bytes with 5 shifts everything behind them by 2.
    plan.Replaced(with.size());
    ++count;
  }
  memo.endUndoAction();
  return count;
}

}  // namespace vesk
