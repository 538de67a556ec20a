// Conversions between the engine's values and Qt's.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tamsor {

// Engine texts may hold captured bytes: what is not UTF-8 is read as Latin-1, so no byte is lost.
QString ToQString(std::string_view text);

QString PathToQString(const std::filesystem::path& path);
std::filesystem::path ToPath(const QString& path);

// Settings store colours as 0x00BBGGRR.
QColor ToQColor(std::uint32_t stored);
std::uint32_t ToStoredColor(const QColor& color);

// Captured text made safe for the places where Qt looks for markup or mnemonics.
QString PlainToolTip(const QString& text);
QString PlainMenuText(QString text);
// For a window's title, which the window system ends at a NUL: control characters become "\xNN", and
// a "[*]" stays text.
QString ToWindowTitle(const QString& text);

}  // namespace tamsor
