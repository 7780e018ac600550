/*
 * Parses RTF bytes into an RtfDocument. Run scans the bytes and sends braces to OpenGroup and
 * CloseGroup, control words to Word, control symbols to Symbol, and text bytes to TextByte. A
 * stack of GroupState is copied on each '{' and popped on '}', so a group's formatting and
 * destination end with it. Text bytes wait in m_bytes until FlushBytes decodes them with the code
 * page of the font in force; Char then adds the characters to runs of m_para, and EndParagraph
 * moves that paragraph into the document.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/TextCodec.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string_view>

namespace vx {

namespace {

// Where the current group's text goes; in Skip both text and formatting words are dropped.
enum class Dest { Text, FontTable, ColorTable, Skip };

struct Font {
    QString name;
    int charset = kRtfDefaultCharset;
};

// A copy of the enclosing group's state; font -1 means no font number yet, and rawLineSpacing
// keeps the \sl value for a later \slmult.
struct GroupState {
    Dest dest = Dest::Text;
    RtfCharFormat fmt;
    int font = -1;
    int uc = 1;
    RtfParagraphFormat para;
    int rawLineSpacing = 0;
};

bool IsSkippedDestination(std::string_view w)
{
    static constexpr std::string_view kSkipped[] = {
        "stylesheet",   "info",      "pict",
        "object",       "header",    "footer",
        "headerl",      "headerr",   "headerf",
        "footerl",      "footerr",   "footerf",
        "footnote",     "listtable", "listoverridetable",
        "revtbl",       "rsidtbl",   "filetbl",
        "xmlnstbl",     "themedata", "colorschememapping",
        "latentstyles", "datastore", "nonshppict",
        "shp",          "shpinst",   "pntext",
        "pntxta",       "pntxtb",    "fldinst",
        "private",      "bkmkstart", "bkmkend",
        "annotation",   "atnid",     "atnauthor",
        "comment",      "title",     "subject",
        "author",       "operator",  "keywords",
        "doccomm",      "result",    "generator",
        "mmathPr",      "userprops", "template",
        "objdata",      "objclass",  "blipuid",
    };
    return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
}

// Returns 0 for a word not in the table, and callers take 0 as "no symbol".
char16_t SymbolOfWord(std::string_view w)
{
    struct Entry {
        std::string_view word;
        char16_t ch;
    };
    static constexpr Entry kSymbols[] = {
        {"tab", u'\t'},           {"line", u'\x2028'},    {"emdash", u'\x2014'},  {"endash", u'\x2013'},
        {"bullet", u'\x2022'},    {"lquote", u'\x2018'},  {"rquote", u'\x2019'},  {"ldblquote", u'\x201C'},
        {"rdblquote", u'\x201D'}, {"emspace", u'\x2003'}, {"enspace", u'\x2002'}, {"qmspace", u'\x2005'},
    };
    for (const Entry& e : kSymbols)
        if (e.word == w)
            return e.ch;
    return 0;
}

class Parser {
public:
    Parser(const QByteArray& data, RtfDocument& doc) : m_data(data), m_doc(doc) {}

    bool Run();

private:
    void Word(std::string_view word, bool hasParam, int param);
    void Symbol(char c);
    void OpenGroup();
    void CloseGroup();
    void TextByte(char c);
    void Char(char16_t c);
    void FlushBytes();
    void EndParagraph();
    RtfCharFormat ResolvedFormat() const;
    int CodePage() const;
    void ResetCharFormat();

    GroupState& S() { return m_stack.back(); }
    const GroupState& S() const { return m_stack.back(); }

    const QByteArray& m_data;
    RtfDocument& m_doc;
    std::vector<GroupState> m_stack;
    int m_overflow = 0; // groups opened beyond the depth limit, skipped whole
    int m_ucSkip = 0;   // fallback characters still to drop after \u
    QByteArray m_bytes; // text bytes waiting to be decoded together
    std::map<int, Font> m_fonts;
    std::vector<std::pair<bool, COLORREF>> m_colors; // (auto, colour)
    // -1 means that component was not given since the last ';'; all three at -1 make an
    // automatic-colour entry.
    int m_red = -1, m_green = -1, m_blue = -1;
    // Number of the font being defined in the font table, -1 before its first \f.
    int m_fontEntry = -1;
    QString m_fontName;
    int m_deff = -1;
    // 0 until \ansicpg, \mac or \pc sets it.
    int m_ansiCodePage = 0;
    RtfParagraph m_para;
};

bool Parser::Run()
{
    const char* p = m_data.constData();
    const char* end = p + m_data.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    // Leading whitespace is allowed; anything not then starting "{\rtf" is refused before the
    // document is touched.
    if (end - p < 5 || std::memcmp(p, "{\\rtf", 5) != 0)
        return false;
    m_stack.reserve(16);
    m_stack.push_back(GroupState{});
    // The bottom state stands outside every group and is never popped.
    m_stack.back().dest = Dest::Skip; // outside the document group nothing is text
    while (p < end) {
        const char c = *p++;
        // At the depth limit, "{a{b}c}" sets m_overflow to 1, the inner '{' makes 2, its '}' 1,
        // and the last '}' 0, after which parsing resumes; an escaped brace is stepped over.
        if (m_overflow > 0) {
            // Inside a group beyond the depth limit: only the braces count.
            if (c == '\\' && p < end)
                ++p;
            else if (c == '{')
                ++m_overflow;
            else if (c == '}')
                --m_overflow;
            continue;
        }
        if (c == '{') {
            FlushBytes();
            OpenGroup();
        } else if (c == '}') {
            FlushBytes();
            CloseGroup();
        } else if (c == '\\') {
            if (p >= end)
                break;
            if (std::isalpha(uchar(*p))) {
                const char* w = p;
                // A word is capped at 64 letters; any letters beyond that are read as text.
                while (p < end && std::isalpha(uchar(*p)) && p - w < 64)
                    ++p;
                const std::string_view word(w, size_t(p - w));
                bool neg = false;
                bool hasParam = false;
                long long v = 0;
                if (p < end && *p == '-' && p + 1 < end && std::isdigit(uchar(p[1]))) {
                    neg = true;
                    ++p;
                }
                // Digits past the tenth are consumed but ignored, so \fs99999999999 gives
                // 9999999999, clamped below to 2147483647.
                int digits = 0;
                while (p < end && std::isdigit(uchar(*p))) {
                    if (digits < 10)
                        v = v * 10 + (*p - '0');
                    ++digits;
                    ++p;
                    hasParam = true;
                }
                // One space after a control word is its delimiter, not text.
                if (p < end && *p == ' ')
                    ++p;
                v = std::clamp(neg ? -v : v, -2147483647LL, 2147483647LL);
                if (word != "u" && word != "uc")
                    FlushBytes();
                // \bin N skips N bytes, clamped to what remains; zero or negative skips nothing.
                if (word == "bin") {
                    // Raw binary data (of pictures and objects): skipped unread, braces and all.
                    if (v > 0)
                        p += std::min<long long>(v, end - p);
                    continue;
                }
                Word(word, hasParam, int(v));
            } else {
                const char s = *p++;
                // \'hh reads up to two hex digits as one byte, e.g. \'e9 gives 0xE9, decoded later
                // with the code page; with no digit nothing is added.
                if (s == '\'') {
                    int v = 0;
                    int n = 0;
                    while (n < 2 && p < end && std::isxdigit(uchar(*p))) {
                        const char h = *p++;
                        v = v * 16 + (std::isdigit(uchar(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                        ++n;
                    }
                    if (n > 0)
                        TextByte(char(v));
                } else {
                    FlushBytes();
                    Symbol(s);
                }
            }
        } else if (c == '\r' || c == '\n' || c == '\0') {
            // line ends of the RTF text itself carry nothing
        } else {
            TextByte(c);
        }
    }
    FlushBytes();
    // Keeps a last paragraph with no closing \par, and gives a document with no paragraph one
    // empty paragraph.
    if (!m_para.runs.empty() || m_doc.paragraphs.empty())
        EndParagraph();
    return true;
}

void Parser::OpenGroup()
{
    // The bottom state counts towards the limit; the group opened here is skipped whole by Run.
    if (int(m_stack.size()) >= kRtfMaxGroupDepth) {
        m_overflow = 1;
        return;
    }
    m_ucSkip = 0;
    GroupState next = S();
    // Stack size 1 means this brace opens the document group, where text starts.
    if (m_stack.size() == 1)
        next.dest = Dest::Text; // the document group
    m_stack.push_back(next);
}

void Parser::CloseGroup()
{
    m_ucSkip = 0;
    if (m_stack.size() <= 1)
        return; // an extra closing brace
    // Done before pop_back because EndParagraph reads the format from S().
    if (m_stack.size() == 2 && !m_para.runs.empty())
        EndParagraph(); // the document group closes: its last paragraph keeps its format
    const Dest closing = S().dest;
    m_stack.pop_back();
    // A last font name with no ';' is stored when the font table group closes.
    if (closing == Dest::FontTable && m_fontEntry >= 0 && !m_fontName.isEmpty()) {
        m_fonts[m_fontEntry].name = m_fontName.trimmed();
        m_fontName.clear();
    }
}

void Parser::ResetCharFormat()
{
    S().fmt = RtfCharFormat{};
    // \plain returns to the \deff font, or -1 when there was none.
    S().font = m_deff;
}

// Uses the charset of the font being defined inside the font table, otherwise of the current font;
// when CharsetCodePage gives 0, \ansicpg is used if CodePageEncoding knows it, else 0.
int Parser::CodePage() const
{
    int charset = kRtfDefaultCharset;
    if (S().dest == Dest::FontTable) {
        auto it = m_fonts.find(m_fontEntry);
        if (it != m_fonts.end())
            charset = it->second.charset;
    } else {
        auto it = m_fonts.find(S().font);
        if (it != m_fonts.end())
            charset = it->second.charset;
    }
    const int cp = CharsetCodePage(charset);
    if (cp != 0)
        return cp;
    return CodePageEncoding(m_ansiCodePage).isEmpty() ? 0 : m_ansiCodePage;
}

void Parser::TextByte(char c)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    const Dest d = S().dest;
    if (d == Dest::ColorTable) {
        // ';' ends a colour entry: "\red255;" adds (false, red 255, green 0, blue 0), a bare ';'
        // adds an automatic entry.
        if (c == ';') {
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.emplace_back(true, 0);
            else
                m_colors.emplace_back(false,
                                      MakeColorref(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        return;
    }
    if (d == Dest::FontTable) {
        if (c == ';') {
            // Pending bytes are decoded first so m_fontName holds the whole name before it is
            // stored.
            FlushBytes();
            if (m_fontEntry >= 0)
                m_fonts[m_fontEntry].name = m_fontName.trimmed();
            m_fontName.clear();
            return;
        }
    } else if (d != Dest::Text) {
        return;
    }
    m_bytes.append(c);
}

void Parser::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Decoded with the code page in force at flush time, which is why callers flush before a font
    // change.
    const QString text = DecodeCodePage(m_bytes, CodePage());
    m_bytes.clear();
    if (S().dest == Dest::FontTable) {
        m_fontName += text;
        return;
    }
    // Each UTF-16 unit is passed on alone; both halves of a surrogate pair land in the same run,
    // since the format does not change between them.
    for (QChar ch : text)
        Char(ch.unicode());
}

RtfCharFormat Parser::ResolvedFormat() const
{
    // Face and charset come from the font table at the moment of use; an unknown font number keeps
    // the format's own face.
    RtfCharFormat f = S().fmt;
    auto it = m_fonts.find(S().font);
    if (it != m_fonts.end()) {
        f.face = it->second.name;
        f.charset = it->second.charset;
    }
    return f;
}

void Parser::Char(char16_t c)
{
    const Dest d = S().dest;
    if (d == Dest::FontTable) {
        m_fontName += QChar(c);
        return;
    }
    if (d != Dest::Text)
        return;
    const RtfCharFormat f = ResolvedFormat();
    // A new run starts only when the resolved format differs, so neighbouring characters of one
    // format merge.
    if (m_para.runs.empty() || !(m_para.runs.back().format == f))
        m_para.runs.push_back(RtfRun{QString(), f});
    m_para.runs.back().text += QChar(c);
}

void Parser::EndParagraph()
{
    // Takes the paragraph and mark formats in force when the paragraph ends.
    m_para.format = S().para;
    m_para.markFormat = ResolvedFormat();
    m_doc.paragraphs.push_back(std::move(m_para));
    m_para = RtfParagraph{};
}

void Parser::Symbol(char s)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    switch (s) {
    // Escaped braces and backslash are literal text in the current destination.
    case '\\':
    case '{':
    case '}':
        TextByte(s);
        FlushBytes();
        break;
    case '~':
        Char(u'\xA0');
        break;
    case '_':
        Char(u'\x2011');
        break;
    // A destination word this reader knows, coming after \*, still sets its own destination.
    case '*':
        S().dest = Dest::Skip;
        break;
    // A backslash before a raw line end acts as \par.
    case '\r':
    case '\n':
        if (S().dest == Dest::Text)
            EndParagraph();
        break;
    default:
        break; // \- optional hyphen, \| \: and the like
    }
}

void Parser::Word(std::string_view w, bool hasParam, int v)
{
    GroupState& s = S();
    if (w == "u") {
        FlushBytes();
        Char(char16_t(v < 0 ? v + 65536 : v));
        m_ucSkip = s.uc;
        return;
    }
    if (w == "uc") {
        // No parameter means 1; the count is held within 0 to 16.
        s.uc = std::clamp(hasParam ? v : 1, 0, 16);
        return;
    }
    // Any other word counts as one fallback character.
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    // A word with no parameter or a nonzero one turns on; \b0 turns off.
    const bool on = !hasParam || v != 0;

    // Destinations.
    if (w == "fonttbl") {
        s.dest = Dest::FontTable;
        return;
    }
    if (w == "colortbl") {
        s.dest = Dest::ColorTable;
        m_red = m_green = m_blue = -1;
        return;
    }
    if (IsSkippedDestination(w)) {
        s.dest = Dest::Skip;
        return;
    }
    // Destination words above still apply inside a skipped group; all others are dropped.
    if (s.dest == Dest::Skip)
        return;
    if (s.dest == Dest::ColorTable) {
        if (w == "red")
            m_red = std::clamp(v, 0, 255);
        else if (w == "green")
            m_green = std::clamp(v, 0, 255);
        else if (w == "blue")
            m_blue = std::clamp(v, 0, 255);
        return;
    }
    if (s.dest == Dest::FontTable) {
        if (w == "f" && hasParam) {
            m_fontEntry = v;
            m_fontName.clear();
            // Creates the entry with the default charset even if no \fcharset follows.
            m_fonts[v];
        } else if (w == "fcharset" && m_fontEntry >= 0) {
            m_fonts[m_fontEntry].charset = std::clamp(v, 0, 255);
        }
        return;
    }

    // Document settings.
    if (w == "ansicpg") {
        m_ansiCodePage = v;
        return;
    }
    if (w == "mac") {
        m_ansiCodePage = 10000;
        return;
    }
    if (w == "pc") {
        m_ansiCodePage = 437;
        return;
    }
    if (w == "deff") {
        m_deff = v;
        // Sets the current font only where no \f has chosen one.
        if (s.font < 0)
            s.font = v;
        return;
    }

    // Characters.
    if (const char16_t ch = SymbolOfWord(w)) {
        Char(ch);
        return;
    }
    // In the font table, colour table or a skipped group these never get here, so only text
    // paragraphs end.
    if (w == "par" || w == "page" || w == "sect") {
        EndParagraph();
        return;
    }

    // Character format.
    if (w == "plain") {
        ResetCharFormat();
        return;
    }
    if (w == "f") {
        s.font = v;
        return;
    }
    if (w == "fs") {
        // Half-points times 10: \fs24 gives 240 twips; capped at 3276 half-points, and a missing
        // or non-positive value gives the default.
        s.fmt.sizeTwips = hasParam && v > 0 ? std::min(v, 3276) * 10 : kRtfDefaultSizeTwips;
        return;
    }
    if (w == "b") {
        s.fmt.bold = on;
        return;
    }
    if (w == "i") {
        s.fmt.italic = on;
        return;
    }
    if (w == "ulnone") {
        s.fmt.underline = false;
        return;
    }
    if (w.substr(0, 2) == "ul" && w != "ulc") {
        s.fmt.underline = on;
        return;
    }
    if (w == "cf") {
        // Index 0, an index beyond the colour table read so far, or an automatic entry give the
        // automatic colour.
        if (hasParam && v > 0 && v < int(m_colors.size()) && !m_colors[size_t(v)].first) {
            s.fmt.autoColor = false;
            s.fmt.color = m_colors[size_t(v)].second;
        } else {
            s.fmt.autoColor = true;
            s.fmt.color = 0;
        }
        return;
    }
    if (w == "expnd") {
        // Quarter points times 5 twips: \expnd4 gives 20; the clamp keeps the product within
        // 32765.
        s.fmt.spacingTwips = std::clamp(v, -6553, 6553) * 5;
        return;
    }
    if (w == "expndtw") {
        s.fmt.spacingTwips = std::clamp(v, -32767, 32767);
        return;
    }

    // Paragraph format.
    if (w == "pard") {
        s.para = RtfParagraphFormat{};
        s.rawLineSpacing = 0;
        return;
    }
    if (w == "ql") {
        s.para.align = RtfAlign::Left;
        return;
    }
    if (w == "qc") {
        s.para.align = RtfAlign::Center;
        return;
    }
    if (w == "qr") {
        s.para.align = RtfAlign::Right;
        return;
    }
    if (w == "qj") {
        s.para.align = RtfAlign::Justify;
        return;
    }
    if (w == "sl") {
        // Positive means at least, negative exactly, both in twips; 0 means single.
        s.rawLineSpacing = std::clamp(v, -32767, 32767);
        if (v == 0) {
            s.para.lineSpacingRule = kRtfSpacingSingle;
            s.para.lineSpacing = 0;
        } else {
            s.para.lineSpacingRule = v > 0 ? kRtfSpacingAtLeast : kRtfSpacingExactly;
            s.para.lineSpacing = std::abs(s.rawLineSpacing);
        }
        return;
    }
    if (w == "slmult") {
        // \sl360\slmult1 gives 360 / 12 = 30 twentieths, one and a half lines; \slmult0 keeps the
        // rule \sl set.
        if (on && s.rawLineSpacing > 0) {
            // Multiples of a line: 240 twips stand for one line, the spacing counts twentieths.
            s.para.lineSpacingRule = kRtfSpacingMultiple;
            s.para.lineSpacing = s.rawLineSpacing / 12;
        }
        return;
    }
}

} // namespace

QString RtfParagraph::Text() const
{
    QString t;
    for (const RtfRun& r : runs)
        t += r.text;
    return t;
}

QString RtfDocument::PlainText() const
{
    QStringList parts;
    for (const RtfParagraph& p : paragraphs)
        parts << p.Text();
    return parts.join(QLatin1Char('\n'));
}

bool ReadRtf(const QByteArray& data, RtfDocument& doc)
{
    // Reset first; on failure the document holds one empty paragraph, so callers never see an
    // empty one.
    doc = RtfDocument{};
    Parser parser(data, doc);
    if (!parser.Run()) {
        doc = RtfDocument{};
        doc.paragraphs.emplace_back();
        return false;
    }
    return true;
}

} // namespace vx
