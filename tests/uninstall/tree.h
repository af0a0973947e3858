#pragma once
// Folder trees written from a short list and read back as one, for the removal tests.
//   "a/b.cvs"        a file          "a/b/"          a folder
//   "a/b.cvs!"       a read-only file (no write permission for anyone, which stops root too)
//   "a/b@x/y"        a symbolic link to root/x/y
// A listing names files plainly, folders with a trailing "/" and links with a trailing "@";
// it never looks inside a link.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uninsttest {

inline void MakeTree(const QString& root, const QStringList& entries)
{
    for (QString e : entries) {
        if (e.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(root + "/" + e)) << e.toStdString();
            continue;
        }
        QString target;
        if (const qsizetype at = e.indexOf('@'); at >= 0) {
            target = root + "/" + e.mid(at + 1);
            e = e.left(at);
        }
        const bool readOnly = e.endsWith('!');
        if (readOnly)
            e.chop(1);
        const QString path = root + "/" + e;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        if (!target.isEmpty()) {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0)
                << e.toStdString();
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << e.toStdString();
        f.write("x");
        f.close();
        if (readOnly) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        }
    }
}

inline QStringList ListTree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories); // QDirIterator does not descend into links
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        QString rel = QDir(root).relativeFilePath(fi.filePath());
        if (fi.isSymLink())
            rel += '@';
        else if (fi.isDir())
            rel += '/';
        out << rel;
    }
    out.sort();
    return out;
}

// Puts write permission back so that the temporary folder can be removed.
inline void MakeWritable(const QString& root)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            ::chmod(QFile::encodeName(it.filePath()).constData(), it.fileInfo().isDir() ? 0755 : 0644);
    }
}

} // namespace uninsttest
