/*
 * Finds the players by the scoreboard files in the data folder and reads the finished games out of
 * such a file. PlayerListing classifies the files, and PlayerList reduces its result to names.
 * ReadFinishedGames works out the record width from the first line, checks the values record by
 * record and stops at the separator. Nothing is cached, so each call sees the folder as it is
 * then.
 */
#include "scores/playerlist.h"

#include "scores/records.h"
#include "shell/error.h"
#include "shell/state.h"
#include "shell/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace scores {

namespace {

constexpr qint32 kErrTypeMismatch = 13;
constexpr qint32 kErrPastEnd = 62;

bool IsVariant(const QString& fileName)
{
    // Looks at the last three characters only, so "ann.cvsoff" and "ann.cvstmp" are both variants.
    const QString tail = fileName.right(3).toLower();
    return tail == "off" || tail == "tmp";
}

} // namespace

QString EntryName(const QString& fileName)
{
    // Too short to hold a name before a four-character extension. From five characters on,
    // "ann.cvs" gives "Ann" and "a.cvs" gives "A".
    if (fileName.size() < 5)
        return fileName.left(1).toUpper();
    return fileName.left(1).toUpper() + fileName.mid(1, fileName.size() - 5);
}

QString StoredName(const QString& name)
{
    return name.left(1).toUpper() + name.mid(1).toLower();
}

std::vector<ListingEntry> PlayerListing()
{
    std::vector<ListingEntry> listing;
    const QDir folder(shell::App.DataFolder);
    // Only the extension counts: "ann.cvs.bad" (a damaged file kept aside) is no entry.
    const QStringList names = folder.entryList({"*.cvs*"}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : names) {
        if (!QFileInfo(file).suffix().startsWith("cvs", Qt::CaseInsensitive))
            continue;
        ListingEntry e;
        e.FileName = file;
        e.Variant = IsVariant(file);
        // The extension must now be exactly "cvs"; a longer one, such as "cvsx", stays in the
        // listing but names no player.
        if (!e.Variant && QFileInfo(file).suffix().compare("cvs", Qt::CaseInsensitive) == 0) {
            const QString name = EntryName(file);
            // The form alone: a folder the program cannot write in is no fault of the names.
            if (shell::PlayerNameFormOk(name)) {
                e.Player = true;
                e.Name = name;
            }
        }
        // Variants and badly named files are added as well, so the listing's size can exceed the
        // number of players; callers must test Player.
        listing.push_back(e);
    }
    return listing;
}

QStringList PlayerList(const std::vector<ListingEntry>& listing)
{
    QStringList names;
    for (const ListingEntry& e : listing)
        if (e.Player)
            names << e.Name;
    return names;
}

QStringList PlayerList()
{
    return PlayerList(PlayerListing());
}

bool PlayerNameUsed(const QString& name)
{
    const QString wanted = name + ".cvs";
    const QDir folder(shell::App.DataFolder);
    // Goes through all files rather than the listing, so a file whose name fails the name check
    // still counts as used.
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden))
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<FinishedGame> ReadFinishedGames(const QString& path)
{
    std::vector<FinishedGame> games;
    if (!QFileInfo::exists(path))
        return games;
    const auto bytes = ReadWholeFile(path, kRecordFileLimit);
    if (!bytes)
        CV_RAISE(shell::kErrFileIO, "Device I/O error");
    if (bytes->isEmpty())
        return games;
    const qsizetype end = bytes->indexOf('\n');
    // The commas in the first line set the width for the whole file: "120,95" has one, so two
    // values per record; three commas mean four values, and any other count means six. A file
    // without a line break is treated as one line.
    const int commas = int((end < 0 ? *bytes : bytes->left(end)).count(','));
    const int width = commas == 1 ? 2 : commas == 3 ? 4 : 6;
    const auto values = SplitRecordValues(*bytes);
    if (!values)
        CV_RAISE(kErrTypeMismatch, "Type mismatch");
    size_t at = 0;
    while (at < values->size()) {
        // The values are one flat list, so a short record shows only at the end: with width 4 and
        // 10 values, the third record starts at 8 and would need 12.
        if (at + size_t(width) > values->size())
            CV_RAISE(kErrPastEnd, "Input past end of file");
        // Only the last two values of a record matter here; the others must still be numbers.
        // Checked indexes: a record let through short fails instead of reading past the list.
        for (int k = 0; k < width; ++k)
            if (!RecordNumber(values->at(at + size_t(k)), -9007199254740992LL, 9007199254740992LL))
                CV_RAISE(kErrTypeMismatch, "Type mismatch");
        // Both points must fit in 16 bits. The loop above has already ruled out text, so a failure
        // here is a number out of range and raises a different fault.
        const auto p = RecordNumber(values->at(at + size_t(width) - 2), -32768, 32767);
        const auto c = RecordNumber(values->at(at + size_t(width) - 1), -32768, 32767);
        if (!p || !c)
            CV_RAISE(shell::kErrOverflow, "Overflow");
        at += size_t(width);
        // A last pair of -1,-1 or -1,-2 is the separator: it is not a game, and whatever follows
        // it is neither checked nor returned.
        if (*p == -1 && (*c == -1 || *c == -2))
            break;
        games.push_back({qint16(*p), qint16(*c)});
    }
    return games;
}

} // namespace scores
