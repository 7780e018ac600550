/*
 * Renders the one-line text of a text area into a page cache in one of two ways. For isLeftMove 1
 * or 2, the text becomes one long strip, repeated to at least a line's length when it continues.
 * PlanStrip plans the strip and StripPageSpan cuts it into pages of L pixels, drawn band by band
 * so memory stays bounded; the result is the strip's width. Otherwise the text is split at
 * grapheme boundaries into pieces no wider than L, each centred on its own page, and the result is
 * the page count. In both cases RotateOntoPage turns each page, L runs along the text and the
 * thickness runs across it.
 */
#include "playback/render/TextLineRender.h"

#include "platform/gdi/Blit.h"
#include "platform/rtf/TextCodec.h"
#include "platform/sys/RegularFile.h"
#include "playback/render/PakWriter.h"
#include "playback/render/TextStyle.h"

#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vx {

namespace {

// Strips are drawn in bands of about this many pixels, whatever the length of the text.
constexpr qint64 kStripBandPixels = 4 * 1024 * 1024;

} // namespace

StripText PrepareStripText(const QString& text, bool isContinue, int lineLength, const TextWidthFn& width)
{
    StripText out;
    if (!isContinue) {
        out.text = text;
        // Without continuation the text is drawn once; an empty text still gets a width of 1.
        out.cx = std::max(1, width(text));
        return out;
    }
    // An empty or zero-width unit becomes a space, so unitWidth below is at least 1.
    QString unit = text.isEmpty() ? QStringLiteral(" ") : text;
    int unitWidth = width(unit);
    if (unitWidth <= 0) {
        unit = QStringLiteral(" ");
        unitWidth = std::max(1, width(unit));
    }
    // The repeats that cover L at once instead of appending while short, so a text of no width
    // cannot keep the loop going.
    const int repeats = std::max(1, (std::max(lineLength, 1) + unitWidth - 1) / unitWidth);
    // L 500 with a unit 120 wide gives 5 repeats, 600 pixels.
    out.text = unit.repeated(repeats);
    out.cx = width(out.text);
    if (out.cx < lineLength) { // kerning between the copies made it a little short
        out.text += unit;
        out.cx = width(out.text);
    }
    out.cx = std::max({out.cx, lineLength, 1});
    return out;
}

StripPlan PlanStrip(int cx, int lineLength)
{
    StripPlan p;
    p.cx = std::max(cx, 1);
    const int L = std::max(lineLength, 1);
    // Ceiling division: cx 1250 and L 500 give 3 pages, the last one 250 long; cx 1000 gives 2
    // pages, the last a full 500.
    p.pages = (p.cx + L - 1) / L;
    p.lastPageLength = p.cx - L * (p.pages - 1);
    return p;
}

StripSpan StripPageSpan(const StripPlan& plan, int lineLength, int page, int isLeftMove)
{
    const int o = page * lineLength;
    const bool last = page == plan.pages - 1;
    // With isLeftMove 2 the pages are taken from the right end backward. For cx 1250 and L 500,
    // page 0 starts at 750, page 1 at 250 and the short last page at 0. Otherwise page k starts at
    // k x L.
    if (last)
        return {isLeftMove == 2 ? 0 : o, plan.lastPageLength};
    return {isLeftMove == 2 ? plan.cx - o - lineLength : o, lineLength};
}

StripSpan ContinuationSpan(const StripPlan& plan, int lineLength, int isLeftMove)
{
    const int len = std::min(lineLength, plan.cx);
    // One extra page of at most L pixels: at the strip's start for isLeftMove 2, at its end
    // otherwise.
    return {isLeftMove == 2 ? 0 : plan.cx - len, len};
}

std::vector<TextPiece> BreakIntoPieces(const std::vector<int>& advances, int lineLength)
{
    std::vector<TextPiece> pieces;
    const int m = int(advances.size());
    int s = 0;
    long long w = 0; // width of characters s .. i - 1
    int i = 0;
    // Greedy: characters join a piece while their sum fits L, and a single character wider than L
    // becomes a piece alone. Advances 30, 30, 30 with L 70 give pieces {0,2} and {2,3}; no
    // advances give no pieces.
    while (i < m) {
        const long long wi = w + advances[size_t(i)];
        if (wi > lineLength) {
            if (i == s) {
                pieces.push_back({s, i + 1});
                s = ++i;
                w = 0;
            } else {
                pieces.push_back({s, i});
                s = i;
                w = 0;
            }
            continue;
        }
        w = wi;
        if (i == m - 1)
            pieces.push_back({s, m});
        ++i;
    }
    return pieces;
}

