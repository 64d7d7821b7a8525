/*
 * Turns a source file and its includes into one flat token list that ends with a single Eof token.
 * Lex walks the text and passes comments to Comment and brace directives to Directive, which calls
 * Lex again for an include, so included tokens land in the list where the directive stood. The
 * stack m_cond spans all nested files and decides through Active whether a token is kept. The set
 * of defines belongs to the caller and is changed in place. ComputeLineStarts must have run on the
 * main file before Tokenize, which takes the line of the Eof token from it.
 */
#include "korvo_lexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace korvo {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimStr(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

void ComputeLineStarts(TSourceFile& f) {
  f.lineStarts.clear();
  f.lineStarts.push_back(0);
  for (size_t i = 0; i < f.text.size(); ++i)
    if (f.text[i] == '\n') f.lineStarts.push_back(i + 1);
}

std::string TSourceFile::LineText(int line) const {
  // Lines count from 1; a number outside the file gives an empty string instead of an invalid
  // index.
  if (line < 1 || static_cast<size_t>(line) > lineStarts.size()) return {};
  size_t a = lineStarts[line - 1];
  size_t b = text.find('\n', a);
  if (b == std::string::npos) b = text.size();
  // Trimming also removes the carriage return of a CRLF line end.
  return TrimStr(text.substr(a, b - a));
}

TLexer::TLexer(TSourceFile* file, std::set<std::string>* defines, TIncludeOpener opener)
    : m_file(file), m_defines(defines), m_opener(std::move(opener)) {}

std::vector<TToken> TLexer::Tokenize() {
  std::vector<TToken> out;
  Lex(m_file, 0, out);
  // The stack is checked only after everything is read, so a conditional may open in an include
  // and close in the file that included it. The error is placed at the last token that was kept.
  if (!m_cond.empty()) {
    TToken eof = out.empty() ? TToken{} : out.back();
    throw TSyntaxError{m_file, eof.line, eof.col, " Error: {$ENDIF} missing"};
  }
  TToken eof;
  eof.kind = TK::Eof;
  eof.file = m_file;
  eof.line = static_cast<int>(m_file->lineStarts.size());
  eof.col = 1;
  out.push_back(eof);
  return out;
}

bool TLexer::Active() const {
  // Every level must be active, so a true {$IFDEF} inside a disabled one stays disabled. With no
  // open conditional the text is active.
  for (const auto& c : m_cond)
    if (!c.first) return false;
  return true;
}

void TLexer::Comment(TPos& p, const std::string& body) {
  // Information lines of a unit: "|||" at the start of a comment line.
  size_t start = 0;
  // The "<=" lets an empty body pass once; the loop ends because start moves one past the end of
  // each line, the last included.
  while (start <= body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    std::string ln = TrimStr(body.substr(start, end - start));
    // Lex calls this without asking Active, so information lines in a disabled section are
    // collected too.
    if (ln.rfind("|||", 0) == 0) m_info.push_back(ln.substr(3));
    start = end + 1;
  }
}

void TLexer::Directive(const std::string& raw, TPos& p, int depth, std::vector<TToken>& out) {
  std::string body = TrimStr(raw);
  size_t sp = 0;
  while (sp < body.size() && !std::isspace(static_cast<unsigned char>(body[sp]))) ++sp;
  std::string word = Upper(body.substr(0, sp));
  std::string arg = TrimStr(body.substr(sp));
  std::string argUp = Upper(arg);
  if (word == "IFDEF" || word == "IFNDEF") {
    // The lookup uses the upper-case name, so names put into the set by the caller must be in
    // upper case to be found.
    bool def = m_defines->count(argUp) > 0;
    // Conditionals are pushed even in disabled text; otherwise an inner {$ENDIF} would close the
    // outer conditional.
    m_cond.push_back({word == "IFDEF" ? def : !def, false});
    return;
  }
  if (word == "ELSE") {
    if (m_cond.empty() || m_cond.back().second)
      throw TSyntaxError{p.file, p.line, p.col, " Error: {$ELSE} without {$IFDEF}"};
    // Only this level flips. Under a disabled outer level the result may be true, but Active still
    // reports false. The second flag rejects another {$ELSE} at the same level.
    m_cond.back().first = !m_cond.back().first;
    m_cond.back().second = true;
    return;
  }
  if (word == "ENDIF") {
    if (m_cond.empty()) throw TSyntaxError{p.file, p.line, p.col, " Error: {$ENDIF} without {$IFDEF}"};
    m_cond.pop_back();
    return;
  }
  // From here on directives have effects beyond the stack, so a disabled section must not define
  // names or open files.
  if (!Active()) return;
  if (word == "DEFINE") { m_defines->insert(argUp); return; }
  if (word == "UNDEF") { m_defines->erase(argUp); return; }
  if (word == "I" || word == "INCLUDE") {
    if (arg.size() >= 2 && arg.front() == '\'' && arg.back() == '\'') arg = arg.substr(1, arg.size() - 2);
    // The main file has depth 0, so includes may reach depth 8 and a ninth level fails. This also
    // ends a file that includes itself.
    if (depth >= 8) throw TSyntaxError{p.file, p.line, p.col, " Error: Includes nested too deeply"};
    TSourceFile* inc = m_opener ? m_opener(p.file, arg) : nullptr;
    if (!inc) throw TSyntaxError{p.file, p.line, p.col, " Error: Include file " + arg + " not found"};
    // Added before its text is read, so an outer include precedes the ones nested in it. A file
    // included twice is listed twice.
    m_includes.push_back(inc);
    Lex(inc, depth + 1, out);
    return;
  }
  // Other switches ({$OPTIMISE}, {$W-} ...) do not concern the front end.
}

