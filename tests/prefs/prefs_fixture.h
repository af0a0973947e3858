#pragma once
// A fresh, empty registry for each test, and the machine's sound and music devices as the start
// finds them (the tests' silent sound driver has one).
#include "commands/state.h"
#include "online/state.h"
#include "audio/state.h"
#include "platform/registry.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "table/windowsize.h"
#include "table/state.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join("\", \"").toStdString() << ']';
}

namespace prefstest {

using testsupport::ReadAll;
using testsupport::WriteFile;

inline QString MusicFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

inline const char* const kSounds[] = {"plenter.wav", "plexit.wav", "plwngame.wav", "pllsgame.wav", "plwnrnd.wav",
                                      "pllsrnd.wav", "shuffle.wav", "card.wav", "knock.wav", "welcome.wav",
                                      "goodbye.wav"};

// A program folder of the test's own: the build's card designs and pictures, the default sounds
// (which the build does not make), and a card-back folder a test may empty.
inline QString ProgramFolder()
{
    const QString folder = testsupport::TempHome() + "/program";
    const QString built = testsupport::BuildFolder() + "/programfolder";
    QDir().mkpath(folder + "/Sounds");
    QDir().mkpath(folder + "/CardBack");
    for (const QString& entry : QDir(built).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != "CardBack" && entry != "Sounds")
            QFile::link(built + "/" + entry, folder + "/" + entry);
    for (const QString& back : QDir(built + "/CardBack").entryList(QDir::Files))
        if (!QFileInfo::exists(folder + "/CardBack/" + back))
            QFile::copy(built + "/CardBack/" + back, folder + "/CardBack/" + back);
    for (const char* sound : kSounds)
        if (!QFileInfo::exists(folder + "/Sounds/" + sound))
            WriteFile(folder + "/Sounds/" + sound, "RIFF");
    return folder;
}

// Presses the default button of any box that a neighbour's service puts up (a missing picture, say).
inline bool PressDefault(QWidget* w)
{
    if (auto* box = qobject_cast<shell::Dialog*>(w)) {
        const int def = shell::App.DialogDefaultButton;
        QPushButton* b = (def >= 1 && def <= 4) ? box->Command1[def - 1] : box->Command1[0];
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
        return true;
    }
    return false;
}

// Reading all preferences, with any box along the way answered by its default.
inline void Read()
{
    testsupport::WithModalDriver(PressDefault, [] { prefs::ReadOptions(); });
}

// Starts a "new process" on the same disk: program state back to its start, the store read afresh,
// and the doors upward filled as start-up fills them.
inline void NewRun()
{
    testsupport::ResetProgramState();
    shell::FillNeighbours();
    shell::App.ProgramFolder = ProgramFolder();
    platform::RegForgetCache();
    shell::GetSysDetails();
    prefs::Prefs.DesignHasAllSizes = -1;
    table::Display.Sizes.RealScreenWidthPx = 1280;
}

class PrefsTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QFile::remove(platform::RegistryFile());
        QDir(MusicFolder()).removeRecursively();
        NewRun();
    }
};

inline constexpr char kUserMaker[] = "HKEY_CURRENT_USER\\Software\\Pellmoor Games";
inline QString ProductKey() { return QString(kUserMaker) + "\\Corvane Duel"; }
inline QString PlayerKey(const QString& name) { return ProductKey() + "\\" + name; }

} // namespace prefstest
