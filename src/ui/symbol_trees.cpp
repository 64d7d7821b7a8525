/*
 * Connects the symbol tables of the slots to the tree views of the main window and lets a symbol's
 * name be dragged into an editor. A model keeps its slot number and page and looks the table up at
 * each call, while its indexes carry raw pointers to the nodes. The feature object makes one model
 * per slot and page, hands them to views as these appear, and resets them when the form signals
 * changed or moved tables. An event filter on the viewport of an attached editor lets the caret
 * follow a symbol drag and passes a drop on to the symbol service.
 */
#include "ui/symbol_trees.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>

#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/synt_memo.h"

namespace vesk {

// ---- the model -----------------------------------------------------------------------------

TSymbolTreeModel::TSymbolTreeModel(TVeskApp& app, int slot, TTreePage page, QObject* parent)
    : QAbstractItemModel(parent), m_app(app), m_slot(slot), m_page(page) {
  m_shown = Table();
}

const tSlotSymbols* TSymbolTreeModel::Table() const {
  return m_app.Slots[static_cast<size_t>(m_slot)].Symbols.get();
}

const tNodeData* TSymbolTreeModel::Root() const {
  const tSlotSymbols* t = Table();
  return t ? &t->Trees[m_page].Root() : nullptr;
}

// The pointer was stored by index() or parent() and is good only as long as that node lives, so an
// index must not be kept across a Refresh().
const tNodeData* TSymbolTreeModel::NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<const tNodeData*>(index.internalPointer()) : nullptr;
}

// Table() finds the current table even without this call. The reset is what makes the views let go
// of indexes that point to nodes of the former table.
void TSymbolTreeModel::Refresh() {
  beginResetModel();
  m_shown = Table();
  endResetModel();
}

QModelIndex TSymbolTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const tNodeData* p = parent.isValid() ? NodeOf(parent) : Root();
  // A missing table gives the same empty index as a row or column out of range.
  if (!p || column != 0 || row < 0 || row >= static_cast<int>(p->Children.size())) return {};
  return createIndex(row, 0, const_cast<tNodeData*>(p->Children[static_cast<size_t>(row)]));
}

QModelIndex TSymbolTreeModel::parent(const QModelIndex& child) const {
  const tNodeData* n = NodeOf(child);
  // A node whose parent has no parent hangs directly under the invisible root, so it is a
  // top-level row and its parent is the empty index.
  if (!n || !n->ParentNode || !n->ParentNode->ParentNode) return {};
  return createIndex(n->ParentNode->Row(), 0, const_cast<tNodeData*>(n->ParentNode));
}

int TSymbolTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const tNodeData* p = parent.isValid() ? NodeOf(parent) : Root();
  return p ? static_cast<int>(p->Children.size()) : 0;
}

int TSymbolTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TSymbolTreeModel::data(const QModelIndex& index, int role) const {
  const tNodeData* n = NodeOf(index);
  if (!n) return {};
  if (role == Qt::DisplayRole) return ToQ(TreeGetText(*n, m_page));
  if (role == Qt::ForegroundRole) {
    // A negative colour leaves the view's own text colour in place.
    const int32_t color = TreePaintText(*n);
    if (color < 0) return {};
    return ToQColor(static_cast<uint32_t>(color));
  }
  return {};
}

