#pragma once
// The players: the data folder's scoreboard files, which of them name a player, and the finished
// games each one holds, as the player window, the hall of fame and the league table read them.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace scores {

inline constexpr int kPlayerOptions = 12;    // options the player window offers
inline constexpr int kListingLimit = 12;     // entries at which the list is full

struct ListingEntry {
    QString FileName;   // as the folder spells it
    bool Variant = false; // a parked or temporary copy ("...off", "...tmp"): no player
    bool Player = false;  // names a player: a ".cvs" file whose name passes the name check
    QString Name;         // the player's name, for a player entry
};

// The data folder's files whose extension begins with "cvs", in name order.
std::vector<ListingEntry> PlayerListing();
// The names of the listing's player entries, in listing order.
QStringList PlayerList(const std::vector<ListingEntry>& listing);
QStringList PlayerList();

// An entry's name: its first character in upper case, the rest without ".cvs" as spelled.
QString EntryName(const QString& fileName);
// A typed name as it is stored: first character upper case, the rest lower case.
QString StoredName(const QString& name);
// Whether the data folder holds "<name>.cvs" in any letter case.
bool PlayerNameUsed(const QString& name);

// One finished game of a scoreboard file: the person's and the computer's points.
struct FinishedGame {
    qint16 Player = 0;
    qint16 Opponent = 0;
};
// The finished games of a scoreboard file in any of its three widths, up to the separator. An
// empty or missing file has none; a value that is not a number raises a fault.
std::vector<FinishedGame> ReadFinishedGames(const QString& path);

} // namespace scores
