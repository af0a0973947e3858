// Spoken commands end to end: sentences synthesised by the word library into 16 kHz sound are
// heard by the recogniser from a file, read through the same loop as the microphone, and reach
// the offscreen table: a spoken card is played, a spoken hint shows the hint, and a spoken "OK"
// answers the open box.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/table.h"

#include "audio/listen.h"
#include "audio/state.h"
#include "commands/menutable.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/recognition.h"
#include "platform/registry.h"
#include "platform/speech.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "table/services.h"
#include "table/state.h"
#include "table/windowsize.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "window/state.h"
#include "tests/support/wav.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <functional>
#include <vector>

namespace {

using testsupport::ProgramTest;

constexpr int kAceOfHearts = 40; // card number: 13 x (4 - 1) + 1

// Recognition decodes as fast as the machine lets it, which on a busy machine with the sanitizers
// takes many times as long as the sound itself. Every wait here is for a state of the table or
// the box; this limit only ends a test that would otherwise never end.
constexpr int kHungAfterMs = 300000;

bool WaitFor(const std::function<bool()>& done)
{
    return testsupport::PumpFor(kHungAfterMs, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
    });
}

// The sentence as 16 kHz mono sound with half a second of quiet either side, as a WAV file.
QString Synthesise(const QString& text)
{
    if (!platform::WordLibraryLoad())
        return QString();
    espeak_SetVoiceByName("en-us+f2");
    espeak_SetParameter(espeakRATE, 140, 0);
    espeak_SetParameter(espeakPITCH, 50, 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    int rate = 0;
    const QByteArray raw = platform::WordLibrarySynthesise(text, &rate);
    if (raw.isEmpty() || rate <= 0)
        return QString();
    std::vector<double> in(size_t(rate / 2), 0.0);
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    in.insert(in.end(), s, s + raw.size() / 2);
    in.insert(in.end(), size_t(rate / 2), 0.0);
    // Resampled through a windowed low-pass below the new rate's half, so nothing folds back.
    constexpr int kTaps = 24;
    const double cutoff = 7000.0 / rate;
    std::vector<qint16> out;
    for (double p = 0; p < in.size(); p += double(rate) / platform::kRecognitionRate) {
        const long centre = long(p);
        double sum = 0, weight = 0;
        for (long k = centre - kTaps; k <= centre + kTaps; ++k) {
            if (k < 0 || k >= long(in.size()))
                continue;
            const double x = p - double(k);
            const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
            const double w = sinc * (0.5 + 0.5 * std::cos(M_PI * x / (kTaps + 1)));
            sum += in[size_t(k)] * w;
            weight += w;
        }
        out.push_back(qint16(std::clamp(sum / (weight ? weight : 1), -32768.0, 32767.0)));
    }
    const QString path = testsupport::TempHome() + "/voice/" + QString(text).replace(' ', '_') + ".wav";
    QDir().mkpath(QFileInfo(path).path());
    return testsupport::WriteRecognitionWav(path, out) ? path : QString();
}

class VoiceTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // What the recogniser heard stands in the output of a failed run.
        QLoggingCategory::setFilterRules("corvane.audio.info=true");
        form = testsupport::LoadFreshMainWindow();
        ASSERT_TRUE(form);
        testsupport::UseQuickPlay();
        auto& p = prefs::Prefs;
        p.AutoMouse = 0;
        p.SpeechRecBeta = -1;
        p.SRConfAct = 0;   // a complete play goes without "OK"
        p.SRConfGame = 0;
        p.SRConfDialog = -1;
        platform::SetClockForTests([this] { return 1000 + (reads += 5); });
        ASSERT_TRUE(WaitFor([] { return table::Services.WaitingForStart != 0; }));
    }
    void TearDown() override
    {
        audio::ResetSpeechRec();
        platform::UseCaptureFile(QString());
        form.reset();
        window::Main.MainLoaded = 0;
        platform::SetClockForTests({});
        QLoggingCategory::setFilterRules("");
    }
    // Starts listening afresh to one file, as to a microphone.
    static void Hear(const QString& wav)
    {
        audio::ResetSpeechRec();
        platform::UseCaptureFile(wav);
        audio::InitListen(2);
    }
    std::unique_ptr<window::MainForm> form;
    qint64 reads = 0;
};

// What the table and the listener stood at, for a failure's message.
std::string ListenState()
{
    const auto& h = audio::Audio.Listen;
    const auto& d = game::Deal;
    const window::Icons* icons = window::LoadedIcons();
    return QString("heard: %1; words %2, input state %3; must wait %4, press rejected %5, release guard %6, "
                   "play status %7, notice \"%8\"; main trigger %9; speech box open %10")
        .arg(h.SpokenPhrase)
        .arg(h.SpokenWordCount)
        .arg(h.SpeechInputState)
        .arg(d.MustWait)
        .arg(d.MousePressRejected)
        .arg(d.MouseUpInProgress[0])
        .arg(d.PlayStatus)
        .arg(d.StatusNoticeText)
        .arg(!icons ? QString("gone") : icons->MainListenTrigger.isActive() ? QString("armed") : QString("idle"))
        .arg(audio::Audio.Voice.SpeechDialogOpen)
        .toStdString();
}

