/*
 * Expands templates in which "%" placeholders stand for the project's files. ExtendString cuts a
 * command at its first "%" into program and parameters and fills a TParamText, whose parts
 * remember whether they were inserted; Text and Args then render the same parts as quoted text or
 * as an argument list. ExtendFName does its own expansion into one plain string.
 */
#include "build/command_line.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/win_args.h"
#include "projects/proj_rec.h"

namespace vesk {

namespace {

// `consumed` can exceed the name's length: "%Mp" takes 4 characters, so the one behind it is
// dropped, whatever it is. The value already ends in a delimiter, so "%Mp/a.err" gets one, not
// two.
struct TPlaceholder {
  std::string_view name;
  size_t consumed;  // characters taken from the template
};

// Order matters: the first that matches at a "%" wins.
constexpr TPlaceholder kPlaceholders[] = {
    {"%Proj", 5}, {"%Wp", 3}, {"%Wb", 3}, {"%We", 3}, {"%Mp", 4}, {"%Mb", 3}, {"%Me", 3},
};

std::string BaseName(std::string_view path) { return ChangeFileExt(ExtractFileName(path), ""); }

std::string ExtNoDot(std::string_view path) {
  std::string ext = ExtractFileExt(path);
  // substr(1) drops the dot; on an empty string it would throw.
  return ext.empty() ? ext : ext.substr(1);
}

// Folder without its final delimiter; a folder of one character stays.
std::string WorkFolder(std::string_view path) {
  std::string folder = ExtractFilePath(path);
  if (folder.size() > 1 && IsPathDelim(folder.back())) folder.pop_back();
  return folder;
}

std::string ValueOf(std::string_view name, const TExpandValues& v) {
  if (name == "%Proj") return v.ProjectFile;
  if (name == "%Wp") return WorkFolder(v.WorkFile);
  if (name == "%Wb") return BaseName(v.WorkFile);
  if (name == "%We") return ExtNoDot(v.WorkFile);
  if (name == "%Mp") return ExtractFilePath(v.ProjectFile);
  if (name == "%Mb") return BaseName(v.MainFile);
  if (name == "%Me") return ExtNoDot(v.MainFile);
  return {};
}

}  // namespace

TExpandValues ExpandValuesOf(const tProjRec& slot) {
  TExpandValues v;
  v.ProjectFile = slot.ProjectFile;
  v.MainFile = slot.MainFile;
  if (const TEditorTab* tab = slot.CurEditor()) v.WorkFile = tab->FileName;
  return v;
}

void TParamText::AddText(std::string_view text) {
  if (text.empty()) return;
  // Neighbouring template text is merged into one part, so a stray "%" added by itself does not
  // change how parts compare.
  if (!m_parts.empty() && !m_parts.back().value) {
    m_parts.back().text += text;
  } else {
    m_parts.push_back({std::string(text), false});
  }
}

// Unlike text, an empty value stays a part of its own and Text shows it as "".
void TParamText::AddValue(std::string_view value) { m_parts.push_back({std::string(value), true}); }

bool TParamText::Empty() const { return m_parts.empty(); }

std::string TParamText::Text() const {
  std::string out;
  for (const Part& p : m_parts) {
    if (p.value) {
      out += '"';
      out += p.text;
      out += '"';
    } else {
      out += p.text;
    }
  }
  return out;
}

std::vector<std::string> TParamText::Args() const {
  // One splitter runs across all parts, so text directly before a value, as in "-o%Wb", shares its
  // argument.
  TWinArgSplitter splitter;
  for (const Part& p : m_parts) {
    if (p.value) {
      splitter.FeedVerbatim(p.text);
    } else {
      splitter.Feed(p.text);
    }
  }
  return splitter.Finish();
}

void TParamText::LowerCase(bool values) {
  for (Part& p : m_parts)
    if (!p.value || values) p.text = vesk::LowerCase(p.text);
}

void ExtendString(std::string_view tmpl, const TExpandValues& values, std::string& program, TParamText& params) {
  if (values.MainFile.empty()) return;
  size_t pct = tmpl.find('%');
  if (pct == std::string_view::npos) {
    program = std::string(tmpl);
    params.Clear();
    return;
  }
  program = Trim(tmpl.substr(0, pct));
  program.erase(std::remove(program.begin(), program.end(), '"'), program.end());

  // The limit counts from the first "%". A placeholder cut in two by it no longer matches and
  // stays as plain text.
  std::string_view rest = tmpl.substr(pct, MaxParamLength);
  params.Clear();
  size_t i = 0;
  while (i < rest.size()) {
    size_t next = rest.find('%', i);
    if (next == std::string_view::npos) {
      params.AddText(rest.substr(i));
      break;
    }
    params.AddText(rest.substr(i, next - i));
    i = next;
    const TPlaceholder* hit = nullptr;
    for (const TPlaceholder& ph : kPlaceholders) {
      if (rest.substr(i, ph.name.size()) == ph.name) {
        hit = &ph;
        break;
      }
    }
    // An unknown "%" is copied and the scan moves on by one character, so in "%%Wb" the second "%"
    // still starts a placeholder.
    if (!hit) {
      params.AddText("%");
      ++i;
      continue;
    }
    params.AddValue(ValueOf(hit->name, values));
    i = std::min(rest.size(), i + hit->consumed);
  }
}

std::string ExtendFName(std::string_view tmpl, const TExpandValues& values) {
  // Segments keep inserted values out of the later searches.
  struct Seg {
    std::string text;
    bool value;
  };
  // With project file "/p/x.ini" and main file "/p/main.pas", "%Mp/%Mb.err" first becomes "",
  // "/p/", "%Mb.err"; the last piece then splits around "main", giving "/p/main.err".
  std::vector<Seg> segs{{std::string(tmpl), false}};
  for (const TPlaceholder& ph : kPlaceholders) {
    if (ph.name == "%Proj") continue;
    for (size_t s = 0; s < segs.size(); ++s) {
      if (segs[s].value) continue;
      size_t at = segs[s].text.find(ph.name);
      if (at == std::string::npos) continue;
      std::string before = segs[s].text.substr(0, at);
      // "%Mp" at the very end would reach one past the text, and substr throws beyond the size.
      size_t end = std::min(segs[s].text.size(), at + ph.consumed);
      std::string after = segs[s].text.substr(end);
      segs[s] = {std::move(before), false};
      segs.insert(segs.begin() + static_cast<long>(s) + 1, {ValueOf(ph.name, values), true});
      segs.insert(segs.begin() + static_cast<long>(s) + 2, {std::move(after), false});
      break;
    }
  }
  std::string out;
  for (const Seg& s : segs) out += s.text;
  return out;
}

}  // namespace vesk
