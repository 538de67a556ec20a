/*
 * Converts text, paths and colours between the engine's types and Qt's, and rewrites text for
 * tooltips, menus and titles so that its characters are not taken for markup.
 */
#include "app/widgets/qt_conversions.h"

#include <QFile>
#include <QStringDecoder>

namespace tamsor {

QString ToQString(std::string_view text) {
    const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call, so such a text is read as Latin-1 too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens in this conversion to QString, so hasError has to be asked after it.
    QString decoded = decoder(bytes);
    return decoder.hasError() ? QString::fromLatin1(bytes) : decoded;
}

QString PathToQString(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

std::filesystem::path ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QColor ToQColor(std::uint32_t stored) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

std::uint32_t ToStoredColor(const QColor& color) {
    return static_cast<std::uint32_t>(color.red() | color.green() << 8 | color.blue() << 16);
}

QString PlainToolTip(const QString& text) {
    // An empty text stays empty, because the markup alone would make Qt show an empty tooltip.
    return text.isEmpty() ? text : "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

QString PlainMenuText(QString text) {
    // Qt takes a single & as the mark of a mnemonic and moves what follows a tab into the shortcut
    // column.
    return text.replace('&', "&&").replace('\t', ' ');
}

QString ToWindowTitle(const QString& text) {
    constexpr char16_t kFirstPrintable = 0x20;
    constexpr char16_t kDelete = 0x7F;
    QString title;
    title.reserve(text.size());
    for (const QChar character : text) {
        if (character.unicode() < kFirstPrintable || character.unicode() == kDelete) {
            // Two digits are enough for these codes: a tab becomes \x09 and 0x7F becomes \x7F.
            title += "\\x" + QString::number(character.unicode(), 16).rightJustified(2, '0').toUpper();
        } else {
            title += character;
        }
    }
    // Qt takes "[*]" in a title for the place of the modified mark unless it is doubled.
    return title.replace("[*]", "[*][*]");
}

}  // namespace tamsor
