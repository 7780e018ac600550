/*
 * Reads and writes the project XML: an LED root with the screen size, then Programs, each Program
 * holding a Musics element and Area elements, and each area one content element with File items or
 * property children. The Visit templates describe each element's attributes once; given an
 * AttributeWriter they save a const record, given an AttributeReader they fill a mutable one,
 * range-checking as they go. Saving builds a pugixml tree, embeds text and table contents from
 * UserData as Base64, and writes it by hand with CR LF lines. Loading parses into a staging tree
 * through ProjectReader, which keeps item Guids unique and queues content files. PlaceContents
 * writes those through temporary files, and only then do the programs join the target tree.
 */
#include "program/ProgramFile.h"

#include "platform/sys/Base64.h"
#include "platform/sys/FileUtil.h"
#include "platform/xml/BoundedXml.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace vx {

namespace {

// ---------------------------------------------------------------------------------------------
// Text: what XML 1.0 cannot hold never reaches a file, and never comes out of one.

bool IsXmlCharAllowed(char32_t c, bool keepLineBreaks)
{
    // A tab passes in both directions; CR and LF pass only when the caller keeps line breaks.
    if (c == u'\t')
        return true;
    // Item texts keep line breaks; music paths and file names are read and written with
    // keepLineBreaks false, so any CR or LF in them is dropped.
    if (c == u'\n' || c == u'\r')
        return keepLineBreaks;
    // The remaining C0 controls and the noncharacters U+FFFE and U+FFFF are not XML 1.0
    // characters. Lone surrogates never get here: ForEachCodePoint has already turned them into
    // U+FFFD.
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
        return false;
    return true;
}

// Code points of UTF-16 text; a lone surrogate becomes U+FFFD.
template <class F>
void ForEachCodePoint(std::u16string_view s, F&& f)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // Skips the low half that has just been consumed.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate at the end or before a non-low unit, or a stray low surrogate.
            c = 0xFFFD;
        }
        f(c);
    }
}

std::string ToXmlUtf8(std::u16string_view s, bool keepLineBreaks)
{
    std::string out;
    // A lower bound only: every UTF-16 unit that passes the filter yields at least one UTF-8 byte.
    out.reserve(s.size());
    ForEachCodePoint(s, [&](char32_t c) {
        if (!IsXmlCharAllowed(c, keepLineBreaks))
            return;
        // Standard UTF-8 by range; for example U+00E9 becomes 0xC0 | 3 = C3, then 0x80 | 0x29 =
        // A9.
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            // Four bytes for supplementary code points: U+1F600 becomes F0 9F 98 80.
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    });
    return out;
}

std::u16string FromXmlUtf8(const char* text, bool keepLineBreaks)
{
    // Read has already checked that the whole file is UTF-8, so this decode sees valid input.
    const QString q = QString::fromUtf8(text);
    std::u16string out;
    out.reserve(std::size_t(q.size()));
    // Re-walks the decoded UTF-16 so that reading drops exactly what writing would have dropped.
    ForEachCodePoint(std::u16string_view(reinterpret_cast<const char16_t*>(q.utf16()), std::size_t(q.size())),
                     [&](char32_t c) {
                         if (!IsXmlCharAllowed(c, keepLineBreaks))
                             return;
                         // Splits a supplementary code point back into a surrogate pair, the
                         // inverse of the joining in ForEachCodePoint.
                         if (c >= 0x10000) {
                             out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
                             out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
                         } else {
                             out.push_back(char16_t(c));
                         }
                     });
    return out;
}

