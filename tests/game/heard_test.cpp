// A game played with sound and speech on through SDL's disk driver, which writes what the sound
// output plays to a file: the deal's effects and spoken lines reach the output, and what they put
// there is not silence.
#include "tests/game/game_fixture.h"
#include "tests/strategy/selfplay.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"

#include "audio/speech.h"
#include "audio/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/state.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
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
    // In the runtime folder, which the clean home before each test keeps: the driver, opened once,
    // goes on writing to this file for the rest of the process.
    static QString Captured() { return testsupport::TempHome() + "/runtime/heard-game.raw"; }
};

TEST_F(HeardGame, TheDealsEffectsAndCommentsAreHeard)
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
    // The word library speaks through the same sound output.
    testsupport::SpeechOnWithTheWordLibrary();
    auto& c = audio::Audio.SpeechCurrent;
    for (int speaker = 0; speaker < 2; ++speaker) {
        c.Speed[speaker] = 215;
        c.Pitch[speaker] = 55;
        c.Volume[speaker] = 128;
    }
    // A repeated run of this test in the same process hears only its own game: the driver may
    // still hold the file open at its end, and the zeros it leaves before its next write are silence.
    QFile::resize(Captured(), 0);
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
    const QStringList spoken = g_logged.filter(QRegularExpression("^speech engine 2 .* started$"));
    ASSERT_FALSE(spoken.isEmpty()) << "the comment lines";
    // The first line heard says who starts, in the computer's voice: game 211 is the person's to
    // start, in one of its wordings.
    EXPECT_TRUE(QRegularExpression("^speech engine 2 speaker 1 \"(You |Play your first card|Game  211 )")
                    .match(spoken.front())
                    .hasMatch())
        << spoken.front().toStdString();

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
