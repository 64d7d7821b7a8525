// vesk32-cli hint, decl, goto and items: identifier hints, the
// declarations window, Ctrl and Shift clicks with the jump stack, and the
// record items of a dotted path, on a project loaded as the window loads
// it. LINE and COLUMN count from 1; COLUMN names a byte of the line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/editor_files.h"
#include "cli/project_session.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {

// Four commands inspect a loaded project as the editor window would, without a window. Each checks
// its arguments first and makes a session only when they are valid. It then loads the project,
// opens FILE into the current slot where one is named, and drives the session's hints object with
// zero-based rows and columns. A load that fails gives the failure exit code, while a lookup that
// finds nothing prints "none" and still counts as success. The static variables at the end
// register the commands while the program starts, before main runs.
constexpr const char* kHintUsage = "hint PROJECT FILE LINE COLUMN [--ctrl | --popup]";
constexpr const char* kDeclUsage = "decl PROJECT NAME";
constexpr const char* kGotoUsage = "goto PROJECT FILE LINE COLUMN [FILE LINE COLUMN]... [--shift] [--back N]";
constexpr const char* kItemsUsage = "items PROJECT FILE PATH";

int Usage(const char* usage) { return UsageError(std::string("usage: ") + usage); }

// A number from 1 up; false for anything else.
bool Positive(const std::string& text, int& value) { return ParseDigits(text, 9, value) && value >= 1; }

void Print(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
}

// Opens FILE into a tab of the current slot; false (reported) when it
// cannot be loaded.
bool OpenArg(TSymbolSession& s, const std::string& file) {
  const std::string path = AbsoluteArgument(file);
  if (s.app.EditorFiles().OpenFile(path, false, s.app.OpensProtected(s.app.CurSlot)) && s.app.Cur().CurEditor())
    return true;
  std::fprintf(stderr, "vesk32-cli: file %s not loaded\n", file.c_str());
  return false;
}

// Splits a popup text into its lines at CR LF and "^M".
std::vector<std::string> PopupLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  // At the last character compare sees only the one character left, so it cannot match a
  // two-character break or read past the end. A lone CR or LF stays in its line.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0 || text.compare(i, 2, "^M") == 0) {
      lines.push_back(cur);
      cur.clear();
      // Skips the second character of the break; the loop's own step skips the first. "a^Mb"
      // therefore gives "a" and "b".
      ++i;
    } else {
      cur += text[i];
    }
  }
  // The rest after the last break is stored even when empty, so a text ending in a break yields a
  // final empty line.
  lines.push_back(cur);
  return lines;
}

int RunHint(TCliContext& ctx, std::vector<std::string>& args) {
  // Flags are taken out before the count, so exactly the four positional arguments must remain
  // wherever a flag stood.
  const bool ctrl = TakeFlag(args, "--ctrl");
  const bool popup = TakeFlag(args, "--popup");
  int line = 0, column = 0;
  if ((ctrl && popup) || args.size() != 4 || !Positive(args[2], line) || !Positive(args[3], column))
    return Usage(kHintUsage);
  TSymbolSession s(ctx);
  if (!s.LoadOrSay(args[0]) || !OpenArg(s, args[1])) return ExitFailed;
  const int row = line - 1, col = column - 1;
  if (ctrl) {
    s.hints.MouseMove(row, col, ksCtrl);
    // A negative LinkLine means that the move with Ctrl found no link under the position.
    std::printf("%s\n", s.hints.LinkLine() >= 0 ? ("link " + s.hints.LinkWord()).c_str() : "none");
  } else if (popup) {
    // Switched on in the session before the popup is asked for, whatever the loaded settings say.
    s.app.Settings.Diverse.SysHints = true;
    const std::string text = s.hints.PopupText(row, col);
    if (text.empty()) std::printf("none\n");
    else Print(PopupLines(text));
  } else {
    s.hints.MouseMove(row, col, 0);
    std::printf("%s\n", s.hints.Status().c_str());
  }
  return ExitOk;
}

int RunDecl(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 2) return Usage(kDeclUsage);
  TSymbolSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  const std::vector<std::string> lines = s.hints.DeclarationsOf(args[1]);
  if (lines.empty()) std::printf("none\n");
  else Print(lines);
  return ExitOk;
}

int RunGoto(TCliContext& ctx, std::vector<std::string>& args) {
  const bool shift = TakeFlag(args, "--shift");
  std::string backText;
  int back = 0;
  // Without --back the count stays 0 and no jump back is made. An explicit "--back 0" is refused,
  // because Positive starts at 1.
  if (TakeOption(args, "--back", backText) && !Positive(backText, back)) return Usage(kGotoUsage);
  // PROJECT plus whole triples makes 4, 7 or 10 arguments and so on. With 6, five remain after
  // PROJECT and 5 % 3 is 2, so the call is refused.
  if (args.size() < 4 || (args.size() - 1) % 3 != 0) return Usage(kGotoUsage);
  struct TStep {
    std::string file;
    int row, col;
  };
  std::vector<TStep> steps;
  // All positions are parsed before the project is loaded, so a bad number in a late triple stops
  // the command before the first click.
  for (size_t i = 1; i + 2 < args.size(); i += 3) {
    int line = 0, column = 0;
    if (!Positive(args[i + 1], line) || !Positive(args[i + 2], column)) return Usage(kGotoUsage);
    steps.push_back({args[i], line - 1, column - 1});
  }
  TSymbolSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  const unsigned key = shift ? ksShift : ksCtrl;
  for (const TStep& step : steps) {
    if (!OpenArg(s, step.file)) return ExitFailed;
    // SetCaret takes the column first, while the hints methods take the row first.
    s.app.Cur().CurEditor()->Editor->SetCaret(step.col, step.row);
    // A click is played as a move with the key held and then the release, which adds the left
    // button to the same key. Both use the same position, and all steps share one session, so
    // later jumps build on the earlier ones.
    s.hints.MouseMove(step.row, step.col, key);
    Print(JumpOutputLines(s.app, s.hints.MouseUp(step.row, step.col, key | ksLeft)));
  }
  // Jumps back run after the last click, once per count, and print their output in the same form
  // as the clicks.
  for (int i = 0; i < back; ++i) Print(JumpOutputLines(s.app, s.hints.JumpBack()));
  return ExitOk;
}

int RunItems(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 3) return Usage(kItemsUsage);
  TSymbolSession s(ctx);
  if (!s.LoadOrSay(args[0]) || !OpenArg(s, args[1])) return ExitFailed;
  s.app.Settings.Editor.AutoComplete = true;
  std::string caption;
  std::vector<std::string> items;
  if (!s.hints.RecordItems(args[2], caption, items)) {
    std::printf("none\n");
    return ExitOk;
  }
  std::printf("%s\n", caption.c_str());
  Print(items);
  return ExitOk;
}

}  // namespace

static bool regHint = RegisterCommand({"hint", kHintUsage, RunHint});
static bool regDecl = RegisterCommand({"decl", kDeclUsage, RunDecl});
static bool regGoto = RegisterCommand({"goto", kGotoUsage, RunGoto});
static bool regItems = RegisterCommand({"items", kItemsUsage, RunItems});

}  // namespace vesk::cli
