/*
 * Writes a short text report on the system, the fonts and the startup state, replacing any earlier
 * report. The call stops with a bell while the menus are busy, and asks first unless it is silent.
 * After the report is written, checked and closed, AddTurnFilesToDiag runs as the last step.
 */
#include "commands/diag.h"

#include "audio/state.h"
#include "commands/state.h"
#include "platform/folders.h"
#include "platform/sound.h"
#include "shell/bell.h"
#include "shell/diagturns.h"
#include "shell/error.h"
#include "shell/state.h"
#include "shell/values.h"
#include "table/state.h"
#include "window/state.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>

namespace commands {

void ClickmenuDiag(bool silent)
{
    shell::Trap("Menus:ClickmenuDiag", [silent] {
        if (Menus.MenuBusy) {
            shell::SoundBell();
            return;
        }
        if (!silent) {
            const auto answer = QMessageBox::question(
                nullptr, "Create Diagnostic File",
                "Do you want to create a diagnostic file for analysis by Pellmoor Games?",
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // No is the default button, and any answer other than Yes leaves an existing file
            // untouched.
            if (answer != QMessageBox::Yes)
                return;
        }
        QFile file(shell::App.DiagFilePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            CV_RAISE(shell::kErrPathAccess, "Path/File access error: " + shell::App.DiagFilePath);
        QTextStream out(&file);
        QSize screen(0, 0);
        // With no primary screen the size stays 0 by 0 and the report is still written.
        if (auto* s = QGuiApplication::primaryScreen())
            screen = s->size();
        out << "Windows " << platform::SystemName() << "\n";
        out << "Resolution: " << screen.width() << "x" << screen.height() << "\n";
        out << "Sound: " << shell::YesOrNo(platform::WaveOutDeviceCount() > 0) << "\n";
        out << "MIDI: " << shell::YesOrNo(false) << "\n";
        out << "WinSpeech: " << shell::YesOrNo(false) << "\n";
        out << "MS TTS 4: " << shell::YesOrNo(false) << "\n";
        out << "MS TTS 5: " << shell::YesOrNo(false) << "\n";
        out << "Master FontName: " << table::Display.MasterFontName << "\n";
        out << "Master FontSize: " << table::Display.MasterFontSize << "\n";
        out << "Font Exists: " << shell::YesOrNo(shell::LegalFontName(table::Display.MasterFontName)) << "\n";
        // StartupDone is -1 once startup has finished; any other value adds this line.
        if (window::Main.StartupDone != -1)
            out << "Failed during startup\n";
        // QTextStream buffers its output, so a failed write, such as on a full disk, may show in
        // file.error() only after the flush.
        out.flush();
        if (file.error() != QFile::NoError)
            CV_RAISE(shell::kErrFileIO, "Device I/O error: " + shell::App.DiagFilePath);
        file.close();
        shell::AddTurnFilesToDiag();
    }, silent);
}

} // namespace commands