std::vector<int> CharacterStarts(const QString& text)
{
    std::vector<int> starts;
    // Grapheme boundaries keep surrogate pairs and combining marks together. n characters give n +
    // 1 starts, and an empty text gives just {0}.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    starts.push_back(0);
    while (finder.toNextBoundary() > 0)
        starts.push_back(int(finder.position()));
    if (starts.back() != text.size())
        starts.push_back(int(text.size()));
    return starts;
}

QString ReadSingleLineText(const QByteArray& bytes)
{
    QString text = DecodeTextFile(bytes, false);
    // Every line break is removed, so the lines run together with nothing between them.
    text.remove(QLatin1String("\r\n"));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

namespace {

struct LineRender {
    QFont font;
    const TextLineStyle& style;
    int thick = 0; // T
    int cy = 0;

    void Draw(Surface& s, int x, int y, const QString& text) const
    {
        DrawStyledText(s, x, y, text, font, style.FontColor, style.StyleColor, LineWordStyleEffect(style.WordStyle));
    }
};

bool WritePicture(CPakWriter& writer, Surface& picture, Surface& page, int sx, int len, int thick, int rotate,
                  const TextLineStyle& style, ScatterRandom& random, bool scatterAfter)
{
    // Pages rotated by 90 or 270 degrees are thick x len; the others len x thick.
    const bool turned = rotate == 1 || rotate == 3;
    const int pw = turned ? thick : len;
    const int ph = turned ? len : thick;
    // The page Surface is reused and is only recreated when its size has to change.
    if (page.Width() != pw || page.Height() != ph)
        page.Create(pw, ph);
    RotateOntoPage(page, picture, sx, 0, len, thick, rotate);
    // RenderPages scatters before rotating and passes false here, so a page is never scattered
    // twice.
    if (scatterAfter && style.WordStyle == 5)
        ScatterPage(page, style.BackColor, style.FontColor, random);
    return writer.WritePage(page);
}

int RenderStrip(CPakWriter& writer, const QString& pakPath, const QString& text, const LineRender& r, int width,
                int height, int L, int isLeftMove, bool isContinue, int rotate)
{
    const QFontMetrics fm(r.font);
    const StripText strip =
        PrepareStripText(text, isContinue, L, [&](const QString& t) { return fm.horizontalAdvance(t); });
    const StripPlan plan = PlanStrip(strip.cx, L);
    if (!writer.Open(pakPath, width, height, r.style.BackColor, isLeftMove, plan.lastPageLength))
        return 0;

    const int T = r.thick;
    // The font height is centred across the strip: T 60 and cy 20 give y 20.
    const int y = (T - r.cy) / 2;
    // The strip is drawn band by band; a band holds whole pages, so its memory does not grow
    // with the length of the text.
    const int perBand = int(std::max<qint64>(1, kStripBandPixels / (qint64(T) * L)));
    const int bandLength = int(std::min<qint64>(qint64(perBand) * L, plan.cx));
    Surface band;
    int bandX = 0, bandW = 0;
    auto ensure = [&](StripSpan span) {
        // A band that already holds the whole span is reused; otherwise a new band is drawn.
        if (bandW > 0 && span.x >= bandX && span.x + span.len <= bandX + bandW)
            return true;
        // For isLeftMove 2 the pages come from the right end backward, so the band ends at the
        // span and reaches back. Otherwise the band starts at the span and reaches forward. Either
        // way it never goes past 0 or cx.
        if (isLeftMove == 2) {
            bandW = std::max(span.len, std::min(bandLength, span.x + span.len));
            bandX = span.x + span.len - bandW;
        } else {
            bandX = span.x;
            bandW = std::max(span.len, std::min(bandLength, plan.cx - span.x));
        }
        if (band.Width() != bandW || band.Height() != T) {
            if (!band.Create(bandW, T))
                return false;
        }
        band.Fill(r.style.BackColor);
        // Drawing at -bandX puts only the band's part of the strip onto it.
        r.Draw(band, -bandX, y, strip.text);
        return true;
    };

    ScatterRandom random;
    Surface page;
    for (int k = 0; k < plan.pages; ++k) {
        const StripSpan span = StripPageSpan(plan, L, k, isLeftMove);
        if (!ensure(span) ||
            !WritePicture(writer, band, page, span.x - bandX, span.len, T, rotate, r.style, random, true))
            return 0;
    }
    if (isContinue) {
        const StripSpan span = ContinuationSpan(plan, L, isLeftMove);
        if (!ensure(span) ||
            !WritePicture(writer, band, page, span.x - bandX, span.len, T, rotate, r.style, random, true))
            return 0;
    }
    // A strip returns its width in pixels, not its page count.
    return writer.Commit(plan.pages) ? plan.cx : 0;
}

int RenderPages(CPakWriter& writer, const QString& pakPath, const QString& text, const LineRender& r, int width,
                int height, int L, int rotate)
{
    if (!writer.Open(pakPath, width, height, r.style.BackColor, 0))
        return 0;
    const QFontMetrics fm(r.font);
    const std::vector<int> starts = CharacterStarts(text);
    std::vector<int> advances;
    advances.reserve(starts.size());
    QHash<QString, int> widths; // texts repeat their characters: measure each once
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        const QString ch = text.mid(starts[i], starts[i + 1] - starts[i]);
        auto it = widths.find(ch);
        if (it == widths.end())
            it = widths.insert(ch, fm.horizontalAdvance(ch));
        advances.push_back(*it);
    }
    const std::vector<TextPiece> pieces = BreakIntoPieces(advances, L);

    const int T = r.thick;
    Surface picture(L, T);
    Surface page;
    ScatterRandom random;
    int count = 0;
    for (const TextPiece& piece : pieces) {
        const QString t =
            text.mid(starts[size_t(piece.begin)], starts[size_t(piece.end)] - starts[size_t(piece.begin)]);
        const int cx = fm.horizontalAdvance(t);
        picture.Fill(r.style.BackColor);
        // Each piece is centred along L; a piece holding one over-wide character gets a negative x
        // and is cut at both ends.
        r.Draw(picture, (L - cx) / 2, (T - r.cy) / 2, t);
        if (r.style.WordStyle == 5)
            ScatterPage(picture, r.style.BackColor, r.style.FontColor, random);
        if (!WritePicture(writer, picture, page, 0, L, T, rotate, r.style, random, false))
            return 0;
        ++count;
    }
    return writer.Commit(count) ? count : 0;
}

} // namespace

