#pragma once
// TQtHost: IHost with Qt's dialogs. Message boxes of the main window are
// centred horizontally over the active window with their top at a third of
// its height (minus half the box's height); MessageBoxAt places one at a
// given offset from a window's top-left corner (the secondary windows'
// rule).
#include <QString>

#include "app/host.h"

class QWidget;

namespace vesk {

class TQtHost : public IHost {
 public:
  TMsgButton MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) override;
  void Beep() override;
  // Opens the help file with its associated program (the word is for a
  // viewer that takes keywords; the desktop's cannot).
  bool ContextHelp(const std::string& word, const std::string& helpFile) override;
  std::vector<std::string> OpenFileDialog(const TFileDialogRequest& request) override;
  std::string SaveFileDialog(const TFileDialogRequest& request) override;
  std::string SelectFolder(const std::string& title, const std::string& initialFolder) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool OpenWithAssociated(const std::string& path) override;
  bool MoveToTrash(const std::string& path) override;
  void SetClipboardText(const std::string& text) override;
  void PrintLines(const std::string& title, const std::vector<std::string>& lines) override;
  void SetBusy(bool busy) override;
  void ProcessPaintEvents() override;

  static TMsgButton MessageBoxAt(QWidget* owner, int dx, int dy, TMsgKind kind, const std::string& text,
                                 TMsgButtons buttons);

 private:
  int m_busy = 0;
};

// Where a box of the given size goes over a window rectangle (the main
// window's rule).
struct TBoxPlace {
  int x, y;
};
TBoxPlace CentreBoxOver(int winLeft, int winTop, int winWidth, int winHeight, int boxWidth, int boxHeight);

// The file dialog filter text for a request ("Text files (*.txt);;...").
QString FilterText(const TFileDialogRequest& request);

}  // namespace vesk