bool PersonPlayed(int number)
{
    const auto& d = game::Deal;
    for (int i = 1; i <= d.PlayedCount; ++i)
        if (d.PlayedCards[i] / 10 == number && d.PlayedCards[i] % 10 == 2)
            return true;
    return false;
}

// Puts the ace of hearts into the person's hand in place of its first card, from the
// computer's hand or the stock, so that the deal stays whole; false when it is nowhere. The
// stock's turned-up card counts: one deal in 52 turns the ace up.
bool GiveAceOfHearts()
{
    auto& d = game::Deal;
    for (int k = 1; k <= d.HandCount[1]; ++k)
        if (d.PlayerHand[k] / 10 == kAceOfHearts)
            return true;
    qint16& mine = d.PlayerHand[1];
    for (int k = 1; k <= d.HandCount[0]; ++k)
        if (d.OpponentHand[k] / 10 == kAceOfHearts) {
            std::swap(mine, d.OpponentHand[k]);
            return true;
        }
    for (int i = std::max<int>(d.StockPosition, 1); i <= d.PackSize; ++i)
        if (d.Stock[i] / 10 == kAceOfHearts) {
            std::swap(mine, d.Stock[i]);
            return true;
        }
    return false;
}

TEST_F(VoiceTest, SpokenPlayHintAndOkReachTheTableAndTheBox)
{
    auto& d = game::Deal;
    const QString play = Synthesise("play ace hearts");
    const QString hint = Synthesise("hint");
    const QString ok = Synthesise("OK");
    ASSERT_FALSE(play.isEmpty() || hint.isEmpty() || ok.isEmpty()) << "the word library synthesises";

    // The start-up check with the file in place of the microphone finds recognition usable.
    platform::UseCaptureFile(play);
    audio::CheckSpeechRec();
    ASSERT_TRUE(audio::Audio.Listen.SpeechRecAvailable) << "the model is installed and the grammar loads";
    EXPECT_FALSE(audio::Audio.Listen.SpeechRecListening) << "the check leaves the recogniser off";
    ASSERT_TRUE(commands::Item("menuspeechtrain"));
    EXPECT_FALSE(commands::Item("menuspeechtrain")->isVisible()) << "no training is offered while nothing listens";

    testsupport::AnswerFirstButton([&] {
        QTest::mouseClick(form->picStatusBar, Qt::LeftButton, {},
                          QPoint(table::Services.ButtonsLeft + table::Services.ButtonCount * (table::Services.ButtonSize + 2) / 2,
                                 3 + table::Services.ButtonSize / 2));
    });
    ASSERT_EQ(d.PlayStatus, 3) << "the person is to play";
    ASSERT_EQ(d.PlayedCount, 0) << "the person leads the first trick";
    ASSERT_TRUE(GiveAceOfHearts());

    // "play ace hearts": the ace is played and the computer answers.
    Hear(play);
    ASSERT_TRUE(audio::Audio.Listen.SpeechRecListening);
    EXPECT_TRUE(commands::Item("menuspeechtrain")->isVisible()) << "the training entry shows while the game listens";
    testsupport::AnswerFirstButton([&] {
        ASSERT_TRUE(WaitFor([] { return PersonPlayed(kAceOfHearts) && game::Deal.PlayedCount >= 2; })) << ListenState();
    });
    EXPECT_EQ(d.PlayedCards[1] / 10, kAceOfHearts);
    ASSERT_TRUE(WaitFor([] { return game::Deal.PlayStatus == 3; }));

    // "hint": the hint's box opens over the table; it is closed with its first button.
    QStringList captions;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            captions << box->windowTitle();
            box->Command1[0]->click();
            return true;
        },
        [&] {
            Hear(hint);
            WaitFor([&] { return !captions.isEmpty(); });
        });
    EXPECT_EQ(captions.join(" | ").toStdString(), "Corvane Duel Hint") << ListenState();

    // "OK": a box with one "OK" button is answered by voice.
    bool listening = false;
    bool closedByHand = false;
    QElapsedTimer heardFor;
    qint16 answer = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (!qobject_cast<shell::Dialog*>(w))
                return false;
            if (!listening) {
                listening = true;
                heardFor.start();
                Hear(ok);
            } else if (!closedByHand && heardFor.elapsed() > kHungAfterMs) { // nothing was heard
                closedByHand = true;
                shell::CloseMessageBox();
            }
            return false;
        },
        [&] { answer = shell::ShowMessage("Lead a card.", 2, "OK", "", "", "", 1, "Corvane Duel"); });
    EXPECT_FALSE(closedByHand) << "heard: " << audio::Audio.Listen.SpokenPhrase.toStdString();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(audio::Audio.Listen.SpokenWord, "OK");
}

} // namespace
