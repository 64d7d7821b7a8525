/*
 * Re-indents Pascal source line by line from a stack of open blocks. The scanner reduces a line to
 * lower-case words and a few punctuation marks, LineIndent picks the indentation from the stack as
 * earlier lines left it, and Apply then pushes and pops blocks for the line's own tokens. That
 * order matters, because an "end" must still find its opener on the stack. Comment, assembler,
 * section and pending-statement state carries over between lines. Results are collected apart and
 * replace the caller's lines only on success.
 */
#include "pascal_indent.h"

#include <algorithm>
#include <cctype>

namespace beauti {

namespace {

enum class TKind { Begin, Case, Variant, Record, Class, Try, Repeat, Asm };

struct TBlock {
  TKind kind;
  int openIndent;  // indentation of the line that opened it
};

// Words (lower case) and the punctuation that matters, of one line's code.
using TTokens = std::vector<std::string>;

enum class TComment { None, Brace, Paren };

struct TScanner {
  TComment comment = TComment::None;
  // Set and cleared by TIndenter::Apply after a line has been scanned, so it affects scanning from
  // the next line on.
  bool inAsm = false;

  // Tokens of the code of a line; comment state carries over to the next.
  TTokens Scan(const std::string& line) {
    TTokens t;
    size_t i = 0, n = line.size();
    while (i < n) {
      if (comment == TComment::Brace) {
        size_t e = line.find('}', i);
        if (e == std::string::npos) return t;
        comment = TComment::None;
        i = e + 1;
        continue;
      }
      if (comment == TComment::Paren) {
        size_t e = line.find("*)", i);
        if (e == std::string::npos) return t;
        comment = TComment::None;
        i = e + 2;
        continue;
      }
      char c = line[i];
      if (c == '{') { comment = TComment::Brace; ++i; continue; }
      // Skipping both characters keeps the star of "(*)" from also serving as the end of the
      // comment.
      if (c == '(' && i + 1 < n && line[i + 1] == '*') { comment = TComment::Paren; i += 2; continue; }
      if (c == '/' && i + 1 < n && line[i + 1] == '/') return t;
      if (inAsm && c == ';') return t;  // assembler comment
      if (c == '\'') {
        size_t e = i + 1;
        while (e < n && line[e] != '\'') ++e;
        i = e + 1;  // '' inside a string reads as two strings: harmless here
        continue;
      }
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t e = i;
        while (e < n && (std::isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_')) ++e;
        std::string w = line.substr(i, e - i);
        for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        t.push_back(std::move(w));
        i = e;
        continue;
      }
      if (c == ';' || c == '=' || c == '(' || c == ')' || c == '.' || c == ':') t.emplace_back(1, c);
      ++i;
    }
    return t;
  }
};

bool IsOneOf(const std::string& w, std::initializer_list<const char*> words) {
  for (const char* x : words)
    if (w == x) return true;
  return false;
}

bool IsSection(const std::string& w) {
  return IsOneOf(w, {"var", "const", "type", "label", "uses", "resourcestring", "threadvar"});
}

bool EndsSection(const std::string& w) {
  return IsOneOf(w, {"begin", "procedure", "function", "constructor", "destructor", "implementation", "interface",
                     "initialization", "finalization", "program", "unit", "asm"});
}

// "= class ..." that is a declaration with a body (not "class;", "class of",
// "class(TBase);").
bool OpensTypeBody(const TTokens& t, size_t i) {
  // Without the "=" it is another use of the word, such as "class function" or the "interface"
  // line of a unit.
  if (i == 0 || t[i - 1] != "=") return false;
  size_t j = i + 1;
  if (j < t.size() && t[j] == "(") {
    int depth = 0;
    for (; j < t.size(); ++j) {
      if (t[j] == "(") ++depth;
      if (t[j] == ")" && --depth == 0) { ++j; break; }
    }
  }
  return !(j < t.size() && (t[j] == ";" || t[j] == "of"));
}

class TIndenter {
 public:
  // A negative width would turn into a huge blank count in the cast in Run, so it becomes 0.
  explicit TIndenter(int width) : m_width(std::max(0, width)) {}

  bool Run(std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
      // Tested before the scan, so the line that opens a comment is still indented and only those
      // after it are copied. They are scanned all the same, or the end of the comment would go
      // unnoticed.
      if (m_scan.comment != TComment::None) {
        // A line inside a comment keeps its own layout.
        m_scan.Scan(line);
        out.push_back(line);
        continue;
      }
      size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos) {
        out.emplace_back();
        continue;
      }
      TTokens t = m_scan.Scan(line);
      int indent = 0;
      if (!LineIndent(t, indent)) return false;
      if (!Apply(t, indent)) return false;
      out.push_back(std::string(static_cast<size_t>(indent * m_width), ' ') + line.substr(start));
    }
    if (m_scan.comment != TComment::None || !m_stack.empty()) return false;
    lines = std::move(out);
    return true;
  }

