#pragma once
// Conversions between the core's plain values and Qt's: names, paths and
// messages, the text of files, Windows colours (0x00BBGGRR), fonts of an
// editor look, and key codes (Windows virtual keys <-> Qt keys).
#include <QColor>
#include <QFile>
#include <QFont>
#include <QString>
#include <string>

#include "app/editor.h"
#include "app/key_mapping.h"

namespace vesk {

// Names, paths and messages are the file system's bytes (UTF-8 on Linux).
// Every window converts them with this one pair and no other.
inline QString ToQ(const std::string& s) {
  return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}
inline std::string FromQ(const QString& s) {
  const QByteArray b = QFile::encodeName(s);
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The text of a file shown in a widget: valid UTF-8 as UTF-8, any other
// bytes as 8-bit text (Latin-1, byte for byte).
QString TextToQ(const std::string& bytes);
// Back to bytes: UTF-8, or 8-bit when `utf8` is false (characters beyond
// 8 bits then become '?').
std::string TextFromQ(const QString& s, bool utf8);

inline QColor ToQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline uint32_t FromQColor(const QColor& c) {
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// The font of an editor look; "Courier New" falls back to its metric twin.
QFont FontFromLook(const TEditorLook& look);
QFont FontFromSettings(const std::string& name, int size, int style);
// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int FontStyleBits(const QFont& f);

// Qt key (with Qt modifier bits) <-> virtual key shortcut.
int QtKeyFromShortCut(const TShortCut& sc);
TShortCut ShortCutFromQtKey(int qtKeyWithModifiers);
int VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtual(int vk);

std::string Trimmed(const std::string& s);

}  // namespace vesk
