#pragma once
// Identifier hints and jumps in the window: the declaration popup (TBitWin)
// over the editors, the "Declarations" and "Record Items" windows, the
// jump buttons and Alt+Left, F1 on an editor and the popup delay window.
// The behaviour is THintService's; this only shows it.
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "analysis/hint_service.h"

class QListWidget;

namespace vesk {

class TVESKMainForm;
class TSyntMemo;

// The declaration popup: text in a fixed font on light yellow, one line
// per CR LF or "^M", its bottom-left corner at the mouse.
class TBitWin : public QLabel {
  Q_OBJECT

 public:
  explicit TBitWin(QWidget* parent = nullptr);
  void ShowText(const std::string& text, const QPoint& globalPos);
  int ShowDelay() const { return m_delay; }
  void SetShowDelay(int ms) { m_delay = ms; }

 private:
  int m_delay = 2000;
};

// "Record Items for [...]": the fields, chosen by double click or Enter;
// letters, digits, "_", "-" and Backspace build a search prefix.
class TRecordDlg : public QDialog {
  Q_OBJECT

 public:
  TRecordDlg(const std::string& caption, const std::vector<std::string>& items, QWidget* parent = nullptr);
  int Chosen() const { return m_chosen; }
  QListWidget* List() const { return m_list; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::string> m_items;
  QListWidget* m_list = nullptr;
  std::string m_prefix;
  int m_chosen = -1;
};

class THintsFeature : public QObject, public IHintView {
  Q_OBJECT

 public:
  explicit THintsFeature(TVESKMainForm& form);
  ~THintsFeature() override;
  static THintsFeature* Of(const TVESKMainForm& form);

  THintService& Service() { return *m_service; }
  TBitWin* Popup() const { return m_popup; }

  // IHintView
  void ShowDeclarations(const std::vector<std::string>& lines) override;
  int ShowRecordItems(const std::string& caption, const std::vector<std::string>& items) override;
  void HidePopup() override;

  // The "Show functions timer" window; stores the chosen delay.
  void PopupDelayDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Attach(TSyntMemo* memo);
  void ShowPopupNow();

  TVESKMainForm& m_form;
  QPointer<QObject> m_trees;  // owner of the symbol service the hints use
  std::unique_ptr<THintService> m_service;
  TBitWin* m_popup = nullptr;
  QTimer m_popupTimer;
  QPointer<TSyntMemo> m_popupMemo;
  QPoint m_popupAt;  // viewport position the mouse rests at
};

}  // namespace vesk
