// A program for the benchmarks: n areas in an even grid over the screen (page text, a picture, a
// clock and scrolling text, in turn), their page caches and pictures written into a folder.
#pragma once

#include "hardware/HardwareGlobals.h"
#include "playback/players/PlayContext.h"
#include "playback/render/PakWriter.h"
#include "program/Records.h"

#include <QImage>
#include <QString>

#include <array>
#include <list>

namespace vx::bench {

// Fills a w by h surface with opaque pixels hashed from x, y and seed, so each area's picture
// differs by its index.
inline vx::Surface Picture(int w, int h, int seed)
{
    vx::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 7 + y * 13 + seed) * 2654435761u >> 8);
    return s;
}

// A program of n areas in an even grid over the screen, with their files in dir.
struct Program {
    vx::ScreenRecord screen;
    vx::ProgramRecord program;
    // A std::list, so emplace_back never moves earlier areas and the pointers pushed into the play
    // list stay valid.
    std::list<vx::AreaRecord> areas;
    vx::PlayList list;
    vx::PlayContext context = vx::DefaultPlayContext(1, 30);

    Program(const QString& dir, int width, int height, int n)
    {
        // The media items take the screen's frame rate from the screen parameters.
        g_screenParams.setU8(vx::sp::kFps, 30);
        // Maps an item's guid to dir/guid.pak, the same path the page caches below are written to.
        context.CachePath = [dir](const QString& guid) { return dir + "/" + guid + ".pak"; };
        screen.Width = width;
        screen.Height = height;
        // Points into this object, so the program and play list are only usable while this Program
        // stays at its address.
        program.Screen = &screen;
        program.StopType = 1;
        program.PlayTime = 1000000;
        program.BackColor = 0x203040;
        list.push_back({&program, {}});
        // Areas per row and per column: 1 for n 1, 2 for n 4, otherwise 4, so n of 1, 4 or 16
        // tiles the screen exactly; e.g. n 4 at 512x256 gives areas of 256x128.
        const int across = n == 1 ? 1 : n == 4 ? 2 : 4;
        const int w = width / across, h = height / across;
        for (int i = 0; i < n; ++i) {
            vx::AreaRecord& a = areas.emplace_back();
            // With four across, area 5 sits in column 1, row 1: Left w, Top h.
            a.Left = (i % across) * w;
            a.Top = (i / across) * h;
            a.Right = a.Left + w;
            a.Bottom = a.Top + h;
            a.ID = i + 1;
            a.AlphaValue = 100;
            // Types cycle with i: page text, picture, clock, scrolling text; the clock needs no
            // file.
            a.Type = std::array{vx::AREA_MULTI_TEXT, vx::AREA_FILE, vx::AREA_CLOCK,
                                vx::AREA_SINGLE_LINE_TEXT}[size_t(i % 4)];
            a.Content = vx::MakeEmptyContent(a.Type);
            // Every odd area is transparent.
            a.IsTransparent = i % 2;
            const QString guid = QString("a%1").arg(i);
            if (a.Type == vx::AREA_MULTI_TEXT) {
                vx::MultiTextItem it;
                it.Guid = guid;
                it.DelayTime = 1000000;
                a.MultiTextItems()->push_back(it);
                vx::CPakWriter wr;
                // One page, committed as a cache of one page.
                wr.Open(dir + "/" + guid + ".pak", w, h, 0, 0);
                wr.WritePage(Picture(w, h, i));
                wr.Commit(1);
            } else if (a.Type == vx::AREA_FILE) {
                vx::FileItem it;
                it.FileType = 4;
                it.DelayTime = 1000000;
                it.FileName = dir + "/" + guid + ".png";
                // The picture goes to disk as a PNG at the item's file name.
                Picture(w, h, i).Image().save(it.FileName.q());
                a.FileItems()->push_back(it);
            } else if (a.Type == vx::AREA_SINGLE_LINE_TEXT) {
                vx::SingleLineTextItem it;
                it.Guid = guid;
                it.IsLeftMove = 1;
                it.StepPixel = 2.0f;
                it.StopType = 0;
                it.LeftMoveTime = 1000000;
                a.SingleLineItems()->push_back(it);
                vx::CPakWriter wr;
                wr.Open(dir + "/" + guid + ".pak", w, h, 0, 1, w / 2);
                vx::Surface strip = Picture(w, h, i);
                // Eight full-width pages and a final half-width one, nine in all, as Commit(9)
                // records.
                for (int k = 0; k < 8; ++k)
                    wr.WritePage(strip);
                wr.WritePage(strip, 0, 0, w / 2, h);
                wr.Commit(9);
            }
            // The single play-list entry pushed above receives every area in creation order.
            list.back().Areas.push_back(&a);
        }
    }
};

} // namespace vx::bench
