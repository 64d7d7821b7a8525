#pragma once
// The editor component's find and replace dialogs, bound to the current
// editor each time they run. Searches go round the end of the text and
// show the found text centred. The matching is the core's, the same as
// find in files, so plain text and regular expressions read alike.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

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
  bool regex = false;
  bool forward = true;
  // The option bits of the core's matcher.
  uint32_t Bits() const;
};

enum class TFindResult { Found, NotFound, Invalid, TooComplex };

// One search step on an editor from its caret (or selection end), going
// round the text once; backwards the last match starting before the
// selection. The match is selected. `error` gets the message of an
// invalid pattern.
TFindResult FindInMemo(TSyntMemo& memo, const TFindOptions& o, std::string* error = nullptr);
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
  // Replaces every occurrence once, from the one holding the caret to the
  // end and then from the start; `askEach` asks "Replace this occurence
  // of '%s'?" for every match. The replacement is literal. Returns the
  // count.
  int ReplaceAll(TSyntMemo& memo, bool askEach);
  void SetOptions(const TFindOptions& o);

 private:
  bool RunDialog(bool replace);
  void NotFound();
  // Shows what a failed find means; true when something was found.
  bool Report(TFindResult result, const std::string& error);
  TVESKMainForm& m_form;
  TFindOptions m_options;
  QStringList m_history;
};

}  // namespace vesk
