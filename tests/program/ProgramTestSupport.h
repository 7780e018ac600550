// A private program folder per test, so tests run in parallel without sharing files.
#pragma once

#include "program/ProgramTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vx::test {

class TempProgramFolder {
public:
    TempProgramFolder()
    {
        std::string pattern = (QDir::tempPath() + QStringLiteral("/vx-program-XXXXXX")).toStdString();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        root_ = QString::fromLocal8Bit(made) + u'/';
    }
    ~TempProgramFolder() { QDir(root_).removeRecursively(); }

    const QString& Root() const { return root_; }
    QString Path(const QString& name) const { return root_ + name; }

    ProgramFolder Folder() const
    {
        ProgramFolder folder(root_);
        folder.SetRichTextTemplatePath(QStringLiteral(VEXALO_SOURCE_DIR "/resources/data/template/RichText.rtf"));
        folder.EnsureFolders();
        return folder;
    }

private:
    QString root_;
};

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace vx::test
