#pragma once
// TErrorPanel: the error list below the editors. A TPickBox ("ErrorBox")
// with the row buttons "0" to "9" shows the rows of the core's TErrorList;
// a click goes to the entry; its pop-up "ErrorPopup" removes the warnings.
// The panel shows and hides its host and sets its height from the core.
#include <QWidget>

#include "build/error_list.h"

class QMenu;

namespace vesk {

class TPickBox;

class TErrorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TErrorPanel(TErrorList& errors, QWidget* parent = nullptr);

  TPickBox* Box() const { return m_box; }
  QMenu* Popup() const { return m_popup; }
  // Rows, selection, visibility and height from the core. `host` is the
  // widget shown and hidden with the list (default: the parent).
  void Refresh();
  void SetHost(QWidget* host) { m_host = host; }

 private:
  void ApplyHeight(QWidget* host);

  TErrorList& m_errors;
  TPickBox* m_box = nullptr;
  QMenu* m_popup = nullptr;
  QWidget* m_host = nullptr;
};

}  // namespace vesk
