// Reads one page cache, page by page (items that show pages with entry and exit effects) or as
// a strip (single-line text that scrolls). The header and the exact file length are checked
// when the reader opens, so a corrupt or truncated cache is refused instead of drawn.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/render/PakFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vx {

class CPakReader {
public:
    CPakReader();
    ~CPakReader();
    CPakReader(const CPakReader&) = delete;
    CPakReader& operator=(const CPakReader&) = delete;

    // The owner opens the file (or hands over the cache's bytes) before OpenPages/OpenStrip.
    bool Open(const QString& path);
    bool OpenData(const QByteArray& bytes);

    // Page-by-page play: checks the header (a page cache with at least one page and exactly the
    // length it promises) and prepares the page buffer. stayTenths is the item's stay time in
    // tenths of a second, frameRate the screen's frames per second.
    bool OpenPages(int stayTenths, int frameRate, int offline);
    // Reads the next page and stretches it onto (0, 0, width, height) of dc. 0 after the last
    // page or on a read error.
    int DrawNextPage(Surface& dc, int width, int height);

    // Strip reading in a ScrollDirection (0 left, 1 right, 2 up, 3 down).
    bool OpenStrip(int isContinue, int direction);
    // Draws the next strip page (or the closing blank page in key1) at (0, 0) at its own size
    // and returns that size. 0 once the strip is done or on a read error.
    int NextStripPage(Surface& dc, int* pageWidth, int* pageHeight);
    // Draws the continuation page shifted by offset pixels along the direction of travel. 0 when
    // the cache holds no continuation page or it cannot be read.
    int DrawContinuationPage(Surface& dc, int offset);
    bool IsStripDone() const;

    const PakHeader& Header() const { return m_header; }

    // Kept for the media item that times the pages.
    int PagesRead = 0;
    int StayMs = 0;
    int StayFrames = 0;
    int Offline = 0;
    std::int64_t StartTick = 0;
    int FrameCount = 0;
    // Strip state.
    int LastPageLength = 0;
    int TailDone = 1;
    int ScrollDirection = 0;

private:
    bool ReadHeader(int minPages);
    bool ReadPage(int w, int h);

    std::unique_ptr<QIODevice> m_dev;
    PakHeader m_header;
    std::vector<std::uint8_t> m_page;
    Surface m_scratch;
    bool m_hasContinuation = false;
};

} // namespace vx
