#pragma once
// The formatter library: a shared library in the program folder with two C
// entry points, loaded at run time. Without it the format command is
// unavailable.
//
// The list handed across the library boundary is plain C: the library reads
// the lines through `lines`/`count` and, to replace them, hands its new
// lines to `SetLines`, which copies them into memory owned by the caller.
// Nothing allocated on one side is ever freed on the other.
#ifdef __cplusplus
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
extern "C" {
#else
#include <stdbool.h>
#include <stddef.h>
#endif

typedef struct TBeautiLine {
  const char* text;  // not NUL-terminated; `length` bytes, no line end
  size_t length;
} TBeautiLine;

typedef struct TBeautiList {
  size_t structSize;  // sizeof(TBeautiList) of the caller
  const TBeautiLine* lines;
  size_t count;
  void* owner;
  // Replaces the whole list; returns 0 when the caller could not take it.
  int (*SetLines)(void* owner, const TBeautiLine* lines, size_t count);
} TBeautiList;

typedef void (*TBeautiSetUpProc)(void);
typedef void (*TBeautiExecuteProc)(TBeautiList* list, bool* success);

#ifdef __cplusplus
}  // extern "C"

namespace vesk {

// What the format command needs of a formatter (the library, or a test fake).
class IFormatter {
 public:
  virtual ~IFormatter() = default;
  virtual bool Loaded() const = 0;
  // Shows the formatter's own settings.
  virtual void SetUp() = 0;
  // Formats the lines in place; false when the formatter refused.
  virtual bool Execute(std::vector<std::string>& lines) = 0;
};

class TFormatterLib : public IFormatter {
 public:
  TFormatterLib() = default;
  ~TFormatterLib() override;
  TFormatterLib(const TFormatterLib&) = delete;
  TFormatterLib& operator=(const TFormatterLib&) = delete;

  // Loads the library and looks up both entry points; false (and nothing
  // loaded) when the file or an entry point is missing.
  bool Load(const std::string& path);
  void Unload();
  bool Loaded() const override { return m_execute != nullptr; }
  void SetUp() override;
  bool Execute(std::vector<std::string>& lines) override;

 private:
  void* m_handle = nullptr;
  TBeautiSetUpProc m_setUp = nullptr;
  TBeautiExecuteProc m_execute = nullptr;
};

}  // namespace vesk
#endif
