#include "tests/support/fixture.h"

#include "audio/state.h"
#include "audio/prefs_hooks.h"
#include "commands/prefs_hooks.h"
#include "online/prefs_hooks.h"
#include "table/prefs_hooks.h"
#include "cards/sheetload.h"
#include "cards/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/state.h"
#include "window/state.h"
#include "table/services.h"
#include "scores/entry.h"
#include "online/gamesend.h"
#include "cards/services.h"
#include "audio/sounds.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace testsupport {

QString TempHome()
{
    return qEnvironmentVariable("HOME");
}

QString BuildFolder()
{
    return QString::fromUtf8(CORVANE_BUILD_DIR);
}

void ResetProgramState()
{
    platform::SetClockForTests({});
    shell::App = shell::ShellState{};
    prefs::Prefs = prefs::PrefsState{};
    game::Game = game::GameState{};
    strategy::Auto = strategy::AutoState{};
    cards::Cards = cards::CardsState{};
    table::Table = table::TableState{};
    window::Main = window::MainState{};
    scores::Board = scores::ScoreboardState{};
    commands::Menus = commands::MenusState{};
    audio::Audio = audio::AudioState{};
    online::Link = online::LinkState{};
    shell::App.ProgramFolder = BuildFolder() + "/programfolder";
    shell::App.ErrorsContinuable = -1; // a fault in a test must not end the test binary
    shell::SetFileLocations();
}

bool BoxCloser::operator()(QWidget* w)
{
    titles << w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        QAbstractButton* b = box->defaultButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        if (b)
            b->click();
        return true;
    }
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
        return true;
    }
    w->close();
    return true;
}

void WithModalDriver(const std::function<bool(QWidget*)>& onModal, const std::function<void()>& body)
{
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
            onModal(w);
    });
    timer.start();
    body();
    timer.stop();
}

void AnswerFirstButton(const std::function<void()>& body)
{
    WithModalDriver(
        [](QWidget* w) {
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                box->Command1[0]->click();
                return true;
            }
            return false;
        },
        body);
}

} // namespace testsupport
