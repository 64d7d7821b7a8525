#pragma once
// Conversions between the core's plain values and Qt's: 8-bit text
// (Latin-1, byte for byte), Windows colours (0x00BBGGRR), fonts of an
// editor look, and key codes (Windows virtual keys <-> Qt keys).
#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "app/editor.h"
#include "app/key_mapping.h"

namespace vesk {

inline QString ToQ(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQ(const QString& s) { return s.toLatin1().toStdString(); }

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