QString ToQ(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// ---------------------------------------------------------------------------------------------
// Field visitors: one description of each element's attributes, in the order they are
// written, serves both the writer and the reader.

// What the reader accepts for a number: values outside [lo, hi] become `fallback`, or the
// nearer bound when `clamp` is set.
struct Range {
    // The defaults accept every int32 value, so kAny never changes what is read.
    int32_t lo = INT32_MIN;
    int32_t hi = INT32_MAX;
    int32_t fallback = 0;
    bool clamp = false;
};
constexpr Range kAny{};
// Out-of-range values are either replaced or clamped: an effect of 62 reads as 0, while a
// coordinate of 70000 reads as 65536 and a negative duration as 0.
constexpr Range kEffect{0, 61, 0, false};
constexpr Range kWordStyle{0, 6, 0, false};
constexpr Range kColorStyle{0, 33, 0, false};
constexpr Range kRotate{0, 3, 0, false};
// A font size above 1000 or below 0 reads as 12; 0 itself is in range and is kept.
constexpr Range kFontSize{0, 1000, 12, false};
constexpr Range kDuration{0, INT32_MAX, 0, true};
constexpr Range kCoordinate{-65536, 65536, 0, true};

class AttributeWriter {
public:
    explicit AttributeWriter(pugi::xml_node node) : m_node(node) {}
    // The range is ignored on writing: values go out as decimal text as they stand, and only the
    // reader applies the range.
    void Int(const char* name, int32_t value, Range = kAny)
    {
        m_node.append_attribute(name) = std::to_string(value).c_str();
    }
    // A colour is written as the signed decimal of its int32_t conversion; the reader converts the
    // parsed int32_t back the same way.
    void Col(const char* name, Colour value) { Int(name, int32_t(value)); }
    void Step(const char* name, float value)
    {
        // The step is stored as its integer part: 0.5 is written as 0.
        const float clamped = std::clamp(value, -2147483648.0f, 2147483520.0f);
        Int(name, int32_t(clamped));
    }
    template <std::size_t N>
    void Text(const char* name, const FixedText<N>& text)
    {
        // Line breaks are kept here; AppendEscaped later writes them as character references so
        // that parsing returns them unchanged.
        m_node.append_attribute(name) = ToXmlUtf8(text.str(), true).c_str();
    }

private:
    pugi::xml_node m_node;
};

class AttributeReader {
public:
    explicit AttributeReader(pugi::xml_node node) : m_node(node) {}
    // A missing attribute reads as an empty value, which parses as 0 and then faces the range; a
    // missing FileType on a single-line item therefore reads as 5.
    void Int(const char* name, int32_t& value, Range range = kAny)
    {
        const int32_t v = ParseIntAttribute(m_node.attribute(name).value());
        if (v < range.lo || v > range.hi)
            value = range.clamp ? std::clamp(v, range.lo, range.hi) : range.fallback;
        else
            value = v;
    }
    // Colours take no range: a missing one reads as Colour(0).
    void Col(const char* name, Colour& value) { value = Colour(ParseIntAttribute(m_node.attribute(name).value())); }
    // Only 0 to 9 are accepted, anything else reads as 1; since the writer stores the integer
    // part, a step of 12.7 is written as 12 and read back as 1.
    void Step(const char* name, float& value)
    {
        int32_t v = 0;
        Int(name, v, Range{0, 9, 1, false});
        value = float(v);
    }
    template <std::size_t N>
    void Text(const char* name, FixedText<N>& text)
    {
        // A missing attribute gives empty text.
        text = FromXmlUtf8(m_node.attribute(name).value(), true);
    }

private:
    pugi::xml_node m_node;
};

// The attribute order in each Visit function is the order written to the file; the reader looks
// attributes up by name, so it does not depend on that order.
template <class V, class P>
void VisitProgram(V& v, P& p)
{
    v.Text("Name", p.Name);
    v.Col("BackColor", p.BackColor);
    v.Text("BackPicture", p.BackPicture);
    // StopType is 0 or 1; any other value reads as 0.
    v.Int("StopType", p.StopType, Range{0, 1, 0, false});
    v.Int("PlayTime", p.PlayTime, kDuration);
    v.Int("RealTime", p.RealTime, kDuration);
}

template <class V, class A>
void VisitArea(V& v, A& a)
{
    // A negative ID reads as 0, and ReadProgram then numbers it after the largest ID in its
    // program.
    v.Int("ID", a.ID, Range{0, INT32_MAX, 0, false});
    v.Text("Name", a.Name);
    // Type takes no range: an unknown value reads as given, and ContentElementName then leaves the
    // area without content.
    v.Int("Type", a.Type);
    v.Int("Left", a.Left, kCoordinate);
    v.Int("Top", a.Top, kCoordinate);
    v.Int("Right", a.Right, kCoordinate);
    v.Int("Bottom", a.Bottom, kCoordinate);
    v.Int("ZOrder", a.ZOrder);
    v.Int("BorderWidth", a.BorderWidth, Range{0, kMaxBorderStyle, 0, false});
    v.Col("BorderColor", a.BorderColor);
    v.Col("BackColor", a.BackColor);
    v.Col("BackColor2", a.BackColor2);
    v.Int("IsTransparent", a.IsTransparent);
    // These two clamp rather than reset: a water border of 2000 reads as 1000, an alpha of 150 as
    // 100.
    v.Int("WaterBorderWidth", a.WaterBorderWidth, Range{0, 1000, 0, true});
    v.Int("PlayTime", a.PlayTime, kDuration);
    v.Int("AlphaValue", a.AlphaValue, Range{0, 100, 0, true});
    v.Int("BackMode", a.BackMode, Range{0, kMaxBackMode, 0, false});
    v.Int("BackPosition", a.BackPosition);
    v.Int("ParticleValue", a.ParticleValue, Range{0, kMaxParticleValue, 0, false});
    v.Int("ParticlePicIndex", a.ParticlePicIndex, Range{0, kMaxParticlePicIndex, 0, false});
    v.Col("ParticleColor", a.ParticleColor);
}

// The six colours of the multi-colour style, shared by every item kind that has text effects.
template <class V, class I>
void VisitColours(V& v, I& it)
{
    v.Col("Color1", it.Color1);
    v.Col("Color2", it.Color2);
    v.Col("Color3", it.Color3);
    v.Col("Color4", it.Color4);
    v.Col("Color5", it.Color5);
    v.Col("Color6", it.Color6);
}

// The text effect with its colour, then the multi-colour style with its six colours.
template <class V, class I>
void VisitTextEffects(V& v, I& it)
{
    v.Int("WordStyle", it.WordStyle, kWordStyle);
    v.Col("StyleColor", it.StyleColor);
    v.Int("ColorStyle", it.ColorStyle, kColorStyle);
    VisitColours(v, it);
}

template <class V, class I>
void VisitTransitions(V& v, I& it)
{
    // Styles outside 0 to 61 read as 0; the three times below only lose negative values, which
    // clamp to 0.
    v.Int("InStyle", it.InStyle, kEffect);
    v.Int("DelayStyle", it.DelayStyle, kEffect);
    v.Int("OutStyle", it.OutStyle, kEffect);
    v.Int("InTime", it.InTime, kDuration);
    v.Int("DelayTime", it.DelayTime, kDuration);
    v.Int("OutTime", it.OutTime, kDuration);
}

template <class V, class I>
void VisitFont(V& v, I& it)
{
    v.Text("FontName", it.FontName);
    v.Int("FontSize", it.FontSize, kFontSize);
    v.Int("Bold", it.Bold);
    v.Int("UnderLine", it.UnderLine);
    v.Int("Italic", it.Italic);
    v.Col("FontColor", it.FontColor);
}

// FileName here is the text of the item's content file name attribute; the content itself travels
// as the element's Base64 text.
template <class V, class I>
void VisitSingleLine(V& v, I& it)
{
    v.Text("FileName", it.FileName);
    // The range 5 to 5 pins FileType: whatever the file holds, a single-line item reads as 5, just
    // as multi-text and table items read as 6.
    v.Int("FileType", it.FileType, Range{5, 5, 5, false});
    v.Text("Guid", it.Guid);
    VisitFont(v, it);
    VisitTextEffects(v, it);
    // StepPixel goes through Step, so it is stored as its integer part and read back only in 0 to
    // 9.
    v.Step("StepPixel", it.StepPixel);
    v.Int("StopType", it.StopType);
    v.Int("PlayCount", it.PlayCount, kDuration);
    v.Int("IsContinue", it.IsContinue);
    v.Int("LeftMoveTime", it.LeftMoveTime, kDuration);
    VisitTransitions(v, it);
    // IsLeftMove takes 0, 1 or 2; anything else reads as 0.
    v.Int("IsLeftMove", it.IsLeftMove, Range{0, 2, 0, false});
    v.Int("Playtime", it.Playtime, kDuration);
    v.Int("PageCount", it.PageCount, kDuration);
    v.Int("RotateValue", it.RotateValue, kRotate);
}

template <class V, class I>
void VisitMultiText(V& v, I& it)
{
    v.Text("FileName", it.FileName);
    v.Int("FileType", it.FileType, Range{6, 6, 6, false});
    v.Text("Guid", it.Guid);
    VisitTextEffects(v, it);
    VisitTransitions(v, it);
    v.Int("IsVertical", it.IsVertical);
    v.Int("Playtime", it.Playtime, kDuration);
    v.Int("PageCount", it.PageCount, kDuration);
    v.Int("RotateValue", it.RotateValue, kRotate);
}

// A file item's path is not an attribute: it is written as the element's text, and ReadFileItems
// reads it from there.
template <class V, class I>
void VisitFileItem(V& v, I& it)
{
    // FileType ranges over -1 to 7, and out-of-range values read as -1.
    v.Int("FileType", it.FileType, Range{-1, 7, -1, false});
    v.Text("Guid", it.Guid);
    VisitFont(v, it);
    VisitTextEffects(v, it);
    v.Int("AlignStyle", it.AlignStyle);
    v.Int("IsVertical", it.IsVertical);
    v.Int("PicShowMode", it.PicShowMode);
    VisitTransitions(v, it);
    v.Int("VedioStartTime", it.VedioStartTime, kDuration);
    v.Int("Playtime", it.Playtime, kDuration);
    v.Int("PageCount", it.PageCount, kDuration);
}

template <class V, class I>
void VisitGridItem(V& v, I& it)
{
    v.Text("FileName", it.FileName);
    v.Int("FileType", it.FileType, Range{6, 6, 6, false});
    v.Text("Guid", it.Guid);
    v.Int("IsFixedColumns", it.IsFixedColumns);
    v.Int("IsShowCaption", it.IsShowCaption);
    v.Col("LineColor", it.LineColor);
    // A line width outside 0 to 100 reads as 1, not 0.
    v.Int("LineWidth", it.LineWidth, Range{0, 100, 1, false});
    VisitTransitions(v, it);
    v.Int("Playtime", it.Playtime, kDuration);
    v.Int("PageCount", it.PageCount, kDuration);
}

// Only ShowType and the three font sizes are range-checked; every other clock field is read as the
// file gives it.
template <class V, class C>
void VisitClock(V& v, C& c)
{
    v.Int("ShowType", c.ShowType, Range{0, 2, 0, false});
    v.Text("ShowStr", c.ShowStr);
    v.Text("ShowStrFont_FontName", c.ShowStrFont_FontName);
    v.Int("ShowStrFont_FontSize", c.ShowStrFont_FontSize, kFontSize);
    v.Int("ShowStrFont_FontBold", c.ShowStrFont_FontBold);
    v.Int("ShowStrFont_FontItalic", c.ShowStrFont_FontItalic);
    v.Int("ShowStrFont_FontUnderLine", c.ShowStrFont_FontUnderLine);
    v.Col("ShowStrFont_FontColor", c.ShowStrFont_FontColor);
    v.Int("TimeLagType", c.TimeLagType);
    v.Int("HourNum", c.HourNum);
    v.Int("MiniteNum", c.MiniteNum);
    v.Int("SecondNum", c.SecondNum);
    v.Int("ClockType", c.ClockType);
    v.Col("HourMarkColor", c.HourMarkColor);
    v.Int("HourMarkType", c.HourMarkType);
    v.Int("HourMarkWidth", c.HourMarkWidth);
    v.Col("MiniteMarkColor", c.MiniteMarkColor);
    v.Int("MiniteMarkType", c.MiniteMarkType);
    v.Int("MiniteMarkWidth", c.MiniteMarkWidth);
    v.Col("HourPointerColor", c.HourPointerColor);
    v.Col("MinitePointerColor", c.MinitePointerColor);
    v.Col("SecondPointerColor", c.SecondPointerColor);
    v.Int("IsShowDate", c.IsShowDate);
    v.Text("DateFont_FontName", c.DateFont_FontName);
    v.Int("DateFont_FontSize", c.DateFont_FontSize, kFontSize);
    v.Int("DateFont_FontBold", c.DateFont_FontBold);
    v.Int("DateFont_FontItalic", c.DateFont_FontItalic);
    v.Int("DateFont_FontUnderLine", c.DateFont_FontUnderLine);
    v.Col("DateFont_FontColor", c.DateFont_FontColor);
    v.Int("IsShowCalendar", c.IsShowCalendar);
    v.Int("IsShowWeek2", c.IsShowWeek2);
    v.Int("ShowFormat", c.ShowFormat);
    v.Int("IsShowYear", c.IsShowYear);
    v.Int("IsShowWeek", c.IsShowWeek);
    v.Int("IsShowMonth", c.IsShowMonth);
    v.Int("IsShowDay", c.IsShowDay);
    v.Int("IsShowHour", c.IsShowHour);
    v.Int("IsShowMinite", c.IsShowMinite);
    v.Int("IsShowSecond", c.IsShowSecond);
    v.Int("IsHalfDay", c.IsHalfDay);
    v.Int("IsShowCalendarYear", c.IsShowCalendarYear);
    v.Int("IsShowCalendarMonthAndDay", c.IsShowCalendarMonthAndDay);
    v.Int("HourType", c.HourType);
    v.Int("YearType", c.YearType);
    v.Int("IsMutleLineShow", c.IsMutleLineShow);
    v.Text("DateTimeFont_FontName", c.DateTimeFont_FontName);
    v.Int("DateTimeFont_FontSize", c.DateTimeFont_FontSize, kFontSize);
    v.Int("DateTimeFont_FontBold", c.DateTimeFont_FontBold);
    v.Int("DateTimeFont_FontItalic", c.DateTimeFont_FontItalic);
    v.Int("DateTimeFont_FontUnderLine", c.DateTimeFont_FontUnderLine);
    v.Col("DateTimeFont_FontColor", c.DateTimeFont_FontColor);
    v.Int("SwfClockIndex", c.SwfClockIndex);
}

template <class V, class M>
void VisitMirror(V& v, M& m)
{
    // MirrorType takes 0, 1 or 2; the rectangle below is clamped to plus or minus 65536 and later
    // made non-inverted by ReadArea.
    v.Int("MirrorType", m.MirrorType, Range{0, 2, 0, false});
    v.Int("MirrorAreaNo", m.MirrorAreaNo);
    v.Text("WindowText", m.WindowText);
    // The window handle is kept as a plain int32 attribute.
    v.Int("hWnd", m.hWnd);
    v.Int("Left", m.Left, kCoordinate);
    v.Int("Top", m.Top, kCoordinate);
    v.Int("Right", m.Right, kCoordinate);
    v.Int("Bottom", m.Bottom, kCoordinate);
}

template <class V, class T>
void VisitTime(V& v, T& t)
{
    v.Int("TimeType", t.TimeType);
    v.Int("ShowType", t.ShowType);
    v.Int("nYear", t.nYear);
    v.Int("nMonth", t.nMonth);
    v.Int("nDay", t.nDay);
    v.Int("nHour", t.nHour);
    v.Int("nMinute", t.nMinute);
    v.Int("nSecond", t.nSecond);
    v.Int("IsShowDay", t.IsShowDay);
    v.Int("IsShowHour", t.IsShowHour);
    v.Int("IsShowMinute", t.IsShowMinute);
    v.Int("IsShowSecond", t.IsShowSecond);
    v.Int("IsMutleLineShow", t.IsMutleLineShow);
    v.Text("ShowStr", t.ShowStr);
    v.Col("TimeStrColor", t.TimeStrColor);
    v.Text("ShowStrFont_FontName", t.ShowStrFont_FontName);
    v.Int("ShowStrFont_FontSize", t.ShowStrFont_FontSize, kFontSize);
    v.Col("ShowStrFont_FontColor", t.ShowStrFont_FontColor);
    v.Int("ShowStrFont_FontBold", t.ShowStrFont_FontBold);
    v.Int("ShowStrFont_FontItalic", t.ShowStrFont_FontItalic);
    v.Int("ShowStrFont_FontUnderLine", t.ShowStrFont_FontUnderLine);
}

// The content element for each area type; for any other type it gives nullptr, and such an area is
// written and read with its attributes only.
const char* ContentElementName(int type)
{
    switch (type) {
    case AREA_SINGLE_LINE_TEXT:
        return "SingleLineTextArea";
    case AREA_MULTI_TEXT:
        return "MultiTextArea";
    case AREA_FILE:
        return "FileArea";
    case AREA_CLOCK:
        return "ClockArea";
    case AREA_MIRROR:
        return "MirrorArea";
    case AREA_GRID:
        return "GridArea";
    case AREA_TIME:
        return "TimeArea";
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

// The document as text: the declaration line, then one element per line, every line ended
// with CR LF. An element holding only text keeps it on its own line; one without children
// closes itself. Attribute values and texts write the five XML special characters as
// entities, and an attribute value its tab and line breaks as character references, so that
// a reader gives them back unchanged.
void AppendEscaped(QByteArray& out, const char* text, bool attribute)
{
    // Works byte by byte on UTF-8: every byte of a multi-byte sequence is 0x80 or above and passes
    // through the default branch unchanged.
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        case '\'':
            out.append("&apos;");
            break;
        // A parser turns a literal tab, CR or LF inside an attribute value into a space, so only
        // attributes need the references; element text keeps them raw.
        case '\t':
            out.append(attribute ? "&#9;" : "\t");
            break;
        case '\n':
            out.append(attribute ? "&#10;" : "\n");
            break;
        case '\r':
            out.append(attribute ? "&#13;" : "\r");
            break;
        default:
            out.append(*p);
            break;
        }
    }
}

// Writes one element and, recursively, its element children, indenting nothing.
void AppendElement(QByteArray& out, pugi::xml_node node)
{
    out.append('<').append(node.name());
    // Attributes come out in the order they were appended, which is the Visit order with any ID
    // first.
    for (pugi::xml_attribute a : node.attributes()) {
        out.append(' ').append(a.name()).append("=\"");
        AppendEscaped(out, a.value(), true);
        out.append('"');
    }
    pugi::xml_node first = node.first_child();
    // With no children at all the element closes itself, for example <Musics /> for a program
    // without music.
    if (!first) {
        out.append(" />\r\n");
        return;
    }
    // A lone text child stays on the element's line, as in <Music ID="1">path</Music>; the ID was
    // appended after the text but attributes are always printed first.
    if (first.type() == pugi::node_pcdata && !first.next_sibling()) {
        out.append('>');
        AppendEscaped(out, first.value(), false);
    } else {
        out.append(">\r\n");
        // Only element children are written here; text beside child elements is not.
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                AppendElement(out, child);
    }
    out.append("</").append(node.name()).append(">\r\n");
}

// The Base64 of the item's content file, or empty when the Guid is not GUID text or the file
// cannot be read; empty means the File element gets no text.
QString EmbeddedContent(const ProgramFolder& folder, const std::u16string& guid, const char* ext)
{
    QString text;
    if (IsGuidText(guid) && FileToBase64(folder.ContentPath(ToQ(guid), ext), text))
        return text;
    return {};
}

template <class Item, class VisitFn>
void WriteItems(pugi::xml_node content, const std::vector<Item>& items, const ProgramFolder& folder, const char* ext,
                VisitFn visit)
{
    // Items are numbered 1, 2, ... within each content element, so the stored ID is the item's
    // position and not a field of the record.
    int position = 0;
    for (const Item& item : items) {
        pugi::xml_node file = content.append_child("File");
        const QString text = EmbeddedContent(folder, item.Guid.str(), ext);
        if (!text.isEmpty())
            file.text().set(text.toLatin1().constData());
        AttributeWriter w(file);
        // The ID is appended before the visitor runs, so it is the element's first attribute.
        w.Int("ID", ++position);
        visit(w, item);
    }
}

} // namespace

