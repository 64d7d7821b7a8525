#pragma once
// The project pages of the main window: owner-drawn captions of the four
// project slots, switching by click, reordering by dragging a page onto
// another, the "&Reopen..." menu and the project commands of the slots
// (close, close others, project read only, open all project files).
// Everything it does is a call of TProjectSlots; it only shows the core.
#include <QObject>
#include <QPoint>

namespace vesk {

class TVESKMainForm;
class TProjectSlots;

class TProjectPagesView : public QObject {
  Q_OBJECT

 public:
  explicit TProjectPagesView(TVESKMainForm& form);

  // Page under a point of the project tab bar, or -1.
  int PageAt(const QPoint& pos) const;
  // Shows what the core holds: captions, the current page, check marks.
  void Sync();
  void RebuildReopenMenu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintPages();
  void OnPageActivated(int page);
  void Drop(int from, int to);
  void ShowLoadState();

  TVESKMainForm& m_form;
  TProjectSlots& m_slots;
  bool m_syncing = false;
  bool m_rightClick = false;
  int m_dragFrom = -1;
  QPoint m_pressPos;
  bool m_dragging = false;
  bool m_loadingShown = false;
};

// The view installed on a main window (nullptr before installation).
TProjectPagesView* ProjectPagesViewOf(TVESKMainForm& form);

}  // namespace vesk
