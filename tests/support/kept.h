#pragma once
// Results kept beside the tests (tests/data/): a test compares what it got, line by line, with
// the kept file; with CORVANE_RECORD=1 it writes the kept file anew and is skipped.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

inline QString KeptFile(const QString& name)
{
    return QString::fromUtf8(CORVANE_SOURCE_DIR) + "/tests/data/" + name;
}

// Call as the test's last statement: it may skip the test.
inline void CompareWithKept(const QString& name, const QString& got)
{
    const QString path = KeptFile(name);
    if (qEnvironmentVariableIntValue("CORVANE_RECORD") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(got.toUtf8());
        GTEST_SKIP() << "recorded anew";
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "nothing kept at " << path.toStdString();
    const QStringList want = QString::fromUtf8(kept.readAll()).split('\n');
    const QStringList lines = got.split('\n');
    ASSERT_EQ(lines.size(), want.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), want[i].toStdString()) << name.toStdString() << " line " << i + 1;
}

} // namespace testsupport
