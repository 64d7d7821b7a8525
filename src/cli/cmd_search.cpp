// vesk32-cli search: find in files over a folder, a project's files or the
// tabs a project opens, printing the rows of the result list.
#include <cstdio>
#include <optional>

#include "cli/commands.h"
#include "cli/project_session.h"
#include "search/find_in_files.h"
#include "search/project_texts.h"

namespace vesk::cli {

namespace {

// Runs one text search and prints its rows, optionally with the match marked. ParseArgs turns the
// words into a TSearchArgs or a reason for refusal. RunSearch then fills the search either with a
// folder and mask or with texts taken from a loaded project, runs it and prints the rows. Errors
// and the "not found" notice go through the session's host as message boxes.
constexpr const char* kUsage =
    "search TEXT (--dir DIR [--mask MASK] [--subdirs] | --project PROJECT | --open PROJECT) [--case] [--whole] "
    "[--regex] [--bold]";

struct TSearchArgs {
  std::string text;
  // Optional, so that "not given" differs from "given but empty": an empty --dir gets its own
  // message instead of counting as missing.
  std::optional<std::string> dir, mask, project, open;
  bool subdirs = false, matchCase = false, whole = false, regex = false, bold = false;
};

// Returns an empty string when the arguments are valid, else the reason.
std::string ParseArgs(const std::vector<std::string>& args, TSearchArgs& a) {
  if (args.empty()) return "search needs a text: " + std::string(kUsage);
  a.text = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // At most one of the two pointers is set for a word. A value option takes the word after it, a
    // flag only turns on.
    std::optional<std::string>* value = arg == "--dir"       ? &a.dir
                                        : arg == "--mask"    ? &a.mask
                                        : arg == "--project" ? &a.project
                                        : arg == "--open"    ? &a.open
                                                             : nullptr;
    bool* flag = arg == "--subdirs" ? &a.subdirs
                 : arg == "--case"  ? &a.matchCase
                 : arg == "--whole" ? &a.whole
                 : arg == "--regex" ? &a.regex
                 : arg == "--bold"  ? &a.bold
                                    : nullptr;
    if (value) {
      // Value options may stand once, while a repeated flag does no harm.
      if (value->has_value()) return arg + " given twice";
      // The next word is taken as the value whatever it looks like, so "--mask --case" sets the
      // mask to "--case" and leaves the flag off.
      if (i + 1 >= args.size()) return arg + " needs a value";
      *value = args[++i];
    } else if (flag) {
      *flag = true;
    } else if (arg.rfind("--", 0) == 0) {
      return "unknown option " + arg;
    } else {
      return "unexpected argument " + arg;
    }
  }
  if (a.text.empty()) return "empty search text";
  // Each source given counts 1, so --dir with --open makes 2 and is refused, as is 0.
  const int sources = int(a.dir.has_value()) + int(a.project.has_value()) + int(a.open.has_value());
  if (sources != 1) return "search needs exactly one of --dir, --project, --open";
  if (!a.dir && (a.mask || a.subdirs)) return "--mask and --subdirs go with --dir";
  if (a.dir && a.dir->empty()) return "--dir needs a folder";
  if (a.mask && a.mask->empty()) return "--mask needs a mask";
  return {};
}

void PrintRow(const TSearchRow& row, bool bold) {
  // Note rows are printed plain even with --bold.
  if (!bold || row.Note) {
    std::fwrite(row.Text.data(), 1, row.Text.size(), stdout);
  } else {
    std::string s = row.Text;
    // The closing mark goes in first, because inserting the opening one shifts all that follows.
    // With start 2 and length 3 the end mark goes in at 5 and then the start mark at 2, both at
    // offsets of the original text.
    s.insert(row.BoldStart + row.BoldLength, "</b>");
    s.insert(row.BoldStart, "<b>");
    std::fwrite(s.data(), 1, s.size(), stdout);
  }
  std::fputc('\n', stdout);
}

int RunSearch(TCliContext& ctx, std::vector<std::string>& args) {
  TSearchArgs a;
  if (std::string why = ParseArgs(args, a); !why.empty()) return UsageError(why);

  // Made for a folder search too, since its host shows the messages. Declared before the search,
  // it also outlives the texts taken from its slot.
  TProjectSession s(ctx);

  TFindInFiles search;
  search.FindText = a.text;
  search.Options = (a.matchCase ? soCaseSensitive : 0) | (a.whole ? soWholeWords : 0) | (a.regex ? soRegExpr : 0);
  if (a.dir) {
    search.Where = swDirectories;
    search.Directory = *a.dir;
    search.Mask = a.mask.value_or("*.*");
    search.IncludeSubdirs = a.subdirs;
  } else {
    const std::string& arg = a.project ? *a.project : *a.open;
    if (!s.LoadOrSay(arg)) return ExitFailed;
    search.Where = a.project ? swProject : swOpenFiles;
    search.Texts = a.project ? ProjectTexts(s.app.Cur()) : OpenFileTexts(s.app.Cur());
  }
  if (!search.Execute()) {
    s.host.MessageBox(TMsgKind::Error, search.Error(), mbOK);
    return ExitFailed;
  }
  for (const TSearchRow& row : search.Rows()) PrintRow(row, a.bold);
  // The rows are flushed before the notice, so that they come out ahead of it.
  std::fflush(stdout);
  // Finding nothing is reported but is no failure; only a search that could not run returns the
  // failure code.
  if (search.Results().empty())
    s.host.MessageBox(TMsgKind::Information, "Search string '" + a.text + "' not found", mbOK);
  return ExitOk;
}

}  // namespace

static bool regSearch = RegisterCommand({"search", kUsage, RunSearch});

}  // namespace vesk::cli
