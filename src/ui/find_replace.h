#pragma once
// The editor component's find and replace dialogs, bound to the current
// editor each time they run. Searches go round the end of the text and
// show the found text centred.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace vesk {

class TVESKMainForm;
class TSyntMemo;

struct TFindOptions {
  QString text;
  QString replaceWith;
  bool caseSensitive = false;
  bool wholeWords = false;
  bool forward = true;
};

// One search step on an editor from its caret (or selection end), going
// round the text once. True when found; the match is selected.
bool FindInMemo(TSyntMemo& memo, const TFindOptions& o);
// The word under the caret (for the replace dialog's search text).
QString WordAtCaret(TSyntMemo& memo);

class TFindReplace {
 public:
  explicit TFindReplace(TVESKMainForm& form) : m_form(form) {}
  void ShowFind();
  void ShowReplace();
  // Repeats the last search on the current editor.
  void FindNext();
  const TFindOptions& Options() const { return m_options; }
  bool HasSearchText() const { return !m_options.text.isEmpty(); }
  // Replaces through the whole text from the caret; `askEach` asks
  // "Replace this occurence of '%s'?" for every match. Returns the count.
  int ReplaceAll(TSyntMemo& memo, bool askEach);
  void SetOptions(const TFindOptions& o);

 private:
  bool RunDialog(bool replace);
  void NotFound();
  TVESKMainForm& m_form;
  TFindOptions m_options;
  QStringList m_history;
};

}  // namespace vesk
