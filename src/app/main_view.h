#pragma once
// IMainView: what the core tells the main window. The window redraws from
// the core's state when told; every method has an empty default so tests
// and the command line program need not care.
#include <memory>
#include <string>

namespace vesk {

class IEditor;

class IMainView {
 public:
  virtual ~IMainView() = default;
  virtual void CaptionChanged(const std::string& caption) {}
  // The tabs of a slot were added, removed, reordered or re-captioned.
  virtual void TabsChanged(int slot) {}
  virtual void ActiveTabChanged(int slot) {}
  virtual void StatusChanged() {}
  virtual void ButtonsChanged() {}
  virtual void ProjectPagesChanged() {}
  virtual void StatusText(const std::string& text) {}
  // The symbol trees of a slot were refilled or emptied.
  virtual void SymbolTreesChanged(int slot) {}
};

// Makes the editor components; the window makes editor widgets, tests and
// the command line program make in-memory editors.
class IEditorFactory {
 public:
  virtual ~IEditorFactory() = default;
  virtual std::unique_ptr<IEditor> CreateEditor(int slot) = 0;
};

}  // namespace vesk
