/*
 * Appends the turn files of the deal in play to the diagnostic file, passing over a turn file that
 * cannot be opened but raising an error when the diagnostic file itself fails.
 */
#include "shell/turnfiles.h"

#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>

namespace shell {

void AddTurnFilesToDiag()
{
    Trap("General:AddTurnFilesToDiag", [] {
        const auto& d = game::Deal;
        // Player "Ann" in game 3, round 2 gives "ann~g3r2", which matches ann~g3r2t1.cvt.
        const QString prefix = prefs::Prefs.PlayerName.toLower() + "~g" + QString::number(d.GameNumber) + "r"
                               + QString::number(d.RoundNumber);
        // The turn number follows "t": deal 2 does not take the turns of deal 21.
        const QDir folder(App.MakerFolder + "/Turn Data");
        QFile diag(App.DiagFilePath);
        for (const QString& name : folder.entryList({prefix + "t*.cvt"}, QDir::Files, QDir::NoSort)) {
            QFile turn(folder.filePath(name));
            if (!turn.open(QIODevice::ReadOnly))
                continue;
            const QByteArray lines = turn.readAll();
            // Opened at the first readable turn file and kept open for the rest; with none, the
            // diagnostic file is not touched.
            if (!diag.isOpen() && !diag.open(QIODevice::Append))
                CV_RAISE(kErrPathAccess, "Path/File access error");
            QByteArray out = "\"========== " + name.toLocal8Bit() + " ==========\"\r\n" + lines;
            // Keeps the next heading on a line of its own.
            if (!out.endsWith("\r\n"))
                out += "\r\n";
            if (diag.write(out) != out.size())
                CV_RAISE(kErrFileIO, "Device I/O error");
        }
    });
}

} // namespace shell