 private:
  int Base() const { return m_stack.empty() ? 0 : m_stack.back().openIndent + 1; }
  // A section adds its level only at the stack depth where it began; inside a record of a "type"
  // section Base already counts from the record's line.
  bool AtSectionDepth() const { return m_inSection && m_stack.size() == m_sectionDepth; }

  bool LineIndent(const TTokens& t, int& indent) {
    const std::string first = t.empty() ? std::string() : t[0];
    if (first == "end" || first == "until") {
      if (m_stack.empty()) {
        // The "end." of a unit closes no block of its own.
        indent = 0;
        return first == "end" && t.size() > 1 && t[1] == ".";
      }
      // A variant part has no "end" of its own, so the line aligns with the record below it on the
      // stack. With the record at level 1 and its "case" at 2, "end" gets 1.
      size_t k = m_stack.size() - 1;
      if (m_stack[k].kind == TKind::Variant && k > 0) --k;
      indent = m_stack[k].openIndent;
      return true;
    }
    if ((first == "except" || first == "finally") && !m_stack.empty() && m_stack.back().kind == TKind::Try) {
      indent = m_stack.back().openIndent;
      return true;
    }
    if (IsOneOf(first, {"private", "protected", "public", "published", "strict"}) && !m_stack.empty() && m_stack.back().kind == TKind::Class) {
      indent = m_stack.back().openIndent;
      return true;
    }
    // The old section is closed before the indent is computed, so the keyword drops back to Base;
    // the new one is opened afterwards, so only later lines gain a level.
    if (AtSectionDepth() && (IsSection(first) || EndsSection(first))) m_inSection = false;
    if (first == "begin" && m_stack.empty()) m_inSection = false;
    indent = Base() + (AtSectionDepth() ? 1 : 0) + m_pending;
    // Example: "if a then" and "while b do" on two lines leave 2 pending; "begin" then gets Base
    // plus 1, level with the "while".
    if (first == "begin" && m_pending > 0) --indent;
    if (IsSection(first)) {
      m_inSection = true;
      m_sectionDepth = m_stack.size();
    }
    return true;
  }

  bool Apply(const TTokens& t, int indent) {
    for (size_t i = 0; i < t.size(); ++i) {
      const std::string& w = t[i];
      // Inside assembler only "end" counts; no other word there may open or close a block.
      if (m_scan.inAsm && w != "end") continue;
      if (w == "begin") Push(TKind::Begin, indent);
      else if (w == "asm") { Push(TKind::Asm, indent); m_scan.inAsm = true; }
      else if (w == "try") Push(TKind::Try, indent);
      else if (w == "repeat") Push(TKind::Repeat, indent);
      else if (w == "record") Push(TKind::Record, indent);
      else if (w == "case") {
        bool variant = !m_stack.empty() && m_stack.back().kind == TKind::Record;
        Push(variant ? TKind::Variant : TKind::Case, indent);
      } else if (IsOneOf(w, {"class", "object", "interface", "dispinterface"}) && OpensTypeBody(t, i)) {
        Push(TKind::Class, indent);
      } else if (w == "end") {
        if (m_stack.empty()) {
          if (i + 1 < t.size() && t[i + 1] == ".") continue;
          return false;
        }
        if (m_stack.back().kind == TKind::Repeat) return false;
        // One "end" closes the variant part and its record together.
        if (m_stack.back().kind == TKind::Variant) m_stack.pop_back();
        if (m_stack.empty()) return false;
        m_stack.pop_back();
        m_scan.inAsm = false;
      } else if (w == "until") {
        if (m_stack.empty() || m_stack.back().kind != TKind::Repeat) return false;
        m_stack.pop_back();
      }
    }
    const std::string last = t.empty() ? std::string() : t.back();
    if (t.empty()) return true;  // comment lines leave a pending statement pending
    // Counting up lets nested headers on separate lines each add a level; a line with any other
    // last token settles the debt.
    if (IsOneOf(last, {"then", "do", "else"})) ++m_pending;
    else m_pending = 0;
    return true;
  }

  // The new block's own level replaces the pending ones; keeping both would indent its body twice.
  void Push(TKind kind, int indent) {
    m_stack.push_back({kind, indent});
    m_pending = 0;
  }

  int m_width;
  TScanner m_scan;
  std::vector<TBlock> m_stack;
  bool m_inSection = false;
  size_t m_sectionDepth = 0;
  int m_pending = 0;  // statements still owed to a "then", "do" or "else"
};

}  // namespace

bool IndentPascal(std::vector<std::string>& lines, const TIndentOptions& options) {
  TIndenter indenter(options.width);
  return indenter.Run(lines);
}

}  // namespace beauti
