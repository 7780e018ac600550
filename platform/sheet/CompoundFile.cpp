/*
 * Reads one named stream out of a compound file held in memory, and writes a compound file that
 * holds a single stream. Container::Open must run before Stream: it checks the header, takes the
 * sector size, and builds the sector allocation table from the header's 109 slots and the chain of
 * list sectors after them. Stream then reads the directory through that table, finds the root
 * entry and the named stream entry, and follows either a chain of regular sectors or, for a small
 * stream, a chain of 64-byte mini sectors inside the root's chain. WriteCompoundFile lays out the
 * header sector, the stream's sectors, one directory sector and then the table's own sectors.
 */
#include "platform/sheet/CompoundFile.h"

#include "platform/wire/ByteOrder.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vx {

namespace {

// Little-endian reads with no bounds check of their own: the caller keeps at + 2 (or at + 4 for
// U32) within b.
uint16_t U16(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint32_t U32(const QByteArray& b, qsizetype at)
{
    return uint32_t(U16(b, at)) | (uint32_t(U16(b, at + 2)) << 16);
}

// Values of the allocation table above kMaxRegular are markers, not sector numbers.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kFree = 0xFFFFFFFF; // an unused sector, or no directory entry

class Container {
public:
    explicit Container(const QByteArray& f) : m_f(f) {}

    bool Open()
    {
        // A file needs at least a whole 512-byte header that starts with the eight-byte signature.
        if (m_f.size() < 512 || !m_f.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        // The sector shift at offset 30 allows only 512- or 4096-byte sectors.
        const int shift = U16(m_f, 30);
        if (shift != 9 && shift != 12)
            return false;
        m_sector = qsizetype(1) << shift;
        // Sectors after the header, a partial last one counted: 512 + 1000 bytes with 512-byte
        // sectors gives (1000 + 511) / 512 = 2; Offset later refuses the partial one.
        m_sectors = (m_f.size() - m_sector + m_sector - 1) / m_sector;
        if (m_sectors <= 0)
            return false;
        // The sector allocation table, from the header's list and its continuation sectors.
        std::vector<uint32_t> fatSectors;
        // The header lists up to 109 table sectors from offset 76; free or end markers are
        // skipped.
        for (int i = 0; i < 109; ++i) {
            const uint32_t s = U32(m_f, 76 + 4 * i);
            if (s <= kMaxRegular)
                fatSectors.push_back(s);
        }
        // Each list sector holds m_sector / 4 - 1 more table sectors, and its last four bytes name
        // the next list sector; steps are bounded by the sector count, so a looping list ends.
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
            // The table keeps at most one entry per sector of the file.
            for (qsizetype i = 0; i < m_sector / 4 && qsizetype(m_fat.size()) < m_sectors; ++i)
                m_fat.push_back(U32(m_f, at + 4 * i));
        }
        // Directory start, mini-stream cutoff and mini-table start, from header offsets 48, 56 and
        // 60.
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
        // Directory entries are 128 bytes: the UTF-16 name in the first 64, its byte length
        // (terminator included) at 64, the type at 66, the start sector at 116, and the low 32
        // bits of the size at 120.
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
            // Type 5 is the root and type 2 a stream; the root's chain is known only once its
            // entry has been met, as entry 0 is met first.
            if (type == 5) {
                rootStart = start;
                rootSize = size;
            } else if (type == 2 && entry.compare(name, Qt::CaseInsensitive) == 0) {
                // A stream larger than the file cannot be in it, so it is refused before anything
                // is gathered for it.
                if (size > m_f.size())
                    return false;
                // Streams of at least the cutoff sit in regular sectors; smaller ones in mini
                // sectors chained through the mini table.
                if (size >= m_miniCutoff)
                    return Chain(start, size, out);
                QByteArray mini, miniFat;
                if (!Chain(rootStart, rootSize, mini) || !Chain(m_miniFatStart, -1, miniFat))
                    return false;
                out.clear();
                uint32_t s = start;
                // Each step copies one 64-byte mini sector; steps are bounded by the number of
                // mini sectors, so a looping chain ends.
                for (qsizetype steps = 0; out.size() < size; ++steps) {
                    const qsizetype from = qsizetype(s) * 64;
                    if (s > kMaxRegular || steps > mini.size() / 64 || from + 64 > mini.size())
                        return false;
                    out.append(mini.constData() + from, 64);
                    const qsizetype next = qsizetype(s) * 4;
                    // A mini table too short for the next link is acceptable only once enough
                    // bytes are gathered.
                    if (next + 4 > miniFat.size()) {
                        if (out.size() >= size)
                            break;
                        return false;
                    }
                    s = U32(miniFat, next);
                }
                // Drops the padding of the last mini sector.
                out.truncate(qsizetype(size));
                return true;
            }
        }
        return false;
    }

private:
    // Sector s starts one sector past the header: with 512-byte sectors, sector 3 is at 2048.
    // Gives -1 for a marker, a sector past the count, or one the file does not hold in full.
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
        // Ends at the end marker or once size bytes are gathered; the step bound stops a looping
        // chain.
        for (qsizetype steps = 0; s != kEndOfChain && (size < 0 || out.size() < size); ++steps) {
            const qsizetype at = Offset(s);
            // A sector the table has no entry for ends the read as damaged.
            if (at < 0 || steps >= m_sectors || s >= m_fat.size())
                return false;
            out.append(m_f.constData() + at, m_sector);
            s = m_fat[s];
        }
        // A sized read must reach its size, and loses its last sector's padding.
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

QByteArray WriteCompoundFile(const QString& name, const QByteArray& stream)
{
    // Layout: header sector, stream sectors 0 to streamSectors - 1, the directory in the next
    // sector, then the table's sectors.
    constexpr qsizetype kSector = 4096;
    constexpr qsizetype kPerFatSector = kSector / 4;
    const qsizetype streamSectors = (stream.size() + kSector - 1) / kSector;
    // The sector table covers the stream, the directory and itself.
    const qsizetype fatSectors = (streamSectors + 1 + kPerFatSector - 2) / (kPerFatSector - 1);
    // Only the header's 109 slots are used, and a name of 31 characters plus its terminator fills
    // the 64-byte name field.
    if (fatSectors > 109 || name.size() > 31)
        return {};
    const uint32_t directory = uint32_t(streamSectors);
    // Zero-filled, so unused names, fields and the padding of the stream's last sector are zero.
    QByteArray file((1 + streamSectors + 1 + fatSectors) * kSector, '\0');
    auto* f = reinterpret_cast<uint8_t*>(file.data());

    std::memcpy(f, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    StoreU16(f + 24, 0x003E); // minor version
    StoreU16(f + 26, 4);      // major version: 4096-byte sectors
    StoreU16(f + 28, 0xFFFE); // little-endian
    StoreU16(f + 30, 12);     // sector shift
    StoreU16(f + 32, 6);      // mini-sector shift
    StoreU32(f + 40, 1);      // directory sectors
    StoreU32(f + 44, uint32_t(fatSectors));
    StoreU32(f + 48, directory);
    StoreU32(f + 56, 0);           // mini-stream cutoff: every stream in regular sectors
    StoreU32(f + 60, kEndOfChain); // no mini sector table
    StoreU32(f + 68, kEndOfChain); // no further sector-table list
    // The table's sectors follow the directory; the remaining slots are free.
    for (int i = 0; i < 109; ++i)
        StoreU32(f + 76 + 4 * i, i < fatSectors ? uint32_t(directory + 1 + i) : kFree);

    uint8_t* body = f + kSector;
    std::memcpy(body, stream.constData(), std::size_t(stream.size()));

    // The directory: the root storage and the stream, the other entries unused.
    uint8_t* dir = body + directory * kSector;
    // 32 entries per sector; their left, right and child links at 68, 72 and 76 start free, so
    // unused entries link nowhere.
    for (qsizetype e = 0; e < kSector / 128; ++e)
        for (int link = 68; link <= 76; link += 4)
            StoreU32(dir + e * 128 + link, kFree);
    auto entry = [&](int index, const QString& entryName, uint8_t type, uint32_t child, uint32_t start,
                     qsizetype size) {
        uint8_t* e = dir + index * 128;
        for (qsizetype i = 0; i < entryName.size(); ++i)
            StoreU16(e + 2 * i, entryName[i].unicode());
        // The length counts the terminator in bytes: "Workbook" gives 2 * 9 = 18.
        StoreU16(e + 64, uint16_t(2 * (entryName.size() + 1)));
        e[66] = type;
        e[67] = 1; // black
        StoreU32(e + 76, child);
        StoreU32(e + 116, start);
        StoreU32(e + 120, uint32_t(size));
    };
    // The root's child is entry 1, and it has no mini stream (end marker, size 0).
    entry(0, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // An empty stream owns no sectors and starts at the end marker.
    entry(1, name, 2, kFree, stream.isEmpty() ? kEndOfChain : 0, stream.size());

    // The sector table: the stream's chain, the directory's, and the table's own sectors.
    uint8_t* fat = dir + kSector;
    for (qsizetype i = 0; i < fatSectors * kPerFatSector; ++i)
        StoreU32(fat + 4 * i, kFree);
    // Sector i links to i + 1 and the last ends the chain: 3 sectors give 0 to 1, 1 to 2, 2 to the
    // end marker.
    for (qsizetype i = 0; i < streamSectors; ++i)
        StoreU32(fat + 4 * i, i + 1 < streamSectors ? uint32_t(i + 1) : kEndOfChain);
    StoreU32(fat + 4 * directory, kEndOfChain);
    for (qsizetype i = 0; i < fatSectors; ++i)
        StoreU32(fat + 4 * (directory + 1 + i), kFatSector);
    return file;
}

} // namespace vx
