#pragma once
// What the tab pages of a slot show, for the tests of restored tabs.
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <string>

#include "ui/main_window.h"
#include "ui/synt_memo.h"

namespace vesk::test {

// `n` numbered lines "<prefix> <i>;" ending in CR LF.
inline std::string Numbered(int n, const std::string& prefix) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + " " + std::to_string(i) + ";\r\n";
  return s;
}

inline QStringList PageTexts(TVESKMainForm& form, int slot) {
  QStringList l;
  QTabWidget* tw = form.SlotTabs(slot);
  for (int i = 0; i < tw->count(); ++i) l << tw->tabBar()->tabText(i);
  return l;
}

// The editor a page shows: the page itself, or inside the page made for the
// tab before its text was read; nullptr while the tab has none.
inline TSyntMemo* MemoOfPage(TVESKMainForm& form, int slot, int i) {
  QWidget* page = form.SlotTabs(slot)->widget(i);
  if (auto* memo = dynamic_cast<TSyntMemo*>(page)) return memo;
  return page ? page->findChild<TSyntMemo*>() : nullptr;
}

}  // namespace vesk::test
