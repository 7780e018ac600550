// Writes the module and wiring presets that the program folder holds:
//
//   module_presets <output folder>
//
// <output folder>/module/100000/1032/SM16188.mzxx  the module of the SM16188 chip
// <output folder>/RovErod/<number>.zx               the numbered presets of the common scans
// <output folder>/RovErod/ZB单双色系列/*.zx          single- and dual-colour series
// <output folder>/RovErod/ZB全彩系列/*.zx            full-colour series
// <output folder>/RovErod/UserDefined/              the user's wirings (none yet)
//
// Every wiring is computed here from its module figures and the order in which the module's
// shift registers run through it, so the presets are our own.
#include "hardware/ModuleInfoFile.h"
#include "hardware/WiringFile.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <vector>

namespace sp = vx::sp;

namespace {

// How the shift-register chain of one scan line runs through the module.
enum class Route {
    Straight, // each scan band is one run across the whole width, bands top to bottom
    Zigzag8,  // runs of 8 columns, visiting every band of those columns before moving right
    Zigzag16, // the same with runs of 16 columns
    Reverse,  // straight, the chain entering at the right edge
};

struct Wiring {
    int width, height, extraction, scan; // scan lines: 1 (static) .. 32
    Route route;
};

// Entry W x r + c: the position of module pixel (r, c) in the serial data, counted across scan
// lines (position within the line + scan line x positions per line); 0xFFFF past the module.
std::vector<uint8_t> Table(const Wiring& w)
{
    const int bands = w.height / w.scan;
    const int perLine = (w.width + w.extraction) * w.height / w.scan;
    std::vector<uint8_t> bytes(kWiringTableSize, 0xFF);
    for (int r = 0; r < w.height; ++r)
        for (int c = 0; c < w.width; ++c) {
            const int band = r / w.scan;
            const int line = r % w.scan;
            int position = 0;
            switch (w.route) {
            case Route::Straight:
                position = band * w.width + c;
                break;
            case Route::Reverse:
                position = band * w.width + (w.width - 1 - c);
                break;
            case Route::Zigzag8:
            case Route::Zigzag16: {
                const int run = w.route == Route::Zigzag8 ? 8 : 16;
                position = ((c / run) * bands + band) * run + c % run;
                break;
            }
            }
            const std::size_t entry = std::size_t(w.width) * std::size_t(r) + std::size_t(c);
            if (entry < kWiringTableSize / 2)
                vx::StoreU16(bytes.data() + 2 * entry, uint16_t(position + line * perLine));
        }
    return bytes;
}

ScreenParams Figures(const Wiring& w)
{
    ScreenParams p{};
    p.setU8(sp::kModuleWidth, uint8_t(w.width & 0xFF));
    p.setU8(sp::kModuleHeight, uint8_t(w.height));
    p.setU8(sp::kExtractionPoints, uint8_t(w.extraction));
    p.setU8(sp::kScanLines, uint8_t(w.scan - 1));
    return p;
}

bool WriteWiring(const QString& path, const Wiring& w)
{
    const std::vector<uint8_t> table = Table(w);
    if (vx::WriteWiringFile(path, Figures(w), table.data(), table.size()))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

struct Numbered {
    int number;
    Wiring wiring;
};

// The numbered presets: the first two digits give the scan (10 static, 11 1/2, 12 1/4, 13 1/8,
// 14 1/16, 17 1/32); the language files name each number in section ROVEROD.
const Numbered kNumbered[] = {
    {1001, {32, 16, 0, 1, Route::Straight}},  {1002, {16, 8, 0, 1, Route::Straight}},
    {1101, {32, 16, 0, 2, Route::Straight}},  {1102, {32, 16, 0, 2, Route::Zigzag8}},
    {1201, {32, 16, 0, 4, Route::Straight}},  {1202, {32, 16, 0, 4, Route::Zigzag8}},
    {1203, {32, 16, 0, 4, Route::Zigzag16}},  {1204, {32, 16, 0, 4, Route::Reverse}},
    {1301, {32, 16, 0, 8, Route::Straight}},  {1302, {32, 16, 0, 8, Route::Zigzag8}},
    {1303, {64, 32, 0, 8, Route::Zigzag16}},  {1401, {32, 32, 0, 16, Route::Straight}},
    {1402, {64, 32, 0, 16, Route::Straight}}, {1403, {64, 32, 0, 16, Route::Zigzag16}},
    {1701, {64, 64, 0, 32, Route::Straight}}, {1702, {64, 32, 0, 32, Route::Reverse}},
};

struct Named {
    const char* name;
    Wiring wiring;
};

const Named kMonoSeries[] = {
    {"P10 1-4 Zigzag8", {32, 16, 0, 4, Route::Zigzag8}},
    {"P10 1-4 Zigzag16", {32, 16, 0, 4, Route::Zigzag16}},
    {"P10 1-16 Straight", {32, 16, 0, 16, Route::Straight}},
    {"P4.75 1-16 Straight", {64, 32, 0, 16, Route::Straight}},
};

const Named kColourSeries[] = {
    {"P5 1-16 Straight", {64, 32, 0, 16, Route::Straight}},
    {"P4 1-16 Straight", {64, 32, 0, 16, Route::Straight}},
    {"P3 1-32 Straight", {64, 64, 0, 32, Route::Straight}},
    {"P10 1-4 Zigzag8 (4 extraction points)", {32, 16, 4, 4, Route::Zigzag8}},
};

// The module of the SM16188 chip: 32 x 16 at 1/8 scan, straight.
bool WriteSm16188(const QString& path)
{
    const Wiring w{32, 16, 0, 8, Route::Straight};
    ScreenParams p = Figures(w);
    const uint8_t colours[4] = {1, 2, 3, 0};
    for (std::size_t i = 0; i < 4; ++i)
        p.setU8(sp::kColourMap + i, colours[i]);
    p.setU8(sp::kDecoderType, 1);
    p.setU8(sp::kOePolarity, 1);
    p.setU8(sp::kDataPolarity, 1);
    p.setU8(sp::kDriverChip, 10);
    p.setU8(sp::kModuleDataWidth, 32);
    p.setU8(sp::kGroupHeight, 16);
    p.setU8(sp::kTileWidth, 32);
    p.setU8(sp::kTileHeight, 16);
    p.setU8(sp::kGreyBits, 1);
    const std::vector<uint8_t> table = Table(w);
    if (vx::WriteModuleInfoFile(path, p, table.data(), table.size(),
                                vx::JoinModuleDescription({"SM16188", "SM16188", "32*16", "HUB75", "", ""})))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_presets <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString mono = out + QStringLiteral("/RovErod/ZB单双色系列");
    const QString colour = out + QStringLiteral("/RovErod/ZB全彩系列");
    for (const QString& folder :
         {out + QStringLiteral("/module/100000/1032"), out + QStringLiteral("/RovErod/UserDefined"), mono, colour})
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
            return 1;
        }
    bool ok = WriteSm16188(out + QStringLiteral("/module/100000/1032/SM16188.mzxx"));
    for (const Numbered& n : kNumbered)
        ok = WriteWiring(out + QStringLiteral("/RovErod/%1.zx").arg(n.number), n.wiring) && ok;
    for (const Named& n : kMonoSeries)
        ok = WriteWiring(mono + QLatin1Char('/') + QString::fromUtf8(n.name) + QStringLiteral(".zx"), n.wiring) && ok;
    for (const Named& n : kColourSeries)
        ok = WriteWiring(colour + QLatin1Char('/') + QString::fromUtf8(n.name) + QStringLiteral(".zx"), n.wiring) && ok;
    return ok ? 0 : 1;
}