Qt::ItemFlags TSymbolTreeModel::flags(const QModelIndex& index) const {
  const tNodeData* n = NodeOf(index);
  if (!n) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Groups can be selected but not dragged; mimeData() refuses them as well.
  if (!n->IsGroup()) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList TSymbolTreeModel::mimeTypes() const { return {SymbolMimeType}; }

QMimeData* TSymbolTreeModel::mimeData(const QModelIndexList& indexes) const {
  // Only the first index counts, which suits the single selection set in SetUpView().
  const tNodeData* n = indexes.isEmpty() ? nullptr : NodeOf(indexes.front());
  if (!n || n->IsGroup()) return nullptr;
  auto* data = new QMimeData;
  // The name travels as plain bytes, so the drop gets it back without a change of encoding.
  data->setData(SymbolMimeType, QByteArray::fromStdString(n->Text[0]));
  return data;
}

// ---- the feature ---------------------------------------------------------------------------

TSymbolTrees::TSymbolTrees(TVESKMainForm& form) : QObject(&form), m_form(form) {
  // Of() finds the feature by this name.
  setObjectName("SymbolTrees");
  m_service = std::make_unique<TSymbolService>(form.App());
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot) {
    // Every slot has its table from the start: a tree shows its groups.
    m_service->Table(slot);
    for (int p = 0; p < TreePageCount; ++p)
      m_models[static_cast<size_t>(slot)][static_cast<size_t>(p)] =
          new TSymbolTreeModel(form.App(), slot, static_cast<TTreePage>(p), this);
    // Views made before the feature are set up here; later ones arrive through symbolTreeMade.
    for (int p = 0; p < TreePageCount; ++p)
      if (QTreeView* view = form.MadeSymbolTree(slot, static_cast<TSymbolPage>(p)))
        SetUpView(slot, static_cast<TSymbolPage>(p), view);
    Refresh(slot);
  }
  connect(&form, &TVESKMainForm::symbolTreeMade, this, &TSymbolTrees::SetUpView);
  connect(&form, &TVESKMainForm::symbolTreesChanged, this, &TSymbolTrees::Refresh);
  connect(&form, &TVESKMainForm::projectPagesChanged, this, &TSymbolTrees::RefreshMoved);
  connect(&form, &TVESKMainForm::editorCreated, this, [this](TSyntMemo* memo, int) { Attach(memo); });
}

TSymbolTrees::~TSymbolTrees() {
  // The views outlive the feature: they let go of the models first.
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot)
    for (int p = 0; p < TreePageCount; ++p) {
      TSymbolTreeModel*& model = m_models[static_cast<size_t>(slot)][static_cast<size_t>(p)];
      QTreeView* view = m_form.MadeSymbolTree(slot, static_cast<TSymbolPage>(p));
      // A view that was given some other model keeps it.
      if (view && view->model() == model) view->setModel(nullptr);
      // The models are also children of this object. Deleting one here takes it off the child
      // list, so the QObject destructor does not delete it again.
      delete model;
      model = nullptr;
    }
}

void TSymbolTrees::SetUpView(int slot, TSymbolPage page, QTreeView* view) {
  const auto p = static_cast<int>(page);
  if (!view || slot < 0 || slot >= TVeskApp::SlotCount || p < 0 || p >= TreePageCount) return;
  TSymbolTreeModel* model = m_models[static_cast<size_t>(slot)][static_cast<size_t>(p)];
  // A second set-up would connect doubleClicked twice, so a view that already has its model is
  // left alone.
  if (!model || view->model() == model) return;
  view->setModel(model);
  view->setDragEnabled(true);
  view->setDragDropMode(QAbstractItemView::DragOnly);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  const auto treePage = static_cast<TTreePage>(p);
  connect(view, &QTreeView::doubleClicked, this, [this, treePage](const QModelIndex& index) {
    if (const tNodeData* n = TSymbolTreeModel::NodeOf(index)) m_service->TreeDblClick(treePage, *n);
  });
  if (treePage == tpProject)
    for (int r = 0; r < model->rowCount(); ++r) view->expand(model->index(r, 0));
}

TSymbolTrees* TSymbolTrees::Of(const TVESKMainForm& form) { return form.findChild<TSymbolTrees*>("SymbolTrees"); }

TSymbolTreeModel* TSymbolTrees::Model(int slot, TTreePage page) const {
  if (slot < 0 || slot >= TVeskApp::SlotCount) return nullptr;
  return m_models[static_cast<size_t>(slot)][page];
}

