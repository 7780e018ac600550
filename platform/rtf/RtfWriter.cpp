/*
 * Serialises the model to RTF bytes. WriteRtf writes the body first, and while it does, its
 * lambdas collect each distinct font (face plus character set) and each distinct colour. The
 * header, font table and colour table are then placed in front of the body, because their indexes
 * are only known once every run has been visited. AppendEscaped turns text into RTF escapes, and
 * AppendFontName writes font names in the font's code page where it can.
 */
#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/TextCodec.h"

#include <algorithm>
#include <utility>

namespace vx {

namespace {

void AppendEscaped(QByteArray& out, const QString& text)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // RTF's three special characters get a backslash. Tabs and the line separator U+2028
        // become control words, each ending in a space that closes the word.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\x2028') {
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c >= 0x80) {
            out += "\\u" + QByteArray::number(int(int16_t(c))) + '?';
        }
    }
}

void AppendFontName(QByteArray& out, const QString& name, int charset)
{
    QByteArray encoded;
    bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii && CharsetCodePage(charset) != 0 && EncodeCodePage(name, CharsetCodePage(charset), encoded)) {
        static const char kHex[] = "0123456789abcdef";
        for (char b : encoded) {
            const uchar u = uchar(b);
            // Bytes from 0x80 up, and characters that would end or break a font-table entry, are
            // written as \'hh hex escapes.
            if (u < 0x80 && u != '\\' && u != '{' && u != '}' && u != ';') {
                out += char(u);
            } else {
                out += "\\'";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            }
        }
        return;
    }
    QString clean = name;
    // A semicolon ends a font-table entry, so it is removed from the name.
    clean.remove(QLatin1Char(';'));
    AppendEscaped(out, clean);
}

} // namespace

QByteArray WriteRtf(const RtfDocument& doc)
{
    std::vector<std::pair<QString, int>> fonts;
    std::vector<COLORREF> colors;
    // Fonts are keyed by face and character set together, so one face used with two sets gets two
    // entries. The returned position is the N of \fN.
    auto fontIndex = [&](const RtfCharFormat& f) {
        const std::pair<QString, int> key(f.face, f.charset);
        auto it = std::find(fonts.begin(), fonts.end(), key);
        if (it != fonts.end())
            return int(it - fonts.begin());
        fonts.push_back(key);
        return int(fonts.size()) - 1;
    };
    auto colorIndex = [&](const RtfCharFormat& f) {
        // Index 0 is the empty first colour-table entry, which stands for automatic colour, so
        // real colours start at 1.
        if (f.autoColor)
            return 0;
        auto it = std::find(colors.begin(), colors.end(), f.color);
        if (it != colors.end())
            return int(it - colors.begin()) + 1;
        colors.push_back(f.color);
        return int(colors.size());
    };
    auto formatWords = [&](const RtfCharFormat& f) {
        // \plain resets all character formatting, so each run states its full format. \fs counts
        // half-points, which is twips / 10: 240 twips give \fs24, and anything under 10 twips
        // still gives \fs1.
        QByteArray w = "\\plain\\f" + QByteArray::number(fontIndex(f)) + "\\fs" +
            QByteArray::number(std::max(1, f.sizeTwips / 10));
        if (f.bold)
            w += "\\b";
        if (f.italic)
            w += "\\i";
        if (f.underline)
            w += "\\ul";
        if (const int c = colorIndex(f))
            w += "\\cf" + QByteArray::number(c);
        if (f.spacingTwips != 0)
            w += "\\expndtw" + QByteArray::number(f.spacingTwips);
        // The trailing space ends the last control word, so the run text is not read as part of
        // it.
        return w + ' ';
    };

    QByteArray body;
    for (const RtfParagraph& p : doc.paragraphs) {
        body += "\\pard";
        switch (p.format.align) {
        case RtfAlign::Center:
            body += "\\qc";
            break;
        case RtfAlign::Right:
            body += "\\qr";
            break;
        case RtfAlign::Justify:
            body += "\\qj";
            break;
        default:
            break;
        }
        const int v = p.format.lineSpacing;
        // With \slmult1, \sl is a multiple of single spacing (240 is one line), so one and a half
        // lines is 360 and double is 480. With \slmult0, a positive \sl is a minimum and a
        // negative one an exact height in twips; for example, exactly 300 twips gives
        // \sl-300\slmult0.
        switch (p.format.lineSpacingRule) {
        case kRtfSpacingOneAndHalf:
            body += "\\sl360\\slmult1";
            break;
        case kRtfSpacingDouble:
            body += "\\sl480\\slmult1";
            break;
        case kRtfSpacingAtLeast:
            body += "\\sl" + QByteArray::number(std::max(1, v)) + "\\slmult0";
            break;
        case kRtfSpacingExactly:
            body += "\\sl-" + QByteArray::number(std::max(1, v)) + "\\slmult0";
            break;
        case kRtfSpacingMultiple:
            if (v > 0)
                body += "\\sl" + QByteArray::number(v * 12) + "\\slmult1";
            break;
        default:
            break;
        }
        for (const RtfRun& r : p.runs) {
            body += formatWords(r.format);
            AppendEscaped(body, r.text);
        }
        // An empty paragraph still writes its mark format, so its font and size return when the
        // document is read.
        if (p.runs.empty())
            body += formatWords(p.markFormat);
        // RTF readers ignore raw CR and LF, so the line break only makes the output readable.
        body += "\\par\r\n";
    }

    // The tables are written only now, after the body has filled fonts and colors.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out +=
            "{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset" + QByteArray::number(fonts[i].second) + ' ';
        AppendFontName(out, fonts[i].first, fonts[i].second);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (COLORREF c : colors)
        out += "\\red" + QByteArray::number(ColorrefR(c)) + "\\green" + QByteArray::number(ColorrefG(c)) + "\\blue" +
            QByteArray::number(ColorrefB(c)) + ';';
    out += "}\r\n\\viewkind4\\uc1";
    out += body;
    out += "}\r\n";
    return out;
}

} // namespace vx
