// A temporary program folder for one test: VEXALO_HOME points at it while the test runs.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

class TempHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The variable holds the folder's path in the file system's encoding.
        setenv("VEXALO_HOME", QFile::encodeName(m_dir.path()).constData(), 1);
    }
    void TearDown() override { unsetenv("VEXALO_HOME"); }

    // Path("") gives the folder itself followed by '/'.
    QString Path(const QString& rel) const { return m_dir.path() + '/' + rel; }

    void Put(const QString& rel, const QByteArray& data) const
    {
        const QString p = Path(rel);
        // Missing parent folders are made first, so nested names like "lib/sub/d.mzxx" can be
        // written directly.
        QDir().mkpath(p.left(p.lastIndexOf('/')));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QByteArray Get(const QString& rel) const
    {
        QFile f(Path(rel));
        // A missing or unreadable file reads as an empty array, not a failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};