void TLexer::Lex(TSourceFile* file, int depth, std::vector<TToken>& out) {
  const std::string& s = file->text;
  TPos p{file, 0, 1, 1};
  // Moves forward while keeping line and column in step, which is why p.pos is not changed
  // directly elsewhere. Columns count bytes, and a tab counts as one.
  auto advance = [&](size_t n) {
    for (size_t k = 0; k < n && p.pos < s.size(); ++k) {
      if (s[p.pos] == '\n') { ++p.line; p.col = 1; }
      else ++p.col;
      ++p.pos;
    }
  };
  while (p.pos < s.size()) {
    char c = s[p.pos];
    if (std::isspace(static_cast<unsigned char>(c)) || c == 0x1A) { advance(1); continue; }
    TPos start = p;
    // comments and directives
    if (c == '{' || (c == '(' && p.pos + 1 < s.size() && s[p.pos + 1] == '*')) {
      bool brace = c == '{';
      size_t bodyStart = p.pos + (brace ? 1 : 2);
      // The comment ends at the first closing mark of its own kind, so comments of one kind do not
      // nest, while "*)" inside braces is plain text.
      size_t end = brace ? s.find('}', bodyStart) : s.find("*)", bodyStart);
      if (end == std::string::npos)
        throw TSyntaxError{file, start.line, start.col, " Error: Comment not closed"};
      std::string body = s.substr(bodyStart, end - bodyStart);
      // The offset end is absolute, so the current position is taken off. The directive gets start
      // instead, which makes its errors point at the opening brace.
      advance(end + (brace ? 1 : 2) - p.pos);
      if (brace && !body.empty() && body[0] == '$') Directive(body.substr(1), start, depth, out);
      else Comment(start, body);
      continue;
    }
    if (c == '/' && p.pos + 1 < s.size() && s[p.pos + 1] == '/') {
      size_t end = s.find('\n', p.pos);
      if (end == std::string::npos) end = s.size();
      Comment(start, s.substr(p.pos + 2, end - p.pos - 2));
      // Stops before the line feed, which the blank branch then consumes and counts.
      advance(end - p.pos);
      continue;
    }
    TToken t;
    t.file = file;
    t.line = start.line;
    t.col = start.col;
    if (IsIdentStart(c)) {
      size_t e = p.pos;
      while (e < s.size() && IsIdentChar(s[e])) ++e;
      t.kind = TK::Ident;
      t.text = s.substr(p.pos, e - p.pos);
      t.upper = Upper(t.text);
      advance(e - p.pos);
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' || (c == '%' && p.pos + 1 < s.size() && (s[p.pos + 1] == '0' || s[p.pos + 1] == '1'))) {
      size_t e = p.pos + 1;
      int base = c == '$' ? 16 : c == '%' ? 2 : 10;
      // Decimal digits begin at the token itself, the others after the prefix. A lone "$" leaves e
      // equal to digits and is rejected below.
      size_t digits = base == 10 ? p.pos : p.pos + 1;
      e = digits;
      while (e < s.size() && (base == 16 ? std::isxdigit(static_cast<unsigned char>(s[e])) : base == 2 ? (s[e] == '0' || s[e] == '1' || s[e] == '_') : std::isdigit(static_cast<unsigned char>(s[e])))) ++e;
      bool real = false;
      // A digit must follow the point, so "1..10" gives 1, ".." and 10 and not a real number.
      if (base == 10 && e + 1 < s.size() && s[e] == '.' && std::isdigit(static_cast<unsigned char>(s[e + 1]))) {
        real = true;
        ++e;
        while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
      }
      if (base == 10 && e < s.size() && (s[e] == 'e' || s[e] == 'E')) {
        size_t k = e + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        // The exponent is taken only when a digit follows it. In "2e" the letter stays behind and
        // the check below reports an invalid number.
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
          real = true;
          e = k;
          while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
        }
      }
      t.text = s.substr(p.pos, e - p.pos);
      if (e == digits) throw TSyntaxError{file, start.line, start.col, " Error: Number expected"};
      if (e < s.size() && IsIdentChar(s[e]))
        throw TSyntaxError{file, start.line, start.col, " Error: Invalid number " + t.text + s[e]};
      if (real) {
        t.kind = TK::Real;
        t.fval = std::strtod(t.text.c_str(), nullptr);
      } else {
        std::string d;
        // Underscores in binary numbers only group digits: %1010_0101 becomes 10100101 and gives
        // 165.
        for (size_t k = digits; k < e; ++k) if (s[k] != '_') d.push_back(s[k]);
        // strtoull sets errno on overflow but does not clear it on success, so an older value
        // would look like an overflow.
        errno = 0;
        unsigned long long v = std::strtoull(d.c_str(), nullptr, base);
        if (errno == ERANGE) throw TSyntaxError{file, start.line, start.col, " Error: Number too large " + t.text};
        t.kind = TK::Int;
        // The 64 bits are kept as they are, so $FFFFFFFFFFFFFFFF is stored as -1.
        t.ival = static_cast<int64_t>(v);
      }
      t.upper = t.text;
      advance(e - p.pos);
    } else if (c == '\'' || c == '#') {
      // strings: 'abc' and #13 pieces joined
      std::string val;
      size_t e = p.pos;
      // Pieces join only when they touch: 'ab'#13#10'cd' becomes one string of six characters,
      // while a blank between them starts a new token.
      while (e < s.size() && (s[e] == '\'' || s[e] == '#')) {
        if (s[e] == '\'') {
          ++e;
          for (;;) {
            if (e >= s.size() || s[e] == '\n')
              throw TSyntaxError{file, start.line, start.col, " Error: String not closed"};
            if (s[e] == '\'') {
              // A doubled quote stands for one quote and does not end the piece: 'it''s' gives
              // it's.
              if (e + 1 < s.size() && s[e + 1] == '\'') { val.push_back('\''); e += 2; continue; }
              ++e;
              break;
            }
            val.push_back(s[e++]);
          }
        } else {
          size_t k = e + 1;
          int base = 10;
          if (k < s.size() && s[k] == '$') { base = 16; ++k; }
          size_t ds = k;
          while (k < s.size() && (base == 16 ? std::isxdigit(static_cast<unsigned char>(s[k])) : std::isdigit(static_cast<unsigned char>(s[k])))) ++k;
          if (k == ds) throw TSyntaxError{file, start.line, start.col, " Error: Character code expected"};
          long code = std::strtol(s.substr(ds, k - ds).c_str(), nullptr, base);
          // strtol returns its largest value on overflow, so a very long code is caught here as
          // well. The code #$41 gives 65.
          if (code > 255) throw TSyntaxError{file, start.line, start.col, " Error: Character code out of range"};
          val.push_back(static_cast<char>(code));
          e = k;
        }
      }
      t.kind = TK::Str;
      // The text is the decoded value without quotes. Since Is accepts only identifiers and
      // symbols, a string 'BEGIN' cannot pass for a keyword.
      t.text = val;
      advance(e - p.pos);
    } else {
      static const char* two[] = {":=", "<=", ">=", "<>", "..", nullptr};
      std::string sym(1, c);
      // Pairs are tried before single characters, otherwise ":=" would fall apart into ":" and
      // "=".
      for (int k = 0; two[k]; ++k)
        if (s.compare(p.pos, 2, two[k]) == 0) { sym = two[k]; break; }
      static const std::string singles = "+-*/=<>()[].,;:^@";
      if (sym.size() == 1 && singles.find(c) == std::string::npos)
        throw TSyntaxError{file, start.line, start.col, std::string(" Error: Illegal character \"") + c + "\""};
      t.kind = TK::Sym;
      t.text = t.upper = sym;
      advance(sym.size());
    }
    // Disabled text is still split into tokens and only dropped here, so an unclosed string in it
    // raises an error too.
    if (Active()) out.push_back(std::move(t));
  }
}

}  // namespace korvo
