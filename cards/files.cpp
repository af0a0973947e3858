/*
 * Matches card file paths to the names on disk without regard to letter case, and describes a
 * file's state so that callers can notice a change. CardFileExists resolves its path through
 * FindNoCase, but FileStamp takes the path as given, so callers resolve it first.
 */
#include "cards/files.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>

namespace cards {

bool SafeNamePart(const QString& name)
{
    return !name.contains('/') && !name.contains('\\') && !name.contains(':') && !name.contains("..");
}

QString FindNoCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split('/');
    QString found = path.startsWith('/') ? QString("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty())
            continue;
        const QString exact = found.isEmpty() || found.endsWith('/') ? found + part : found + "/" + part;
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        // Each folder level is searched only when the exact name is missing: "/data/cards/a.txt"
        // can become "/data/Cards/A.txt". The first entry that matches wins.
        QDir dir(found.isEmpty() ? QString(".") : found);
        QString match;
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        // One unmatched part gives back the whole original path, not a half-corrected one.
        if (match.isEmpty())
            return path;
        found = found.isEmpty() || found.endsWith('/') ? found + match : found + "/" + match;
    }
    return found;
}

bool CardFileExists(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(FindNoCase(path));
    return info.exists() && info.isFile();
}

QString FileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(path)
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

} // namespace cards
