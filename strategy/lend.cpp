#include "strategy/lend.h"

#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/records.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/state.h"
#include "shell/values.h"
#include "strategy/state.h"

#include <QFile>
#include <QSaveFile>

namespace strategy {

namespace {

QString ProductSection()
{
    return prefs::ResolveSection(prefs::kProduct, prefs::kProduct);
}

// AutoStep parks the person's game in the hold file: it becomes the game file, which the next
// start (or the next choice of this player) resumes, as "As Was" would have put it back. A player
// who keeps no games has none to resume, and their files stay as they were.
void HoldFileToGameFile(const QString& person)
{
    if (!prefs::Prefs.AutoRestore)
        return;
    const QString hold = shell::App.MakerFolder + "/" + person.toLower() + ".cvktmp";
    QFile in(hold);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    in.close();
    QSaveFile out(scores::GameInProgressPath(person));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return; // the hold file stays for a later try
    QFile::remove(hold);
}

void ForgetLending()
{
    auto& a = Auto;
    a.LentMode = 0;
    a.LentBy.clear();
    prefs::RegistryDeleteValue(ProductSection(), kLentGameValue);
}

} // namespace

void LendGame(qint16 mode)
{
    shell::Trap("Autoplay:LendGame", [mode] {
        auto& a = Auto;
        a.LentMode = mode;
        a.LentBy = mode == kLentToAutoPlay ? a.SavedPlayerName : prefs::Prefs.PlayerName;
        prefs::RegistryWrite(ProductSection(), kLentGameValue, QString::number(mode) + "|" + a.LentBy);
    }, mode);
}

void EndLending()
{
    shell::Trap("Autoplay:EndLending", [] {
        if (Auto.LentMode)
            ForgetLending();
    });
}

bool GiveGameBack()
{
    bool lent = false;
    shell::Trap("Autoplay:GiveGameBack", [&] {
        auto& a = Auto;
        if (!a.LentMode)
            return;
        lent = true;
        const QString person = a.LentBy;
        if (a.LentMode == kLentToAutoStep) {
            HoldFileToGameFile(person);
        } else {
            // The tutorial's options and AutoPlay's player are not the person's: the end saves no
            // player's section from them (the game file already holds the person's game).
            prefs::Prefs.PlayerName = prefs::kFinishingMarker;
        }
        ForgetLending();
    });
    return lent;
}

void GiveBackLeftGame()
{
    shell::Trap("Autoplay:GiveBackLeftGame", [] {
        const QString record = prefs::RegistryRead(ProductSection(), kLentGameValue, "");
        if (record.isEmpty())
            return;
        const qsizetype bar = record.indexOf('|');
        const qint16 mode = bar > 0 ? qint16(record.left(bar).toShort()) : qint16(0);
        const QString person = bar > 0 ? record.mid(bar + 1) : QString();
        // The tutorial and AutoPlay left the game file as they parked it; AutoStep's is in the
        // hold file. A record this program did not write names no file.
        if (mode == kLentToAutoStep && shell::PlayerNameFormOk(person))
            HoldFileToGameFile(person);
        ForgetLending();
    });
}

} // namespace strategy
