#pragma once
// Lexer of the dialect: identifiers, numbers ($hex, %binary, reals),
// strings and #char codes, symbols, comments and the directives
// {$I file}, {$DEFINE}, {$UNDEF}, {$IFDEF}, {$IFNDEF}, {$ELSE}, {$ENDIF}.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "korvo_model.h"

namespace korvo {

enum class TK : uint8_t { Ident, Int, Real, Str, Sym, Eof };

struct TToken {
  TK kind = TK::Eof;
  std::string text;   // as written (symbols: the symbol)
  std::string upper;  // identifiers and symbols in upper case
  int64_t ival = 0;
  double fval = 0;
  TSourceFile* file = nullptr;
  int line = 1, col = 1;
  bool Is(const char* s) const { return (kind == TK::Sym || kind == TK::Ident) && upper == s; }
};

// Thrown for an error that stops the compilation of a module.
struct TSyntaxError {
  TSourceFile* file;
  int line, col;
  std::string text;
};

class TLexer {
 public:
  // Opens an include file named in a directive (relative to the including
  // file); returns nullptr when it cannot be found.
  using TIncludeOpener = std::function<TSourceFile*(TSourceFile* from, const std::string& name)>;

  TLexer(TSourceFile* file, std::set<std::string>* defines, TIncludeOpener opener);
  // Reads all tokens of the file and its includes.
  std::vector<TToken> Tokenize();
  // "|||" information lines found in comments, without the bars.
  const std::vector<std::string>& InfoLines() const { return m_info; }
  // Include files in the order they were opened.
  const std::vector<TSourceFile*>& Includes() const { return m_includes; }

 private:
  struct TPos {
    TSourceFile* file;
    size_t pos;
    int line, col;
  };
  void Lex(TSourceFile* file, int depth, std::vector<TToken>& out);
  void Directive(const std::string& body, TPos& p, int depth, std::vector<TToken>& out);
  void Comment(TPos& p, const std::string& body);
  bool Active() const;

  TSourceFile* m_file;
  std::set<std::string>* m_defines;
  TIncludeOpener m_opener;
  std::vector<std::pair<bool, bool>> m_cond;  // (active, seen else)
  std::vector<std::string> m_info;
  std::vector<TSourceFile*> m_includes;
};

void ComputeLineStarts(TSourceFile& f);

}  // namespace korvo
