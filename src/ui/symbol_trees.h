#pragma once
// The symbol trees of the left panel: an item model per tree widget that
// reads the slot record at its position (so a slot move needs no widget
// change, only a reset), the double click, dragging a symbol's name and
// dropping it into an editor.
#include <QAbstractItemModel>
#include <QObject>
#include <array>
#include <memory>

#include "analysis/symbol_service.h"

class QTreeView;

namespace vesk {

class TVESKMainForm;
enum class TSymbolPage;
class TSyntMemo;

inline constexpr const char* SymbolMimeType = "application/x-vesk32-symbol";

class TSymbolTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  TSymbolTreeModel(TVeskApp& app, int slot, TTreePage page, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  static const tNodeData* NodeOf(const QModelIndex& index);
  // The table shown, or nullptr (no table yet).
  const tSlotSymbols* Table() const;
  TTreePage Page() const { return m_page; }
  // Reads the slot again (after a refill, a clear or a slot move).
  void Refresh();

 private:
  const tNodeData* Root() const;
  TVeskApp& m_app;
  int m_slot;
  TTreePage m_page;
  const tSlotSymbols* m_shown = nullptr;
};

class TSymbolTrees : public QObject {
  Q_OBJECT

 public:
  explicit TSymbolTrees(TVESKMainForm& form);
  ~TSymbolTrees() override;

  TSymbolService& Service() { return *m_service; }
  TSymbolTreeModel* Model(int slot, TTreePage page) const;
  // The feature of a window, or nullptr.
  static TSymbolTrees* Of(const TVESKMainForm& form);

  // Row and column of an editor under a point of its viewport; columns go
  // on beyond the end of a line in blanks.
  static void PositionAt(TSyntMemo& memo, const QPoint& point, int& row, int& column);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh(int slot);
  void RefreshMoved();
  void Attach(TSyntMemo* memo);
  // Gives a view of the window its model and behaviour.
  void SetUpView(int slot, TSymbolPage page, QTreeView* view);

  TVESKMainForm& m_form;
  std::unique_ptr<TSymbolService> m_service;
  std::array<std::array<TSymbolTreeModel*, TreePageCount>, TVeskApp::SlotCount> m_models{};
  std::array<const tSlotSymbols*, TVeskApp::SlotCount> m_shown{};  // table each position showed last
};

}  // namespace vesk
