#include "ui/find_replace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/synt_memo.h"

namespace vesk {

bool FindInMemo(TSyntMemo& memo, const TFindOptions& o) {
  if (o.text.isEmpty()) return false;
  int line = 0, index = 0;
  if (memo.hasSelectedText()) {
    int l1, i1, l2, i2;
    memo.getSelection(&l1, &i1, &l2, &i2);
    if (o.forward) line = l2, index = i2;
    else line = l1, index = i1;
  } else {
    memo.getCursorPosition(&line, &index);
  }
  bool found = memo.findFirst(o.text, false, o.caseSensitive, o.wholeWords, /*wrap*/ true, o.forward, line, index,
                              /*show*/ true);
  if (found) {
    int l1, i1, l2, i2;
    memo.getSelection(&l1, &i1, &l2, &i2);
    memo.CentreLine(l1);
  }
  return found;
}

QString WordAtCaret(TSyntMemo& memo) {
  int line = 0, index = 0;
  memo.getCursorPosition(&line, &index);
  return memo.wordAtLineIndex(line, index);
}

void TFindReplace::NotFound() {
  m_form.App().Message(TMsgKind::Information,
                       FromQ(QString("Search string '%1' not found.").arg(m_options.text)), mbOK);
}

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
  auto* back = new QCheckBox("Search &backwards");
  back->setObjectName("Backwards");
  back->setChecked(!m_options.forward);
  layout->addWidget(cs);
  layout->addWidget(wo);
  layout->addWidget(back);
  auto* buttons = new QDialogButtonBox;
  QPushButton* go = buttons->addButton(replace ? "&Replace" : "&Find", QDialogButtonBox::AcceptRole);
  go->setObjectName("btnGo");
  QPushButton* all = nullptr;
  if (replace) {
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
  m_options.forward = !back->isChecked();
  if (!m_options.text.isEmpty()) {
    m_history.removeAll(m_options.text);
    m_history.prepend(m_options.text);
  }
  m_form.ButtonsChanged();  // "Search Again" follows the search text
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo) return true;
  if (replace) ReplaceAll(*memo, !replaceAll);
  else if (!FindInMemo(*memo, m_options)) NotFound();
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
  if (memo->hasSelectedText() && !memo->selectedText().contains('\n')) m_options.text = memo->selectedText();
  RunDialog(false);
}

void TFindReplace::ShowReplace() {
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo) {
    m_form.App().MsgBeep();
    return;
  }
  m_options.wholeWords = true;
  QString word = WordAtCaret(*memo);
  if (!word.isEmpty()) m_options.text = word;
  RunDialog(true);
}

void TFindReplace::FindNext() {
  TSyntMemo* memo = m_form.CurrentMemo();
  if (!memo || m_options.text.isEmpty()) {
    m_form.App().MsgBeep();
    return;
  }
  if (!FindInMemo(*memo, m_options)) NotFound();
}

int TFindReplace::ReplaceAll(TSyntMemo& memo, bool askEach) {
  if (memo.ReadOnly()) {
    m_form.App().MsgBeep();
    return 0;
  }
  // From the caret to the end, then from the start up to where it began;
  // every occurrence is looked at once, even when the new text contains
  // the searched one.
  const int newLen = static_cast<int>(memo.BytesOf(m_options.replaceWith).size());
  int stop = memo.HasSelection() ? memo.SelStart() : static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
  int pos = stop;
  bool wrapped = false, found = false;
  int count = 0;
  memo.beginUndoAction();
  for (;;) {
    int line = 0, index = 0;
    memo.lineIndexFromPosition(pos, &line, &index);
    if (!memo.findFirst(m_options.text, false, m_options.caseSensitive, m_options.wholeWords, false, true, line,
                        index, true)) {
      if (wrapped) break;
      wrapped = true;
      pos = 0;
      continue;
    }
    int start = memo.SelStart(), len = memo.SelLength();
    if (wrapped && start + len > stop) break;
    if (len == 0) break;
    found = true;
    memo.CentreLine(memo.SelFirstLine());
    bool replace = true;
    if (askEach) {
      TMsgButton b = m_form.App().Message(
          TMsgKind::Confirmation, FromQ(QString("Replace this occurence of '%1'?").arg(m_options.text)),
          mbYes | mbNo | mbCancel | mbAll);
      if (b == mbCancel) break;
      if (b == mbAll) askEach = false;
      replace = b != mbNo;
    }
    if (replace) {
      memo.replace(m_options.replaceWith);
      ++count;
      if (wrapped) stop += newLen - len;
      pos = start + newLen;
    } else {
      pos = start + len;
    }
  }
  memo.endUndoAction();
  if (!found) NotFound();
  return count;
}

}  // namespace vesk