// Reads leading whitespace, an optional sign and then digits up to the first non-digit: "12px"
// gives 12, "abc", "" and a null pointer give 0.
int32_t ParseIntAttribute(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Capping at 2^31 keeps "-2147483648" exact while "99999999999" ends at 2^31 and the final
        // clamp makes it INT32_MAX.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1; // saturates; the rest of the digits change nothing
        ++p;
    }
    if (negative)
        value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Only the extension decides: ".lpgm" in any case is an exported file, every other path a project.
ProgramFileKind ProgramFileKindOf(const QString& path)
{
    return path.endsWith(QLatin1String(".lpgm"), Qt::CaseInsensitive) ? ProgramFileKind::Exported
                                                                      : ProgramFileKind::Project;
}

QByteArray WriteProgramFile(const ProgramTree& tree)
{
    pugi::xml_document doc;
    pugi::xml_node led = doc.append_child("LED");
    // The screen size goes on the root element, outside any program.
    led.append_attribute("Width") = std::to_string(tree.Screen().Width).c_str();
    led.append_attribute("Height") = std::to_string(tree.Screen().Height).c_str();
    pugi::xml_node programs = led.append_child("Programs");

    const ProgramFolder& folder = tree.Folder();
    // Program IDs are positions too: the first program is written with ID 1 whatever it held when
    // read.
    int programNumber = 0;
    for (const auto& programNode : tree.Root().Children()) {
        // Each child of the root is taken as a program node and each child of a program as an area
        // node; their records are dereferenced directly.
        const ProgramRecord& p = *programNode->Program();
        pugi::xml_node program = programs.append_child("Program");
        AttributeWriter pw(program);
        pw.Int("ID", ++programNumber);
        VisitProgram(pw, p);

        // Musics is written even when empty, because the reader refuses a program without it.
        pugi::xml_node musics = program.append_child("Musics");
        int musicNumber = 0;
        for (const std::u16string& music : p.Musics) {
            pugi::xml_node m = musics.append_child("Music");
            // Music paths lose any line breaks on writing, as they do on reading.
            m.text().set(ToXmlUtf8(music, false).c_str());
            m.append_attribute("ID") = std::to_string(++musicNumber).c_str();
        }

        for (const auto& areaNode : programNode->Children()) {
            const AreaRecord& a = *areaNode->Area();
            pugi::xml_node area = program.append_child("Area");
            AttributeWriter aw(area);
            VisitArea(aw, a);
            const char* contentName = ContentElementName(a.Type);
            // An area of unknown type is written with its attributes and no content element.
            if (!contentName)
                continue;
            pugi::xml_node content = area.append_child(contentName);
            // The property kinds write one child element holding all their attributes.
            auto property = [&](const char* name) { return AttributeWriter(content.append_child(name)); };
            // The content kind decides the branch, and the extension picks the content file
            // embedded for each item: txt, rtf or qng.
            if (auto* items = a.SingleLineItems()) {
                WriteItems(content, *items, folder, "txt", [](auto& w, auto& it) { VisitSingleLine(w, it); });
            } else if (auto* items = a.MultiTextItems()) {
                WriteItems(content, *items, folder, "rtf", [](auto& w, auto& it) { VisitMultiText(w, it); });
            } else if (auto* items = a.GridItems()) {
                WriteItems(content, *items, folder, "qng", [](auto& w, auto& it) { VisitGridItem(w, it); });
            } else if (auto* items = a.FileItems()) {
                // File items embed no content; their element text is the file name, numbered by
                // position like the others.
                int position = 0;
                for (const FileItem& item : *items) {
                    pugi::xml_node file = content.append_child("File");
                    const std::string path = ToXmlUtf8(item.FileName.str(), false);
                    if (!path.empty())
                        file.text().set(path.c_str());
                    AttributeWriter w(file);
                    w.Int("ID", ++position);
                    VisitFileItem(w, item);
                }
            } else if (auto* clock = a.Clock()) {
                auto w = property("ClockProperty");
                VisitClock(w, *clock);
            } else if (auto* mirror = a.Mirror()) {
                auto w = property("MirrorProperty");
                VisitMirror(w, *mirror);
            } else if (auto* timer = a.Time()) {
                auto w = property("TimeProperty");
                VisitTime(w, *timer);
            }
        }
    }

    // The declaration line comes first; AppendElement adds the root and everything under it, each
    // line ended by CR LF.
    QByteArray out("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    AppendElement(out, led);
    return out;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Reading

// A content file to write once the whole file has been read.
struct PendingContent {
    // The item's final Guid, after SettleGuid and TakeContent may have replaced it.
    QString guid;
    const char* ext;
    QByteArray bytes;
};

// Reads one file into the staging tree while consulting the target tree for the Guids already in
// use and the content files already in UserData.
class ProjectReader {
public:
    ProjectReader(ProgramTree& target, ProgramTree& staging, ProgramFileKind kind, const QDateTime& fileTime)
        : m_target(target), m_staging(staging), m_kind(kind), m_fileTime(fileTime)
    {
        // Reserves every Guid of the target tree, so an item read from the file never takes one of
        // them.
        CollectGuids(m_target);
    }

    bool Read(const QByteArray& bytes, QString& error);
    const std::vector<PendingContent>& Pending() const { return m_pending; }

private:
    void CollectGuids(const ProgramTree& tree);
    bool ReadProgram(pugi::xml_node program, QString& error);
    bool ReadArea(pugi::xml_node areaNode, AreaRecord& area, QString& error);
    template <class Item, class VisitFn>
    void ReadTextItems(pugi::xml_node content, ItemList<Item>& items, int type, VisitFn visit);
    void ReadFileItems(pugi::xml_node content, ItemList<FileItem>& items);

    // The item's Guid as it will be used: the one read when it is a GUID text that no other
    // item uses, else a new one. Returns true when it was replaced.
    bool SettleGuid(FixedText<64>& guid);
    void TakeContent(FixedText<64>& guid, bool guidReplaced, int type, const char* base64);

    ProgramTree& m_target;
    ProgramTree& m_staging;
    ProgramFileKind m_kind;
    QDateTime m_fileTime;
    std::set<std::u16string> m_guids; // upper-case GUID texts in use
    std::vector<PendingContent> m_pending;
};

// Upper-cases only a to f, so Guids that differ only in the case of hex letters count as the same
// one.
std::u16string UpperGuid(const std::u16string& g)
{
    std::u16string u = g;
    for (auto& c : u)
        if (c >= u'a' && c <= u'f')
            c = char16_t(c - u'a' + u'A');
    return u;
}

void ProjectReader::CollectGuids(const ProgramTree& tree)
{
    for (const auto& program : tree.Root().Children())
        for (const auto& areaNode : program->Children()) {
            const AreaRecord& a = *areaNode->Area();
            auto collect = [&](const auto* items) {
                if (items)
                    for (const auto& item : *items)
                        m_guids.insert(UpperGuid(item.Guid.str()));
            };
            collect(a.SingleLineItems());
            collect(a.MultiTextItems());
            collect(a.FileItems());
            collect(a.GridItems());
        }
}

bool ProjectReader::SettleGuid(FixedText<64>& guid)
{
    // insert reports false for a Guid already reserved, so a Guid repeated in the file, or one
    // taken by the target, is replaced; the first item with it keeps it.
    if (IsGuidText(guid.str()) && m_guids.insert(UpperGuid(guid.str())).second)
        return false;
    // Draws new Guids until one is not yet in the set, which also reserves it.
    do {
        guid = m_target.NewItemGuid();
    } while (!m_guids.insert(UpperGuid(guid.str())).second);
    return true;
}

// Decodes in two passes: a call with no buffer gives a size bound, or a negative value for invalid
// text; the second call returns the byte count. Invalid text gives an empty array.
QByteArray DecodeBase64(const char* text)
{
    const QString q = QString::fromLatin1(text);
    const std::u16string u = q.toStdU16String();
    const int bound = Base64Decode(nullptr, 0, u.c_str());
    if (bound < 0)
        return {};
    // One byte more than the bound, so the buffer is never the exact limit the decoder reports.
    QByteArray bytes(qsizetype(bound) + 1, '\0');
    const int n = Base64Decode(reinterpret_cast<uint8_t*>(bytes.data()), int(bytes.size()), u.c_str());
    if (n < 0)
        return {};
    bytes.truncate(n);
    return bytes;
}

void ProjectReader::TakeContent(FixedText<64>& guid, bool guidReplaced, int type, const char* base64)
{
    const char* ext = ContentExtension(type);
    // A type without a content file extension takes nothing.
    if (!ext)
        return;
    const QString path = m_target.Folder().ContentPath(guid.q(), ext);
    QFileInfo existing(path);
    // Text contents of a project file are those in UserData; its embedded copies serve only an
    // item whose Guid had to be replaced or whose file is gone, so that the next save does not
    // lose them. Tables are taken from both kinds of file.
    const bool wanted = m_kind == ProgramFileKind::Exported || type == AREA_GRID || guidReplaced || !existing.exists();
    if (!wanted)
        return;
    // Empty or undecodable text never wipes a content file.
    const QByteArray bytes = DecodeBase64(base64);
    // Also covers an item without embedded text: the empty string decodes to nothing and leaves
    // any existing file alone.
    if (bytes.isEmpty())
        return;
    if (existing.exists() && !guidReplaced) {
        if (m_kind == ProgramFileKind::Project) {
            // A table edited after the project was last saved is newer than the project.
            if (m_fileTime.isValid() && existing.lastModified() > m_fileTime)
                return;
        } else {
            QByteArray current;
            // Identical bytes are already in place, so nothing needs writing.
            if (ReadWholeFile(path, current) && current == bytes)
                return;
            // The file belongs to another item: the imported one gets a Guid of its own.
            do {
                // guid is the item's own field by reference, so the item that ReadTextItems stores
                // carries this new Guid along with its content.
                guid = m_target.NewItemGuid();
            } while (!m_guids.insert(UpperGuid(guid.str())).second);
        }
    }
    // Only queued here: nothing reaches UserData until the whole file has been read and
    // PlaceContents runs.
    m_pending.push_back(PendingContent{guid.q(), ext, bytes});
}

template <class Item, class VisitFn>
void ProjectReader::ReadTextItems(pugi::xml_node content, ItemList<Item>& items, int type, VisitFn visit)
{
    // Each File child becomes one item; other children of the content element are ignored.
    for (pugi::xml_node file = content.child("File"); file; file = file.next_sibling("File")) {
        Item item;
        AttributeReader r(file);
        visit(r, item);
        // The Guid is settled before the content is taken, so the content path is built from the
        // Guid the item will keep.
        const bool replaced = SettleGuid(item.Guid);
        // child_value gives the element's text, or an empty string when it has none.
        TakeContent(item.Guid, replaced, type, file.child_value());
        items.push_back(item);
    }
}

void ProjectReader::ReadFileItems(pugi::xml_node content, ItemList<FileItem>& items)
{
    for (pugi::xml_node file = content.child("File"); file; file = file.next_sibling("File")) {
        FileItem item;
        AttributeReader r(file);
        VisitFileItem(r, item);
        item.FileName = FromXmlUtf8(file.child_value(), false);
        // File items embed no content, but their Guids are still made unique; whether one was
        // replaced does not matter here.
        SettleGuid(item.Guid);
        items.push_back(item);
    }
}

bool ProjectReader::ReadArea(pugi::xml_node areaNode, AreaRecord& a, QString& error)
{
    AttributeReader r(areaNode);
    VisitArea(r, a);
    // An inverted rectangle collapses instead of being swapped: Left 100 with Right 50 reads as
    // Right 100, a width of 0.
    a.Right = std::max(a.Right, a.Left);
    a.Bottom = std::max(a.Bottom, a.Top);
    const char* contentName = ContentElementName(a.Type);
    if (!contentName)
        return true; // an unknown type keeps no content
    pugi::xml_node content = areaNode.child(contentName);
    // A known type without its content element fails the whole load, not just this area.
    if (!content) {
        error = QStringLiteral("an area lacks its %1 element").arg(QLatin1String(contentName));
        return false;
    }
    // The content is reset to the empty content of this type before the items or properties fill
    // it.
    a.Content = MakeEmptyContent(a.Type);
    if (auto* items = a.SingleLineItems())
        ReadTextItems(content, *items, a.Type, [](auto& v, auto& it) { VisitSingleLine(v, it); });
    else if (auto* items = a.MultiTextItems())
        ReadTextItems(content, *items, a.Type, [](auto& v, auto& it) { VisitMultiText(v, it); });
    else if (auto* items = a.GridItems())
        ReadTextItems(content, *items, a.Type, [](auto& v, auto& it) { VisitGridItem(v, it); });
    else if (auto* items = a.FileItems())
        ReadFileItems(content, *items);
    else {
        // Property records start zero-filled (read from no attributes at all); each property
        // child then fills them in turn, so the last one wins.
        auto readProperties = [&](const char* name, auto& record, auto visit) {
            // A null node has no attributes, so every field takes what an empty value gives: 0, or
            // the range fallback such as 12 for font sizes.
            AttributeReader none{pugi::xml_node()};
            visit(none, record);
            for (pugi::xml_node p = content.child(name); p; p = p.next_sibling(name)) {
                AttributeReader pr(p);
                visit(pr, record);
            }
        };
        if (auto* clock = a.Clock())
            readProperties("ClockProperty", *clock, [](auto& v, auto& c) { VisitClock(v, c); });
        else if (auto* mirror = a.Mirror()) {
            readProperties("MirrorProperty", *mirror, [](auto& v, auto& m) { VisitMirror(v, m); });
            // The mirror's rectangle collapses the same way as the area's.
            mirror->Right = std::max(mirror->Right, mirror->Left);
            mirror->Bottom = std::max(mirror->Bottom, mirror->Top);
        } else if (auto* timer = a.Time())
            readProperties("TimeProperty", *timer, [](auto& v, auto& t) { VisitTime(v, t); });
    }
    return true;
}

bool ProjectReader::ReadProgram(pugi::xml_node programNode, QString& error)
{
    // The program record is filled from the element's attributes before the mandatory Musics
    // element is checked.
    auto program = std::make_unique<ProgramRecord>();
    AttributeReader r(programNode);
    VisitProgram(r, *program);
    pugi::xml_node musics = programNode.child("Musics");
    if (!musics) {
        error = QStringLiteral("a program lacks its Musics element");
        return false;
    }
    for (pugi::xml_node m = musics.child("Music"); m; m = m.next_sibling("Music"))
        program->Musics.push_back(FromXmlUtf8(m.child_value(), false));
    // The program joins the staging tree before its areas are read; on a failure below, the caller
    // discards the staging tree as a whole.
    TreeNode* node = m_staging.AppendProgram(std::move(program));

    // Only the areas after the Musics element belong to the program.
    for (pugi::xml_node areaNode = musics.next_sibling("Area"); areaNode; areaNode = areaNode.next_sibling("Area")) {
        auto area = std::make_unique<AreaRecord>();
        // Starts the record from the values an element with no attributes gives; ReadArea then
        // reads the real element over it.
        AttributeReader none{pugi::xml_node()};
        VisitArea(none, *area);
        if (!ReadArea(areaNode, *area, error))
            return false;
        m_staging.AppendArea(node, std::move(area));
    }

    // An ID of 0 is numbered after the largest ID of the program, so it never takes the
    // number of another area (mirrors name their source by it).
    int largest = 0;
    for (const auto& a : node->Children())
        largest = std::max(largest, a->Area()->ID);
    for (const auto& a : node->Children())
        if (a->Area()->ID == 0 && largest < INT32_MAX)
            a->Area()->ID = ++largest;
    return true;
}

bool ProjectReader::Read(const QByteArray& input, QString& error)
{
    QByteArray bytes = input;
    // A UTF-8 byte order mark is dropped before the checks.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Checking the whole file up front means no later conversion meets an invalid byte sequence.
    if (!QByteArrayView(bytes).isValidUtf8()) {
        error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    pugi::xml_document doc;
    // Document type declarations are skipped, never expanded.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed;
    // The three load outcomes map to the three results below: success, a refusal over
    // kMaxProgramTreeBytes, or a parse error with pugixml's description.
    switch (LoadXmlWithin(doc, std::string_view(bytes.constData(), std::size_t(bytes.size())), kMaxProgramTreeBytes,
                          options, pugi::encoding_utf8, &parsed)) {
    case XmlLoad::Ok:
        break;
    case XmlLoad::TooLarge:
        error = QStringLiteral("the file holds more elements than any project needs");
        return false;
    case XmlLoad::Malformed:
        error = QStringLiteral("the file is not XML: %1").arg(QLatin1String(parsed.description()));
        return false;
    }
    pugi::xml_node led = doc.child("LED");
    if (!led) {
        error = QStringLiteral("the file has no LED element");
        return false;
    }
    pugi::xml_node programs = led.child("Programs");
    if (!programs) {
        error = QStringLiteral("the file has no Programs element");
        return false;
    }
    // Programs are read in file order, and the first failure ends the whole read.
    for (pugi::xml_node p = programs.child("Program"); p; p = p.next_sibling("Program"))
        if (!ReadProgram(p, error))
            return false;
    return true;
}

// Temporary content files written so far; those not renamed into place are removed with it.
class WrittenContents {
public:
    WrittenContents() = default;
    WrittenContents(const WrittenContents&) = delete;
    WrittenContents& operator=(const WrittenContents&) = delete;
    // Removes every temporary file not yet renamed into place, including one whose write failed.
    ~WrittenContents()
    {
        for (const QString& name : m_names)
            if (!name.isEmpty())
                QFile::remove(name);
    }

    // Writes `bytes` to a new temporary file beside `target`. Its descriptor is closed before
    // this returns, so a load of any number of contents holds at most one open at a time.
    bool Write(const QString& target, const QByteArray& bytes)
    {
        // The file is created beside its target, so the rename later stays within one directory;
        // Qt replaces the XXXXXX with a unique suffix.
        QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
        // The class owns removal itself, so the file must outlive the QTemporaryFile object.
        file.setAutoRemove(false);
        if (!file.open())
            return false;
        // The name is recorded before writing, so a partly written file is still removed.
        m_names.push_back(file.fileName());
        // Succeeds only when every byte was written and flushed.
        return file.write(bytes) == bytes.size() && file.flush();
    }

    // Renames the i-th file to `target`; false when that fails (the file is then removed).
    bool Place(std::size_t i, const QString& target)
    {
        if (std::rename(QFile::encodeName(m_names[i]).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        // A cleared name tells the destructor the file is now in place and must stay.
        m_names[i].clear();
        return true;
    }

private:
    std::vector<QString> m_names;
};

// Writes every pending content into UserData, all or nothing as far as writing goes: false,
// with no content file changed, when one cannot be written.
bool PlaceContents(const ProgramFolder& folder, const std::vector<PendingContent>& pending)
{
    // The UserData folders must exist before any temporary file can be created beside a content
    // path.
    if (!folder.EnsureFolders())
        return false;
    WrittenContents written;
    // First pass: every content goes to a temporary file; one failure returns before anything is
    // renamed.
    for (const PendingContent& c : pending)
        if (!written.Write(folder.ContentPath(c.guid, c.ext), c.bytes))
            return false; // the temporary files written so far are removed with `written`
    bool all = true;
    // Second pass: renames in order; a failed rename does not stop the others, so a false result
    // here can leave some contents in place.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!written.Place(i, folder.ContentPath(pending[i].guid, pending[i].ext))) {
            all = false;
            continue;
        }
        // Once an item's content is in place, the file at its PakPath is removed.
        QFile::remove(folder.PakPath(pending[i].guid));
    }
    return all;
}

} // namespace

bool LoadProjectFromBytes(ProgramTree& tree, const QByteArray& bytes, ProgramFileKind kind, const QDateTime& fileTime,
                          QString* error, bool* contentsPlaced)
{
    // Defaults to true, so a failure before any content is written still reports the contents as
    // placed.
    if (contentsPlaced)
        *contentsPlaced = true;
    // The staging tree shares the target's folder, so content paths are the same for both.
    ProgramTree staging(tree.Folder());
    // The reader reserves the target's Guids at construction, before anything is read.
    ProjectReader reader(tree, staging, kind, fileTime);
    QString why;
    if (!reader.Read(bytes, why)) {
        if (error)
            *error = why;
        return false;
    }
    // The whole file was read: now the content files are put in place and the programs join
    // the tree. Every content is written to a temporary file first; only when all are written
    // are they renamed into place, so a load that cannot write one changes nothing.
    if (!reader.Pending().empty() && !PlaceContents(tree.Folder(), reader.Pending())) {
        if (contentsPlaced)
            *contentsPlaced = false;
        if (error)
            *error =
                QStringLiteral("the contents of its items cannot be written to %1").arg(tree.Folder().UserDataDir());
        return false;
    }
    // Only a fully successful read and placing moves programs into the tree; any earlier return
    // leaves it unchanged.
    tree.TakeProgramsFrom(staging);
    return true;
}

bool LoadProject(ProgramTree& tree, const QString& path, QString* error)
{
    QByteArray bytes;
    // A file that exists but cannot be read, for example one over kMaxProgramFileBytes, is marked
    // refused; a missing path is not.
    if (!ReadWholeFile(path, bytes, kMaxProgramFileBytes)) {
        if (QFile::exists(path))
            tree.SetRefusedPath(path);
        if (error)
            *error = QStringLiteral("the file cannot be read");
        return false;
    }
    // TakeContent compares table files on disk against this time to keep ones edited after the
    // last save.
    const QDateTime fileTime = QFileInfo(path).lastModified();
    bool placed = true;
    if (!LoadProjectFromBytes(tree, bytes, ProgramFileKindOf(path), fileTime, error, &placed)) {
        // A file whose contents could not be put in place is sound: it is never saved over.
        if (placed)
            tree.SetRefusedPath(path);
        else
            tree.SetIncompletePath(path);
        return false;
    }
    return true;
}

bool SaveProject(ProgramTree& tree, const QString& path)
{
    // QFileInfo equality compares the two paths, so a save to the incomplete file is refused while
    // other paths are still allowed.
    if (!tree.IncompletePath().isEmpty() && QFileInfo(tree.IncompletePath()) == QFileInfo(path))
        return false;
    // The new bytes are built before the refused file is moved aside.
    const QByteArray bytes = WriteProgramFile(tree);
    if (!tree.RefusedPath().isEmpty() && QFileInfo(tree.RefusedPath()) == QFileInfo(path) && QFile::exists(path)) {
        // The refused file is kept as path.refused, or path.refused2, path.refused3 and so on when
        // earlier ones exist.
        QString aside = path + QStringLiteral(".refused");
        for (int n = 2; QFile::exists(aside); ++n)
            aside = path + QStringLiteral(".refused%1").arg(n);
        // If it cannot be moved aside, the save fails and the refused file stays where it was.
        if (!QFile::rename(path, aside))
            return false;
        tree.SetRefusedPath(QString());
    }
    // Writes the file atomically, so the path never holds half a save.
    return WriteFileAtomic(path, bytes);
}

} // namespace vx
