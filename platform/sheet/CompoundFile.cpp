#include "platform/sheet/CompoundFile.h"

#include <QString>

#include <cstdint>

namespace vx {

namespace {

uint16_t U16(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint32_t U32(const QByteArray& b, qsizetype at)
{
    return uint32_t(U16(b, at)) | (uint32_t(U16(b, at + 2)) << 16);
}

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kMaxRegular = 0xFFFFFFFA;

class Container {
public:
    explicit Container(const QByteArray& f) : m_f(f) {}

    bool Open()
    {
        if (m_f.size() < 512 || !m_f.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const int shift = U16(m_f, 30);
        if (shift != 9 && shift != 12)
            return false;
        m_sector = qsizetype(1) << shift;
        m_sectors = (m_f.size() - m_sector + m_sector - 1) / m_sector;
        if (m_sectors <= 0)
            return false;
        // The sector allocation table, from the header's list and its continuation sectors.
        std::vector<uint32_t> fatSectors;
        for (int i = 0; i < 109; ++i) {
            const uint32_t s = U32(m_f, 76 + 4 * i);
            if (s <= kMaxRegular)
                fatSectors.push_back(s);
        }
        uint32_t dif = U32(m_f, 68);
        for (qsizetype steps = 0; dif <= kMaxRegular && steps < m_sectors; ++steps) {
            const qsizetype at = Offset(dif);
            if (at < 0)
                return false;
            for (qsizetype i = 0; i + 1 < m_sector / 4; ++i) {
                const uint32_t s = U32(m_f, at + 4 * i);
                if (s <= kMaxRegular)
                    fatSectors.push_back(s);
            }
            dif = U32(m_f, at + m_sector - 4);
        }
        for (uint32_t s : fatSectors) {
            const qsizetype at = Offset(s);
            if (at < 0)
                return false;
            for (qsizetype i = 0; i < m_sector / 4 && qsizetype(m_fat.size()) < m_sectors; ++i)
                m_fat.push_back(U32(m_f, at + 4 * i));
        }
        m_dirStart = U32(m_f, 48);
        m_miniCutoff = U32(m_f, 56);
        m_miniFatStart = U32(m_f, 60);
        return true;
    }

    bool Stream(const QString& name, QByteArray& out)
    {
        QByteArray dir;
        if (!Chain(m_dirStart, -1, dir))
            return false;
        // Entry 0 is the root: its chain holds the mini stream.
        uint32_t rootStart = kEndOfChain;
        qint64 rootSize = 0;
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const int type = uint8_t(dir[at + 66]);
            const int nameBytes = std::min<int>(U16(dir, at + 64), 64);
            QString entry;
            for (int i = 0; i + 1 < nameBytes; i += 2) {
                const char16_t c = char16_t(U16(dir, at + i));
                if (!c)
                    break;
                entry.append(QChar(c));
            }
            const uint32_t start = U32(dir, at + 116);
            const qint64 size = qint64(U32(dir, at + 120));
            if (type == 5) {
                rootStart = start;
                rootSize = size;
            } else if (type == 2 && entry.compare(name, Qt::CaseInsensitive) == 0) {
                if (size > m_f.size())
                    return false;
                if (size >= m_miniCutoff)
                    return Chain(start, size, out);
                QByteArray mini, miniFat;
                if (!Chain(rootStart, rootSize, mini) || !Chain(m_miniFatStart, -1, miniFat))
                    return false;
                out.clear();
                uint32_t s = start;
                for (qsizetype steps = 0; out.size() < size; ++steps) {
                    const qsizetype from = qsizetype(s) * 64;
                    if (s > kMaxRegular || steps > mini.size() / 64 || from + 64 > mini.size())
                        return false;
                    out.append(mini.constData() + from, 64);
                    const qsizetype next = qsizetype(s) * 4;
                    if (next + 4 > miniFat.size()) {
                        if (out.size() >= size)
                            break;
                        return false;
                    }
                    s = U32(miniFat, next);
                }
                out.truncate(qsizetype(size));
                return true;
            }
        }
        return false;
    }

private:
    qsizetype Offset(uint32_t s) const
    {
        if (s > kMaxRegular || qsizetype(s) >= m_sectors)
            return -1;
        const qsizetype at = (qsizetype(s) + 1) * m_sector;
        return at + m_sector <= m_f.size() ? at : -1;
    }

    // Follows a chain of regular sectors; size -1 takes the whole chain.
    bool Chain(uint32_t s, qint64 size, QByteArray& out) const
    {
        out.clear();
        for (qsizetype steps = 0; s != kEndOfChain && (size < 0 || out.size() < size); ++steps) {
            const qsizetype at = Offset(s);
            if (at < 0 || steps >= m_sectors || s >= m_fat.size())
                return false;
            out.append(m_f.constData() + at, m_sector);
            s = m_fat[s];
        }
        if (size >= 0) {
            if (out.size() < size)
                return false;
            out.truncate(qsizetype(size));
        }
        return true;
    }

    const QByteArray& m_f;
    qsizetype m_sector = 512;
    qsizetype m_sectors = 0;
    std::vector<uint32_t> m_fat;
    uint32_t m_dirStart = kEndOfChain;
    uint32_t m_miniFatStart = kEndOfChain;
    qint64 m_miniCutoff = 4096;
};

} // namespace

bool ReadCompoundStream(const QByteArray& file, const QString& name, QByteArray& out)
{
    Container c(file);
    return c.Open() && c.Stream(name, out);
}

std::vector<std::pair<int, int>> FindBiffBoolErrCells(const QByteArray& wb)
{
    std::vector<std::pair<int, int>> cells;
    // The globals: the first BOUNDSHEET record of a worksheet gives the offset of its BOF.
    qsizetype sheetAt = -1;
    for (qsizetype at = 0; at + 4 <= wb.size();) {
        const uint16_t type = U16(wb, at), len = U16(wb, at + 2);
        if (at + 4 + len > wb.size())
            break;
        if (type == 0x0085 && len >= 6 && uint8_t(wb[at + 4 + 5]) == 0) {
            sheetAt = qsizetype(U32(wb, at + 4));
            break;
        }
        if (type == 0x000A) // end of the globals
            break;
        at += 4 + len;
    }
    if (sheetAt < 0 || sheetAt + 4 > wb.size() || U16(wb, sheetAt) != 0x0809)
        return cells;
    for (qsizetype at = sheetAt + 4 + U16(wb, sheetAt + 2); at + 4 <= wb.size();) {
        const uint16_t type = U16(wb, at), len = U16(wb, at + 2);
        if (at + 4 + len > wb.size() || type == 0x000A)
            break;
        if (type == 0x0205 && len >= 8)
            cells.emplace_back(U16(wb, at + 4), U16(wb, at + 6));
        at += 4 + len;
    }
    return cells;
}

} // namespace vx
