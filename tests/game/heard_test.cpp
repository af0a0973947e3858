// A game played with sound on through SDL's disk driver, which writes what the sound output
// plays to a file: the deal's effects reach the output, and what they put there is not silence.
#include "tests/game/game_fixture.h"
#include "tests/strategy/selfplay.h"
#include "tests/support/home.h"

#include "audio/speech.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/state.h"

#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

namespace {

QStringList g_logged;

void Keep(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category ? context.category : "") == "corvane.audio")
        g_logged << text;
}

class HeardGame : public gametest::GameTest {
protected:
    HeardGame()
    {
        // Before the sound output opens in this process, which happens once.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", Captured().toLocal8Bit());
    }
    static QString Captured() { return testsupport::TempHome() + "/heard-game.raw"; }
};

TEST_F(HeardGame, TheDealsEffectsAreHeard)
{
    if (platform::AudioDriverName() != "disk")
        GTEST_SKIP() << "an earlier test of this process started the sound driver; run this test alone, as ctest does";
    selfplay::Prepare({});
    auto& p = prefs::Prefs;
    const QString sounds = shell::App.ProgramFolder + "/Sounds/";
    p.SoundShuffle = sounds + "shuffle.wav";
    p.SoundCardPlace = sounds + "card.wav";
    p.SoundRoundWin = sounds + "plwnrnd.wav";
    p.SoundRoundLose = sounds + "pllsrnd.wav";
    p.SoundGameWin = sounds + "plwngame.wav";
    p.SoundGameLose = sounds + "pllsgame.wav";
    p.SoundEnabled = -1;
    shell::App.SoundAvailable = -1;
    QLoggingCategory::setFilterRules("corvane.audio.debug=true");
    g_logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(Keep);
    std::mt19937 random(7);
    selfplay::Seat seat;
    seat.skill = 3;
    seat.random = &random;
    selfplay::PlayGame(211, 3, seat, {}, 60);
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules("");
    audio::WaitForQuiet();

    QSet<QString> played;
    for (const QString& line : g_logged)
        if (line.startsWith("effect") && line.endsWith("played") && !line.endsWith("not played"))
            played << line.section('"', 1, 1);
    EXPECT_TRUE(played.contains("shuffle.wav")) << g_logged.join('\n').toStdString();
    EXPECT_TRUE(played.contains("card.wav"));
    EXPECT_TRUE(played.contains("plwnrnd.wav") || played.contains("pllsrnd.wav")) << "a deal's end";

    const QByteArray heard = testsupport::ReadAll(Captured());
    ASSERT_GT(heard.size(), 0) << "the disk driver wrote nothing";
    const auto* s = reinterpret_cast<const qint16*>(heard.constData());
    qint64 loud = 0;
    for (qsizetype i = 0; i < heard.size() / 2; ++i)
        if (qAbs(s[i]) > 1000)
            ++loud;
    // More than a second of the stereo output at 44.1 kHz carried sound.
    EXPECT_GT(loud, 2 * 44100);
}

} // namespace
