/*
 * Turns each failed save into a line of text in a list the caller owns, which TellUnsaved then
 * logs and, with a person there, shows in one box. The saves must therefore run before it, on the
 * same list.
 */
#include "shell/unsaved.h"

#include "game/backup.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/state.h"

namespace shell {

void SaveScoreboardAtEnd(const QString& player, QStringList& unsaved)
{
    if (scores::KeepScoreboard())
        return;
    const QString what = "Your scoreboard, in " + scores::ScoreboardPath(player);
    // The whole text is compared, path included, so a second failure at the same path adds no
    // second line.
    if (!unsaved.contains(what))
        unsaved << what;
}

void SaveGameAtEnd(const QString& player, QStringList& unsaved)
{
    if (game::KeepBackup())
        return;
    const QString what = "Your game in progress, in " + scores::GameInProgressPath(player);
    if (!unsaved.contains(what))
        unsaved << what;
}

void TellUnsaved(const QStringList& unsaved, bool personThere, const QString& outcome)
{
    if (unsaved.isEmpty())
        return;
    // Logged ahead of the check for a person, so a close with nobody to answer still leaves a
    // trace.
    qCWarning(lcShell) << "not saved:" << unsaved;
    if (!personThere)
        return;
    Trap("General:TellUnsaved", [&] {
        App.DialogSpeechVoice = 0;
        App.DialogSpeechText = "Not saved.";
        ShowMessage(QString(kProductName) + " could not save:\n\n" + unsaved.join("\n")
                        + "\n\nThe disk may be full, or the folder may be read-only. What was saved there "
                          "before is kept."
                        + (outcome.isEmpty() ? QString() : "\n\n" + outcome),
                    1, "OK", "", "", "", 1, QString(kProductName) + " - Saving");
    });
}

} // namespace shell
