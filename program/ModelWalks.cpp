/*
 * Walks the programs and areas of a play list to prepare it for playing and sending. Where
 * IsPakStale reports a stale cache, the text-like items of drawn areas are rendered again through
 * an IPageRenderer, and the page counts stored then feed ComputePlayTimes. Times are computed in
 * 64 bits and saturated to 32 bits at each step. The checks scan in list order and stop at the
 * first offending area.
 */
#include "program/ModelWalks.h"

#include "platform/sys/MediaKind.h"
#include "program/AreaLimits.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vx {

namespace {

// For example, 3,000,000,000 becomes INT32_MAX instead of wrapping to a negative value.
int32_t Saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// x cut toward zero, held to the 32-bit range.
int32_t Cut(double x)
{
    // NaN gives 0. The range tests come before the cast because converting an out-of-range double
    // to int32 is undefined; in range, 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(x))
        return 0;
    if (x >= double(INT32_MAX))
        return INT32_MAX;
    if (x <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(x);
}

int32_t Add(int32_t a, int32_t b)
{
    // The sum is widened first, so INT32_MAX + 1 saturates instead of overflowing.
    return Saturate(int64_t(a) + b);
}

// Entry, stay and exit of one page: OutTime + DelayTime, plus InTime when there is an entry effect.
template <class Item>
int64_t PageTime(const Item& it)
{
    // OutTime 20, DelayTime 30 and InTime 10 give 60 with InStyle 1 and 50 with InStyle 0. The
    // result is 64 bits wide before callers multiply it by PageCount.
    return int64_t(it.OutTime) + it.DelayTime + (it.InStyle > 0 ? it.InTime : 0);
}

QString RtfContentPath(const ProgramFolder& folder, const QString& guid)
{
    return folder.ContentPath(guid, "rtf");
}

} // namespace

Colour AreaKeyColour(const AreaRecord& area)
{
    return area.BackMode != 0 ? Colour(0x010101) : area.BackColor;
}

namespace {

template <class Style, class Item>
void FillTextStyle(Style& s, const Item& item, Colour key)
{
    s.FontName = item.FontName.q();
    s.FontSize = item.FontSize;
    s.Bold = item.Bold;
    s.UnderLine = item.UnderLine;
    s.Italic = item.Italic;
    s.StrikeOut = 0;
    s.FontColor = item.FontColor;
    s.BackColor = key;
    s.WordStyle = item.WordStyle;
    s.StyleColor = item.StyleColor;
}

} // namespace

TextLineStyle MakeTextLineStyle(const SingleLineTextItem& item, Colour key)
{
    TextLineStyle s;
    FillTextStyle(s, item, key);
    return s;
}

TextFileStyle MakeTextFileStyle(const FileItem& item, Colour key)
{
    TextFileStyle s;
    FillTextStyle(s, item, key);
    s.AlignStyle = item.AlignStyle;
    s.IsVertical = item.IsVertical;
    return s;
}

namespace {

// Calls `fn` with every area of the list that is drawn, in list order.
template <class Fn>
void ForEachDrawnArea(const PlayList& list, Fn fn)
{
    for (const PlayEntry& entry : list) {
        // ProgramAreaDrawing is computed per program over its whole area list and indexed in step
        // with entry.Areas. Null area slots are skipped.
        const std::vector<AreaDrawing> drawing = ProgramAreaDrawing(entry.Areas);
        for (size_t i = 0; i < entry.Areas.size(); ++i)
            if (entry.Areas[i] && drawing[i] == AreaDrawing::Drawn)
                fn(*entry.Areas[i]);
    }
}

// Renders the stale page caches of the text items of one area.
void RebuildAreaPages(AreaRecord& area, IPageRenderer& r, const ProgramFolder& folder)
{
    const int w = area.Width();
    const int h = area.Height();
    // Text lines and rich text use this key, file items use the area's BackColor, and tables pass
    // 0. Each kind passes the same value to IsPakStale as it renders with.
    const Colour key = AreaKeyColour(area);
    if (auto* items = area.SingleLineItems()) {
        for (auto& it : *items) {
            const QString guid = it.Guid.q();
            // For text lines the second staleness key is IsLeftMove, so switching between paged
            // and scrolling output renders again. The other kinds pass 0.
            if (r.IsPakStale(guid, w, h, key, it.IsLeftMove))
                it.PageCount = r.RenderTextLineToPak(h, MakeTextLineStyle(it, key), guid, w, it.IsLeftMove,
                                                     it.IsContinue, it.RotateValue);
        }
    } else if (auto* items = area.MultiTextItems()) {
        for (auto& it : *items) {
            const QString guid = it.Guid.q();
            if (r.IsPakStale(guid, w, h, key, 0))
                it.PageCount =
                    r.RenderRtfToPages(RtfContentPath(folder, guid), folder.PakPath(guid), w, h, it.IsVertical, key,
                                       it.WordStyle, it.StyleColor, it.ColorStyle, it.RotateValue);
        }
    } else if (auto* items = area.FileItems()) {
        const Colour back = area.BackColor;
        for (auto& it : *items) {
            // Only file types from MEDIA_TEXT to MEDIA_WORD are rendered into pages; other media
            // are skipped.
            if (it.FileType < MEDIA_TEXT || it.FileType > MEDIA_WORD)
                continue;
            const QString guid = it.Guid.q();
            if (!r.IsPakStale(guid, w, h, back, 0))
                continue;
            if (it.FileType == MEDIA_TEXT) {
                it.PageCount = r.RenderTextFileToPak(guid, it, w, h, MakeTextFileStyle(it, back));
                continue;
            }
            // The remaining paged types render FileName as RTF directly, except Word files, which
            // are first converted into the item's rtf content path.
            QString rtf = it.FileName.q();
            if (it.FileType == MEDIA_WORD) {
                // Whatever the conversion gives, the pages come from the converted file.
                rtf = RtfContentPath(folder, guid);
                r.ConvertWordToRtf(it.FileName.q(), rtf);
            }
            // File items always pass 0 as the rotation, unlike rich-text items.
            it.PageCount = r.RenderRtfToPages(rtf, folder.PakPath(guid), w, h, it.IsVertical, back, it.WordStyle,
                                              it.StyleColor, it.ColorStyle, 0);
        }
    } else if (auto* items = area.GridItems()) {
        for (auto& it : *items)
            if (r.IsPakStale(it.Guid.q(), w, h, 0, 0))
                it.PageCount = r.RenderTableToPages(it, w, h);
    }
}

} // namespace

void RebuildTextPages(const PlayList& list, IPageRenderer& r, const ProgramFolder& folder)
{
    ForEachDrawnArea(list, [&](AreaRecord& area) { RebuildAreaPages(area, r, folder); });
}

int32_t ComputePlayTimes(const PlayList& list, int fps)
{
    // An fps of zero or below counts as 1, so the division below stays finite.
    const double rate = std::max(fps, 1);
    int32_t total = 0;
    for (const PlayEntry& entry : list) {
        // Every entry must hold a program. RealTime is reset first so a time from an earlier call
        // never carries over.
        ProgramRecord& p = *entry.Program;
        p.RealTime = 0;
        // A program with a non-zero StopType adds its PlayTime times 10 to the total. Its area and
        // item times are left as they were, and its RealTime stays 0.
        if (p.StopType != 0) {
            total = Add(total, Saturate(int64_t(p.PlayTime) * 10));
            continue;
        }
        for (AreaRecord* a : entry.Areas) {
            int32_t areaTime = 0;
            if (auto* items = a->SingleLineItems()) {
                for (auto& it : *items) {
                    // A StepPixel of zero or below counts as 0.5. Example: width 200, PageCount
                    // 300, not continuous, PlayCount 2, step 2, fps 50 gives travel 500 and
                    // 500·2·10/2/50 = 100.
                    const double step = it.StepPixel > 0 ? double(it.StepPixel) : 0.5;
                    if (it.IsLeftMove != 0 && it.StopType != 0) {
                        const int64_t span =
                            it.RotateValue != 0 ? int64_t(a->Bottom) - a->Top : int64_t(a->Right) - a->Left;
                        // Continuous scrolling travels only the strip length. Otherwise the strip
                        // also crosses the whole span.
                        const int64_t travel = it.IsContinue != 0 ? it.PageCount : span + it.PageCount;
                        // The product is exact in a double as long as it matters (below 2^53).
                        it.Playtime = Cut(double(travel) * double(it.PlayCount) * 10.0 / step / rate);
                    } else if (it.IsLeftMove != 0) {
                        // A scrolling item with StopType 0 takes its stored LeftMoveTime
                        // unchanged.
                        it.Playtime = it.LeftMoveTime;
                    } else {
                        it.Playtime = Saturate(PageTime(it) * it.PageCount);
                    }
                    areaTime = Add(areaTime, it.Playtime);
                }
            } else if (auto* items = a->MultiTextItems()) {
                for (auto& it : *items) {
                    it.Playtime = Saturate(PageTime(it) * it.PageCount);
                    areaTime = Add(areaTime, it.Playtime);
                }
            } else if (auto* items = a->GridItems()) {
                for (auto& it : *items) {
                    it.Playtime = Saturate(PageTime(it) * it.PageCount);
                    areaTime = Add(areaTime, it.Playtime);
                }
            } else if (auto* items = a->FileItems()) {
                for (auto& it : *items) {
                    int64_t t = PageTime(it);
                    // Paged file types multiply by PageCount; every other medium counts a single
                    // PageTime.
                    if (it.FileType >= MEDIA_TEXT && it.FileType <= MEDIA_WORD)
                        t *= it.PageCount;
                    it.Playtime = Saturate(t);
                    areaTime = Add(areaTime, it.Playtime);
                }
            } else if (a->Type == AREA_CLOCK || a->Type == AREA_TIME) {
                // Clock and timer areas take a fixed 50, and so do window and rectangle mirrors; a
                // mirror of another area takes 0.
                areaTime = 50;
            } else if (const MirrorRecord* m = a->Mirror()) {
                areaTime = m->MirrorType > 0 ? 50 : 0;
            }
            a->PlayTime = areaTime;
            // A program's RealTime is the longest time among its areas, while the list total sums
            // the programs.
            p.RealTime = std::max(p.RealTime, areaTime);
        }
        total = Add(total, p.RealTime);
    }
    return total;
}

std::vector<const AreaRecord*> AreasNotDrawn(const PlayList& list, AreaDrawing reason)
{
    std::vector<const AreaRecord*> found;
    for (const PlayEntry& entry : list) {
        const std::vector<AreaDrawing> drawing = ProgramAreaDrawing(entry.Areas);
        for (size_t i = 0; i < entry.Areas.size(); ++i)
            if (drawing[i] == reason)
                found.push_back(entry.Areas[i]);
    }
    return found;
}

int CheckMirrorAreas(const PlayList& list)
{
    for (const PlayEntry& entry : list)
        for (const AreaRecord* area : entry.Areas) {
            // Only AREA_MIRROR areas that have a mirror record are checked.
            const MirrorRecord* m = area->Type == AREA_MIRROR ? area->Mirror() : nullptr;
            if (!m)
                continue;
            if (m->MirrorType == 0) {
                // The source must be a non-mirror area of the same program, so a mirror pointing
                // at another mirror or at another program's area gives 1052.
                const bool found = std::any_of(entry.Areas.begin(), entry.Areas.end(), [&](const AreaRecord* a) {
                    return a->Type != AREA_MIRROR && a->ID == m->MirrorAreaNo;
                });
                if (!found)
                    return 1052;
            } else if (m->MirrorType == 1 && m->hWnd == 0) {
                return 1053;
            }
        }
    return 0;
}

int CheckUnsendableAreas(const PlayList& list, const std::function<void(int)>& showMessage)
{
    for (const PlayEntry& entry : list) {
        for (const AreaRecord* a : entry.Areas) {
            int key = 0;
            if (a->Type == AREA_CLOCK || a->Type == AREA_TIME)
                key = 1046;
            else if (a->Type == AREA_MIRROR && a->Mirror() && a->Mirror()->MirrorType > 0)
                key = 1049;
            // The scan stops at the first such area, so showMessage, which may be empty, is called
            // at most once.
            if (key) {
                if (showMessage)
                    showMessage(key);
                return 1;
            }
        }
    }
    return 0;
}

int HasFlashContent(const PlayList& list)
{
    for (const PlayEntry& entry : list) {
        for (const AreaRecord* a : entry.Areas) {
            // BackMode values from kFirstFlashBackMode upward count as Flash backgrounds.
            if (a->BackMode >= kFirstFlashBackMode)
                return 1;
            if (auto* items = a->FileItems())
                for (const auto& it : *items)
                    if (it.FileType == MEDIA_FLASH)
                        return 1;
        }
    }
    return 0;
}

void RenderItemPages(SingleLineTextItem& it, const AreaRecord& area, IPageRenderer& r)
{
    // Text lines render with the key colour and text files with the plain BackColor, the same as
    // RebuildAreaPages.
    const Colour key = AreaKeyColour(area);
    it.PageCount = r.RenderTextLineToPak(area.Height(), MakeTextLineStyle(it, key), it.Guid.q(), area.Width(),
                                         it.IsLeftMove, it.IsContinue, it.RotateValue);
}

void RenderItemPages(FileItem& it, const AreaRecord& area, IPageRenderer& r)
{
    it.PageCount =
        r.RenderTextFileToPak(it.Guid.q(), it, area.Width(), area.Height(), MakeTextFileStyle(it, area.BackColor));
}

void RenderFileAreaTextItems(const PlayList& list, IPageRenderer& r)
{
    ForEachDrawnArea(list, [&](AreaRecord& a) {
        // Every MEDIA_TEXT file of a drawn area is rendered, whether or not its cache is stale.
        if (auto* items = a.FileItems())
            for (auto& it : *items)
                if (it.FileType == MEDIA_TEXT)
                    RenderItemPages(it, a, r);
    });
}

} // namespace vx
