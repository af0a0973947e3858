#include "commands/diag.h"

#include "audio/state.h"
#include "commands/state.h"
#include "game/backup.h"
#include "platform/folders.h"
#include "platform/sound.h"
#include "prefs/safemode.h"
#include "scores/scoreboard.h"
#include "shell/bell.h"
#include "shell/emailer.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/state.h"
#include "shell/diagturns.h"
#include "shell/values.h"
#include "table/state.h"
#include "window/state.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace commands {

void ClickmenuDiag(bool silent)
{
    shell::Trap("Menus:ClickmenuDiag", [silent] {
        // Only the person's own command waits for a quiet moment; a report after a fault or a
        // forced close must be written whatever the program was doing.
        if (!silent && Menus.MenuBusy) {
            shell::SoundBell();
            return;
        }
        if (!silent) {
            const auto answer = QMessageBox::question(
                nullptr, "Create Diagnostic File",
                "Do you want to create a diagnostic file for analysis by Pellmoor Games?",
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return;
        }
        auto& app = shell::App;
        prefs::ExportReg(1);
        const QString exportFile = app.DataFolder + "/corvdiag.tmp";
        QFile in(exportFile);
        if (!in.open(QIODevice::ReadOnly))
            CV_RAISE(shell::kErrFileNotFound, "File not found: " + exportFile);
        QFile file(app.DiagFilePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            CV_RAISE(shell::kErrPathAccess, "Path/File access error: " + app.DiagFilePath);
        QSize screen(0, 0);
        if (auto* s = QGuiApplication::primaryScreen())
            screen = s->size();
        const auto& d = table::Display;
        const auto& audio = audio::Audio;
        QByteArray text;
        auto line = [&text](const QString& l) { text += l.toLocal8Bit() + "\r\n"; };
        line("Windows " + platform::SystemName());
        line("Resolution: " + QString::number(screen.width()) + "x" + QString::number(screen.height()));
        line("Sound: " + shell::YesOrNo(platform::WaveOutDeviceCount() > 0));
        line("MIDI: " + shell::YesOrNo(audio.Devices.MidiDevicePresent != 0));
        // The three engines of the original design are not found here: espeak-ng, the speech
        // dispatcher and the toolkit's speech stand in for them, and none is one of these.
        line("WinSpeech: " + shell::YesOrNo(false));
        line("MS TTS 4: " + shell::YesOrNo(false));
        line("MS TTS 5: " + shell::YesOrNo(false));
        line("Master FontName: " + d.MasterFontName);
        line("Master FontSize: " + QString::number(d.MasterFontSize));
        line("Font Exists: " + shell::YesOrNo(shell::LegalFontName(d.MasterFontName)));
        if (window::Main.StartupDone != -1)
            line("Failed during startup");
        // Every line of the export as it stands: its own line ends are kept.
        text += in.readAll();
        in.close();
        if (file.write(text) != text.size() || !file.flush())
            CV_RAISE(shell::kErrFileIO, "Device I/O error: " + app.DiagFilePath);
        file.close();
        shell::KillFile(exportFile);
        game::WriteBackup(2);
        scores::SaveScoreboard(2);
        shell::AddTurnFilesToDiag();
        if (!silent) {
            app.EmailAttachment = app.DiagFilePath;
            app.EmailerPurpose = 2;
            shell::ShowEmailer();
        }
    }, silent);
}

} // namespace commands
