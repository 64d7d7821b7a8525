// The plain search scans long buffers many starts at a time. Every match
// must still be the leftmost one at or after the start, across block
// edges, in the tail the scan leaves to the byte loop, with letters in
// either case and with whole-word refusals next to real matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/find_in_files.h"
#include "search/text_matcher.h"

namespace vesk {
namespace {

// Every match the slow way: each start, byte by byte, ASCII folding.
std::vector<TMatch> Reference(const std::string& text, const std::string& pattern, uint32_t options) {
  std::vector<TMatch> out;
  const bool nocase = (options & soCaseSensitive) == 0;
  auto same = [nocase](char a, char b) {
    unsigned char x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
    return nocase ? FoldTable[x] == FoldTable[y] : x == y;
  };
  for (size_t i = 0; i + pattern.size() <= text.size();) {
    bool hit = true;
    for (size_t k = 0; k < pattern.size() && hit; ++k) hit = same(text[i + k], pattern[k]);
    if (hit && (options & soWholeWords)) {
      if (i > 0 && IsWordByte(static_cast<unsigned char>(text[i - 1]))) hit = false;
      size_t e = i + pattern.size();
      if (e < text.size() && IsWordByte(static_cast<unsigned char>(text[e]))) hit = false;
    }
    if (hit) {
      out.push_back({i, pattern.size()});
      i += pattern.size();
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<TMatch> Found(const std::string& text, const std::string& pattern, uint32_t options) {
  TTextMatcher m;
  EXPECT_TRUE(m.Compile(pattern, options));
  std::vector<TMatch> out;
  m.ForEach(text.data(), text.size(), [&](const TMatch& x) {
    out.push_back(x);
    return true;
  });
  return out;
}

TEST(PlainScan, EveryPlaceOfTheTextInLongBuffers) {
  struct Case {
    const char* pattern;
    uint32_t options;
    const char* placed;  // what is put into the filler
  } cases[] = {
      {"Needle", 0, "nEEDLE"},
      {"Needle", soCaseSensitive, "Needle"},
      {"Needle", soCaseSensitive, "needle"},  // never found
      {"Needle", soWholeWords, "xNeedle Needle"},
      {"n", 0, "N"},
      {"ab", soWholeWords, "ab_ab ab"},
      {"a-b", 0, "A-B"},
      {"\xC3\x84q", 0, "\xC3\x84Q"},  // bytes past ASCII compare exactly, the letter folds
      {"\xC3\x84q", 0, "\xC3\xA4q"},  // never found
  };
  const std::string filler = "e needl Needl eedle x_y\r\n\tlong line of text ";
  for (const Case& c : cases) {
    for (size_t at = 0; at < 70; ++at) {
      for (size_t total : {size_t{17}, size_t{40}, size_t{95}}) {
        std::string text;
        while (text.size() < total) text += filler;
        text.resize(total);
        if (at > text.size()) continue;
        text.insert(at, c.placed);
        SCOPED_TRACE(std::string(c.pattern) + " at " + std::to_string(at) + " in " + std::to_string(text.size()));
        EXPECT_EQ(Found(text, c.pattern, c.options), Reference(text, c.pattern, c.options));
      }
    }
  }
}

TEST(PlainScan, FindFromStartsInsideABlock) {
  const std::string text = "needle needle NEEDLE needles xneedle needle_ needle";
  TTextMatcher m;
  ASSERT_TRUE(m.Compile("needle", soWholeWords));
  const std::vector<TMatch> all = Reference(text, "needle", soWholeWords);
  ASSERT_EQ(all.size(), 4u);
  for (size_t from = 0; from <= text.size(); ++from) {
    TMatch got;
    TMatchStatus st = m.FindFrom(text.data(), text.size(), from, got);
    const TMatch* want = nullptr;
    for (const TMatch& x : all) {
      if (x.start >= from) {
        want = &x;
        break;
      }
    }
    SCOPED_TRACE(from);
    ASSERT_EQ(st == TMatchStatus::Found, want != nullptr);
    if (want) EXPECT_EQ(got, *want);
  }
}

}  // namespace
}  // namespace vesk
