// The presets the build stages into the program folder read back through the program's readers:
// the SM16188 module, a numbered wiring for every scan category, and both series folders.
#include "hardware/ModuleInfoFile.h"
#include "hardware/ModuleLibrary.h"
#include "hardware/ModulePage.h"
#include "hardware/WiringFile.h"
#include "hardware/WiringLibrary.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace sp = vx::sp;

TEST(StagedPresetsTest, EveryPresetReadsBack)
{
    // VEXALO_PROGRAM_DIR is a build definition that gives the folder the presets are staged into.
    const QString bin = QStringLiteral(VEXALO_PROGRAM_DIR);
    vx::ModuleInfoFileData module;
    // ASSERT ends the test if the module cannot be read, because the checks after it read its
    // fields.
    ASSERT_EQ(vx::ReadModuleInfoFile(bin + "/module/100000/1032/SM16188.mzxx", module), vx::ModuleFileStatus::Ok);
    EXPECT_FALSE(module.oldLayout);
    EXPECT_EQ(module.params.u8(sp::kDriverChip), vx::kChipSm16188);
    EXPECT_TRUE(vx::DescribeModule(module, 1).readable);
    EXPECT_NE(module.table[0], 0xFF);

    QStringList numbered;
    for (const QFileInfo& f : QDir(bin + "/RovErod").entryInfoList({"*.zx"}, QDir::Files))
        numbered << f.completeBaseName();
    std::set<QString> prefixes;
    for (const QString& n : numbered)
        prefixes.insert(n.left(2));
    for (int category : {vx::kWiringStatic, vx::kWiringScan2, vx::kWiringScan4, vx::kWiringScan8, vx::kWiringScan16,
                         vx::kWiringScan32})
        EXPECT_TRUE(prefixes.count(vx::WiringPresetPrefix(category))) << category;

    int read = 0;
    // The folder names are UTF-8 literals, and QString::fromUtf8 keeps their non-ASCII characters
    // intact.
    for (const char* folder : {"/RovErod", "/RovErod/ZB单双色系列", "/RovErod/ZB全彩系列"}) {
        const QFileInfoList files = QDir(bin + QString::fromUtf8(folder)).entryInfoList({"*.zx"}, QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << folder;
        for (const QFileInfo& f : files) {
            vx::WiringFileData w;
            ASSERT_EQ(vx::ReadWiringFile(f.filePath(), w), vx::WiringFileStatus::Ok) << f.filePath().toStdString();
            EXPECT_EQ(f.size(), qint64(vx::kWiringFileSize));
            // Every module pixel has its own position in the serial data.
            const int width = w.width ? w.width : 256;
            std::set<int> positions;
            // Entries are 16-bit values at byte 2*i, up to 4096 of them. A set as large as the
            // count proves that no position repeats.
            for (int i = 0; i < width * w.height && i < 4096; ++i)
                positions.insert(vx::LoadU16(w.table.data() + 2 * i));
            EXPECT_EQ(int(positions.size()), std::min(4096, width * w.height)) << f.filePath().toStdString();
            ++read;
        }
    }
    // All three folders together must hold at least 20 readable wirings.
    EXPECT_GE(read, 20);
    // UserDefined only has to exist as a folder. Nothing in it is read.
    EXPECT_TRUE(QFileInfo(bin + "/RovErod/UserDefined").isDir());
}
