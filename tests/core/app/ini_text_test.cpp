// The INI reader on buffers.
#include <gtest/gtest.h>

#include "app/ini_editor.h"

namespace vesk {
namespace {

TEST(IniText, ParsedTextReadsBackByteForByte) {
  // The inputs cover lone CR and LF, swapped breaks, missing final breaks and broken heads. The
  // length 13 is given because the literal alone would end at its zero byte.
  const std::string inputs[] = {
      "",
      "\r\n",
      "no line end",
      "[A]\r",
      "\n\n\r\r\n",
      "[A]\r\nk=1\n\rm=2\r\n\r\n",
      std::string("[N]\r\nk=a\0b\r\n", 13),
      "  [ spaced ]  trailing\r\n  key  =  value  \r\n",
      "[unclosed\r\nk=v\r\n[]\r\n=\r\n==\r\n",
  };
  for (const std::string& in : inputs) EXPECT_EQ(TIniText(in).Text(), in);
}

TEST(IniText, WhatCountsAsHeadAndEntry) {
  // The first entry stands above any head and belongs to no section, not even to the empty name.
  TIniText t("k=before\r\n  [ Sec ] rest\r\n  key  =  a value  \r\n;c=1\r\nno equals\r\n[unclosed\r\nx=1\r\n");
  EXPECT_FALSE(t.Find("", "k"));
  ASSERT_TRUE(t.Find("sec", "KEY"));
  EXPECT_EQ(*t.Find("sec", "KEY"), "a value");
  EXPECT_FALSE(t.Find("Sec", ";c"));
  EXPECT_FALSE(t.Find("Sec", "no equals"));
  // An unclosed head does not end the section before it, so x still belongs to Sec.
  EXPECT_EQ(t.Find("Sec", "x").value_or("-"), "1");  // "[unclosed" is no head
  TStrings names;
  t.SectionNames(names);
  EXPECT_EQ(names, (TStrings{"Sec"}));
  t.KeyNames("sec", names);
  EXPECT_EQ(names, (TStrings{"key", "x"}));
}

TEST(IniText, EditsReportWhetherTheTextChanged) {
  TIniText t("[A]\r\nk=1\r\n");
  EXPECT_FALSE(t.Set("A", "k", "1"));
  EXPECT_TRUE(t.Set("A", "k", "2"));
  // A refused name counts as no change, just like an equal value.
  EXPECT_FALSE(t.Set("A", "k=", "2"));
  EXPECT_FALSE(t.Erase("A", "none"));
  EXPECT_TRUE(t.Erase("A", "K"));
  EXPECT_FALSE(t.EraseSection("B"));
  EXPECT_TRUE(t.EraseSection("a"));
  EXPECT_EQ(t.Text(), "");
}

}  // namespace
}  // namespace vesk
