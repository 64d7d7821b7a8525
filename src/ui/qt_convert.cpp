/*
 * Converts file text, fonts and key codes between the core's form and Qt's. Both font functions
 * end in FontFromSettings, and the shortcut functions add or strip modifier bits around the plain
 * key conversions. Those use three ranges and one table that is read in both directions, with 0
 * meaning no counterpart.
 */
#include "ui/qt_convert.h"

#include <QFontDatabase>

#include "platform/text_encoding.h"

namespace vesk {

QString TextToQ(const std::string& bytes) {
  const auto n = static_cast<qsizetype>(bytes.size());
  // One invalid sequence makes the whole text Latin-1: the bytes 41 E9 become "Aé". The choice is
  // not reported, so a caller that writes the text back must find out itself what to pass to
  // TextFromQ.
  return IsValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), n) : QString::fromLatin1(bytes.data(), n);
}

std::string TextFromQ(const QString& s, bool utf8) {
  const QByteArray b = utf8 ? s.toUtf8() : s.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QFont FontFromSettings(const std::string& name, int size, int style) {
  QString family = ToQ(name);
  // Asking the font database costs as much as loading a font; every editor
  // and style asks, so the answer is kept.
  static const bool hasCourier = QFontDatabase::hasFamily("Courier New");
  if (family.compare("Courier New", Qt::CaseInsensitive) == 0 && !hasCourier) family = "Liberation Mono";
  QFont f(family);
  f.setStyleHint(QFont::Monospace);
  // Qt rejects point sizes of zero or less, so these become 10. The style bits add up: 5 is bold
  // and underlined.
  f.setPointSize(size > 0 ? size : 10);
  f.setBold(style & 1);
  f.setItalic(style & 2);
  f.setUnderline(style & 4);
  f.setStrikeOut(style & 8);
  return f;
}

QFont FontFromLook(const TEditorLook& look) { return FontFromSettings(look.fontName, look.fontSize, look.fontStyle); }

int FontStyleBits(const QFont& f) {
  return (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
}

namespace {
struct TKeyPair {
  int qt, vk;
};
// The first match wins in both directions. Return must stay before Enter, so that vk::Return leads
// back to Key_Return.
const TKeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::Back}, {Qt::Key_Tab, vk::Tab},        {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},   {Qt::Key_Shift, vk::Shift},    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},       {Qt::Key_Escape, vk::Escape},  {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},   {Qt::Key_PageDown, vk::Next},  {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},      {Qt::Key_Left, vk::Left},      {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},    {Qt::Key_Down, vk::Down},      {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
};
}  // namespace

int VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  // Relies on both sides numbering the function keys in sequence: F5 is vk::F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return vk::F1 + (key - Qt::Key_F1);
  for (const TKeyPair& p : kKeys)
    if (p.qt == key) return p.vk;
  return 0;
}

int QtKeyFromVirtual(int v) {
  if (v >= 'A' && v <= 'Z') return Qt::Key_A + (v - 'A');
  if (v >= '0' && v <= '9') return Qt::Key_0 + (v - '0');
  if (v >= vk::F1 && v <= vk::F12) return Qt::Key_F1 + (v - vk::F1);
  for (const TKeyPair& p : kKeys)
    if (p.vk == v) return p.qt;
  return 0;
}

int QtKeyFromShortCut(const TShortCut& sc) {
  int key = QtKeyFromVirtual(sc.key);
  // Modifiers without a known key make no shortcut, so the result is 0 and not bare modifier bits.
  if (!key) return 0;
  if (sc.shift & ssShift) key |= Qt::SHIFT;
  if (sc.shift & ssCtrl) key |= Qt::CTRL;
  if (sc.shift & ssAlt) key |= Qt::ALT;
  return key;
}

TShortCut ShortCutFromQtKey(int k) {
  TShortCut sc;
  // Key and modifiers share one int. The modifier bits must go before the lookup, or Ctrl+F5 would
  // match nothing.
  sc.key = VirtualKeyFromQt(k & ~int(Qt::KeyboardModifierMask));
  if (!sc.key) return {};
  if (k & Qt::SHIFT) sc.shift |= ssShift;
  if (k & Qt::CTRL) sc.shift |= ssCtrl;
  if (k & Qt::ALT) sc.shift |= ssAlt;
  return sc;
}

// Strips spaces and tabs only; line breaks stay. For " a b" plus a tab, b is 1 and e is 3, giving
// the three characters "a b".
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace vesk