// Notes which table the slot shows now, so that RefreshMoved() can tell a change later, then
// resets the slot's models. A reset folds a tree, which is why the project page is expanded again
// after it.
void TSymbolTrees::Refresh(int slot) {
  if (slot < 0 || slot >= TVeskApp::SlotCount) return;
  m_shown[static_cast<size_t>(slot)] = m_form.App().Slots[static_cast<size_t>(slot)].Symbols.get();
  for (int p = 0; p < TreePageCount; ++p) {
    TSymbolTreeModel* m = m_models[static_cast<size_t>(slot)][static_cast<size_t>(p)];
    if (!m) continue;
    m->Refresh();
    // The project's own symbols are what one looks for first.
    if (p == tpProject)
      if (auto* view = m_form.MadeSymbolTree(slot, TSymbolPage::Project))
        for (int r = 0; r < m->rowCount(); ++r) view->expand(m->index(r, 0));
  }
}

// A slot move moves the records: positions whose table changed read again.
void TSymbolTrees::RefreshMoved() {
  // Only addresses are compared: a table refilled in place keeps its address and needs a direct
  // Refresh().
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot)
    if (m_form.App().Slots[static_cast<size_t>(slot)].Symbols.get() != m_shown[static_cast<size_t>(slot)]) Refresh(slot);
}

void TSymbolTrees::Attach(TSyntMemo* memo) {
  if (!memo) return;
  memo->setAcceptDrops(true);
  memo->viewport()->setAcceptDrops(true);
  // Drag events arrive at the viewport, not at the memo around it.
  memo->viewport()->installEventFilter(this);
}

void TSymbolTrees::PositionAt(TSyntMemo& memo, const QPoint& point, int& row, int& column) {
  const long pos = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, point.x(), point.y());
  row = static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
  const long start = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, row);
  const long end = memo.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, row);
  column = static_cast<int>(pos - start);
  if (pos < end) return;
  // Past the end of the line: count blanks to the mouse.
  const long xEnd = memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end);
  const long blank = memo.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, " ");
  // Half a blank is added to round to the nearest column. If a line of 10 bytes ends at x 100 and
  // a blank is 8 wide, x 121 gives (21 + 4) / 8 = 3 and so column 13.
  if (blank > 0 && point.x() > xEnd) column = static_cast<int>(end - start + (point.x() - xEnd + blank / 2) / blank);
}

// False passes an event on to the editor, true ends it here. Drags without the symbol type keep
// the editor's own handling.
bool TSymbolTrees::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
  // Enter and move events derive from QDropEvent, so one cast fits all three types let through
  // above.
  auto* drop = static_cast<QDropEvent*>(event);
  if (!drop->mimeData() || !drop->mimeData()->hasFormat(SymbolMimeType)) return false;
  auto* viewport = qobject_cast<QWidget*>(watched);
  auto* memo = viewport ? qobject_cast<TSyntMemo*>(viewport->parentWidget()) : nullptr;
  // A write-protected editor refuses the drag, and the event still ends here so that the editor
  // does not handle it in its own way.
  if (!memo || memo->ReadOnly()) {
    drop->ignore();
    return true;
  }
  int row = 0, column = 0;
  PositionAt(*memo, drop->position().toPoint(), row, column);
  if (t == QEvent::Drop) {
    const std::string name = drop->mimeData()->data(SymbolMimeType).toStdString();
    if (TSymbolService::DropSymbol(*memo, row, column, name)) {
      memo->viewport()->update();
      memo->setFocus();
    }
  } else {
    memo->SetCaret(column, row);  // the caret follows the mouse
  }
  drop->acceptProposedAction();
  return true;
}

namespace {
// The form becomes the parent and deletes the feature with itself.
void Install(TVESKMainForm& form) { new TSymbolTrees(form); }
const bool registered = RegisterFeatureInstaller(&Install, 250);
}  // namespace

}  // namespace vesk
