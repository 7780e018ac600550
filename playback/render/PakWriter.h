// Writes a page cache. The file is built under a temporary name and renamed into place by
// Commit, so a crash or a failed write never leaves half a cache under the real name; without
// Commit nothing is written at all.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/render/PakFile.h"

#include <QString>
#include <memory>
#include <vector>

class QSaveFile;

namespace vx {

class CPakWriter {
public:
    CPakWriter();
    ~CPakWriter();
    CPakWriter(const CPakWriter&) = delete;
    CPakWriter& operator=(const CPakWriter&) = delete;

    // Starts a cache for pages of width x height. key2 0 writes a page cache; 1 or 2 a strip
    // cache, whose lastPageLength follows the header. False when the size or key2 is not valid
    // or the file cannot be created.
    bool Open(const QString& path, int width, int height, COLORREF key1, int key2, int lastPageLength = 0);
    // Appends the w x h region of the surface at (x, y) as one page image (a strip's last page
    // is narrower or lower than the others; the continuation page is appended the same way).
    bool WritePage(const Surface& s, int x, int y, int w, int h);
    bool WritePage(const Surface& s) { return WritePage(s, 0, 0, s.Width(), s.Height()); }
    // Rewrites the header with the final page count and puts the file in place.
    bool Commit(int pageCount);
    // Drops everything written; the previous file, if any, stays.
    void Cancel();

private:
    std::unique_ptr<QSaveFile> m_file;
    PakHeader m_header;
    int m_lastPageLength = 0;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace vx
