#include "audio/training.h"

#include "audio/listen.h"
#include "platform/launch.h"
#include "platform/stdbox.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/pump.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace audio {

namespace {

// The personal file, which must lie in the data folder whatever the player's name holds.
QString PersonalPath(const QString& shipped)
{
    const QString path = PersonalSpeechFile(shipped);
    if (QFileInfo(path).absoluteDir() != QDir(shell::App.DataFolder))
        CV_RAISE(shell::kErrPathAccess, "Path/File access error: " + path);
    return path;
}

void EditPersonal(const QString& shipped)
{
    const QString path = PersonalPath(shipped);
    if (!QFileInfo(path).isFile()) {
        QFile::remove(path);
        if (!QFile::copy(shell::App.ProgramFolder + "/" + shipped, path))
            CV_RAISE(shell::kErrFileNotFound, "File not found: " + shipped);
        // The copy keeps the program folder's read-only mode; the person is to edit it.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        shell::PumpEventsUnmarked();
    }
    // Whether an editor started is not looked at.
    platform::EditTextFile(path);
}

void ResetPersonal(const QString& shipped, const QString& caption)
{
    const qint16 answer = shell::ShowMessage("Are you sure that you want to reset?", 2, "Yes", "No", "", "", 1, caption);
    if (answer == 1)
        shell::KillFile(PersonalPath(shipped));
}

} // namespace

void SpeechGramEdit()
{
    shell::Trap("Speech:SpeechGramEdit", [] { EditPersonal(kShippedGrammar); });
}

void SpeechTrainEdit()
{
    shell::Trap("Speech:SpeechTrainEdit", [] { EditPersonal(kShippedWordList); });
}

void SpeechGramReset()
{
    shell::Trap("Speech:SpeechGramReset",
                [] { ResetPersonal(kShippedGrammar, "Reset Personal Speech Grammar File"); });
}

void SpeechTrainReset()
{
    shell::Trap("Speech:SpeechTrainReset",
                [] { ResetPersonal(kShippedWordList, "Reset Personal Speech Training File"); });
}

// The recogniser here learns no voice: the command answers as a recogniser without training does.
void SAPI5Train()
{
    shell::Trap("Speech:SAPI5Train", [] {
        platform::StandardPlainBox(prefs::kProduct, "User Speech Training is not available.");
    });
}

} // namespace audio
