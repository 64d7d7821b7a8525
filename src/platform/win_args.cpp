/*
 * Splits and builds Windows-style argument text. The splitter carries its open argument, quote
 * state and count of unresolved backslashes from one Feed or FeedVerbatim call to the next; Finish
 * closes the last argument and hands over the list.
 */
#include "platform/win_args.h"

namespace vesk {

void TWinArgSplitter::EndArg() {
  // m_inArg tells an empty quoted argument from mere blanks, so a "" b yields three arguments.
  if (m_inArg) m_args.push_back(std::move(m_cur));
  m_cur.clear();
  m_inArg = false;
}

void TWinArgSplitter::Feed(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // Only counted here, as their meaning depends on the next character, which may come with the
      // next piece.
      ++m_pendingBackslashes;
      m_inArg = true;
      continue;
    }
    if (c == '"') {
      m_cur.append(m_pendingBackslashes / 2, '\\');
      bool escaped = (m_pendingBackslashes % 2) == 1;
      m_pendingBackslashes = 0;
      m_inArg = true;
      if (escaped) {
        m_cur.push_back('"');
      } else if (m_inQuote && i + 1 < text.size() && text[i + 1] == '"') {
        m_cur.push_back('"');
        ++i;
      } else {
        m_inQuote = !m_inQuote;
      }
      continue;
    }
    m_cur.append(m_pendingBackslashes, '\\');
    m_pendingBackslashes = 0;
    if ((c == ' ' || c == '\t') && !m_inQuote) {
      EndArg();
    } else {
      m_cur.push_back(c);
      m_inArg = true;
    }
  }
}

void TWinArgSplitter::FeedVerbatim(std::string_view bytes) {
  // Pending backslashes become literal first, so a quote at the start of the inserted bytes cannot
  // pair with them.
  m_cur.append(m_pendingBackslashes, '\\');
  m_pendingBackslashes = 0;
  m_cur.append(bytes);
  m_inArg = true;
}

// An unclosed quote simply ends with the text.
std::vector<std::string> TWinArgSplitter::Finish() {
  m_cur.append(m_pendingBackslashes, '\\');
  m_pendingBackslashes = 0;
  EndArg();
  m_inQuote = false;
  return std::move(m_args);
}

std::vector<std::string> SplitWinArgs(std::string_view text) {
  TWinArgSplitter s;
  s.Feed(text);
  return s.Finish();
}

std::string QuoteWinArg(std::string_view arg) {
  // An empty argument must be quoted, or it would vanish when split.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Doubled, plus one to escape the quote: a\"b becomes "a\\\"b".
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  // Backslashes before the closing quote must not escape it.
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

std::string JoinWinArgs(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out.push_back(' ');
    out += QuoteWinArg(a);
  }
  return out;
}

}  // namespace vesk
