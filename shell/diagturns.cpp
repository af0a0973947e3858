/*
 * Gathers the current deal's turn files into the diagnostic file. AddTurnFilesToDiag picks them by
 * a name prefix made of player, game and round, and hands each to AppendToDiagFile, which opens
 * and closes both files anew for every call.
 */
#include "shell/diagturns.h"

#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>

namespace shell {

void AddTurnFilesToDiag()
{
    Trap("Gamectrl:AddTurnFilesToDiag", [] {
        const QString folder = App.MakerFolder + "/Turn Data";
        // A prefix on the round number: round 1 also takes rounds 10 to 19 of the same game.
        const QString prefix = prefs::Prefs.PlayerName.toLower() + "~g" + QString::number(game::Deal.GameNumber)
                               + "r" + QString::number(game::Deal.RoundNumber);
        const QStringList names = QDir(folder).entryList({"*.cvt"}, QDir::Files, QDir::Unsorted);
        // The comparison heeds case and the player's name is in lower case: game 12, round 3 looks
        // for names starting with the name and "~g12r3".
        for (const QString& name : names)
            if (name.startsWith(prefix))
                AppendToDiagFile(folder + "/" + name, name);
    });
}

void AppendToDiagFile(const QString& path, const QString& name)
{
    Trap("Gamectrl:AppendToDiagFile", [&] {
        QFile diag(App.DiagFilePath);
        if (!diag.open(QIODevice::WriteOnly | QIODevice::Append))
            CV_RAISE(kErrPathAccess, "Path/File access error: " + App.DiagFilePath);
        QFile turn(path);
        if (!turn.open(QIODevice::ReadOnly))
            CV_RAISE(kErrPathAccess, "Path/File access error: " + path);
        diag.write("\"========== " + name.toLocal8Bit() + " ==========\"\r\n");
        // Line by line: each line ends in CR LF whatever ended it in the turn file.
        while (!turn.atEnd()) {
            QByteArray line = turn.readLine();
            // readLine keeps the line's ending, so "abc\r\n" loses two bytes here and "abc\n" one;
            // an empty line stays as an empty line.
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            diag.write(line + "\r\n");
        }
        if (turn.error() != QFile::NoError)
            CV_RAISE(kErrFileIO, "Device I/O error: " + path);
        // Write results are not looked at inside the loop; QFile remembers the error until here.
        if (diag.error() != QFile::NoError)
            CV_RAISE(kErrFileIO, "Device I/O error: " + App.DiagFilePath);
    }, path, name);
}

} // namespace shell