int RenderTextLineToPak(const ProgramFolder& folder, int height, const TextLineStyle& style, const QString& name,
                        int width, int isLeftMove, int isContinue, int rotateValue)
{
    if (!IsGuidText(name.toStdU16String()) || width <= 0 || height <= 0)
        return 0;
    QByteArray bytes;
    if (!ReadRegularFile(folder.ContentPath(name, "txt"), bytes, kMaxWholeMediaFileBytes))
        return 0;
    const QString text = ReadSingleLineText(bytes);

    // A rotateValue outside 0 to 3 counts as 0.
    const int rotate = rotateValue >= 0 && rotateValue <= 3 ? rotateValue : 0;
    const bool turned = rotate == 1 || rotate == 3;
    // L is the length along the text, which is the page height when turned; the thickness is the
    // other side.
    const int L = turned ? height : width;
    LineRender r{MakeTextFont(style.FontName, PointsToFontHeight(style.FontSize), style.Bold != 0,
                              (style.Italic & 0xFF) != 0, (style.UnderLine & 0xFF) != 0),
                 style, turned ? width : height, 0};
    r.cy = QFontMetrics(r.font).height();

    CPakWriter writer;
    const QString pak = folder.PakPath(name);
    // Only strips use isContinue; any other isLeftMove pages the text piece by piece.
    if (isLeftMove == 1 || isLeftMove == 2)
        return RenderStrip(writer, pak, text, r, width, height, L, isLeftMove, isContinue != 0, rotate);
    return RenderPages(writer, pak, text, r, width, height, L, rotate);
}

} // namespace vx
