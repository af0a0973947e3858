// Whole games a second under continuous AutoPlay, "Quickly" and "Quietly", with no main window
// (so nothing is drawn), at each skill level: the automatic player and the computer both play at
// the level. Each iteration is one spell started by the AutoPlay command and stopped by the Stop
// control after a fixed number of games.
#include "bench/support/bench_main.h"

#include "commands/menus.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "scores/neighbours.h"
#include "scores/switchform.h"
#include "shell/message.h"
#include "strategy/state.h"
#include "table/apbuttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int kGamesPerSpell = 20;

void AutoPlayGames(benchmark::State& state)
{
    const int level = int(state.range(0));
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    p.OpponentSkill[0] = qint16(level);
    scores::Neighbours.ShowSwitchForm = [] { scores::ShowSwitchForm(); };
    static qint64 now = 0;
    platform::SetClockForTests([] { return now += 1000; });

    // The person's answers: the level with both boxes ticked, then the first button of each box;
    // the Stop control once the spell has played its games.
    int stopAt = 0;
    QTimer person;
    person.setInterval(0);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            if (auto* f = dynamic_cast<scores::SwitchForm*>(w)) {
                f->Option1[level]->click();
                f->chkFastAutoDisplay->setChecked(true);
                f->chkQuietAutoDisplay->setChecked(true);
                f->cmdOK->click();
            } else if (auto* box = dynamic_cast<shell::Dialog*>(w)) {
                box->Command1[0]->click();
            }
            return;
        }
        if (strategy::Auto.AutoPlayActive && !strategy::Auto.AutoPlayStopping && d.GameNumber > stopAt)
            table::ProcessAPButton(3, 1);
    });
    person.start();
    qint64 games = 0;
    for (auto _ : state) {
        stopAt = kGamesPerSpell;
        commands::StartAutomaticPlay(true, false);
        games += kGamesPerSpell;
    }
    person.stop();
    state.SetItemsProcessed(games);
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
}

BENCHMARK(AutoPlayGames)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
