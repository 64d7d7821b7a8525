#pragma once
// The private notepad: a plain text window opened with Escape from the main
// window. Its text lives for the session; its place and size are kept in
// the main settings ("NotePadLeft", "NotePadTop", "NotePadWidth",
// "NotePadHeight" of "Diverse").
#include <QWidget>

class QPlainTextEdit;

namespace vesk {

class TIniEditor;
class TVESKMainForm;

class TNotepadWindow : public QWidget {
  Q_OBJECT

 public:
  TNotepadWindow(TIniEditor& mainIni, QWidget* parent);
  QPlainTextEdit* Editor() const { return m_edit; }
  // Shows the window in front with the text focused.
  void Open();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void SaveGeometry();

  TIniEditor& m_ini;
  QPlainTextEdit* m_edit = nullptr;
};

// The notepad of a main window (made on first use).
TNotepadWindow* NotepadOf(TVESKMainForm& form);

}  // namespace vesk
