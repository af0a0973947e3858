// Listening: the player's own grammar is used while it loads and set aside, with the preference
// written off, when it does not; the personal files are reset only after "Yes".
#include "tests/support/fixture.h"

#include "audio/listen.h"
#include "audio/state.h"
#include "audio/training.h"
#include "platform/recognition.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/message.h"
#include "shell/state.h"
#include "tests/support/wav.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

using audio::Audio;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ListenTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QDir().mkpath(shell::App.DataFolder);
        platform::UseCaptureFile(testsupport::QuietSound());
        prefs::Prefs.PlayerName = "Ann";
        prefs::Prefs.SpeechRecBeta = -1;
        Audio.Listen.SpeechRecAvailable = -1;
    }
    void TearDown() override
    {
        audio::ResetSpeechRec();
        platform::UseCaptureFile(QString());
    }
};

TEST_F(ListenTest, ThePlayersGrammarIsUsedOnlyWhileItLoads)
{
    struct Row {
        const char* name;
        const char* personal; // null: no personal file
        qint16 keptPreference;
    };
    const Row rows[] = {
        {"no personal file", nullptr, -1},
        {"a personal grammar that loads", "<corvgram><list name=\"w\"><phrase value=\"Hint\">hint</phrase></list>"
                                          "<command><list ref=\"w\"/></command></corvgram>", -1},
        {"a personal grammar that does not", "<corvgram><command>", 0},
        {"a personal grammar with a word the recogniser does not know",
         "<corvgram><command><phrase value=\"Hint\">zzyzxq</phrase></command></corvgram>", 0},
    };
    for (const Row& r : rows) {
        audio::ResetSpeechRec();
        const QString path = audio::PersonalSpeechFile(audio::kShippedGrammar);
        EXPECT_EQ(path, shell::App.DataFolder + "/Ann_corvgram.xml");
        QFile::remove(path);
        if (r.personal)
            WriteFile(path, r.personal);
        prefs::Prefs.SRCustGram = -1;
        audio::InitListen(2);
        EXPECT_TRUE(Audio.Listen.SpeechRecListening) << r.name;
        EXPECT_EQ(prefs::Prefs.SRCustGram, r.keptPreference) << r.name;
        if (!r.keptPreference)
            EXPECT_EQ(prefs::IniReadLong("Ann", "SRCustGram", 99), 0) << r.name << ": written at once";
    }
}

TEST_F(ListenTest, TheCheckNeedsTheModelAndSoundToListenTo)
{
    audio::CheckSpeechRec();
    EXPECT_TRUE(Audio.Listen.SpeechRecAvailable);
    EXPECT_FALSE(Audio.Listen.SpeechRecListening);
    EXPECT_EQ(prefs::Prefs.SpeechRecBeta, -1) << "the player's own setting comes back";
    platform::UseCaptureFile(shell::App.DataFolder + "/missing.wav");
    audio::CheckSpeechRec();
    EXPECT_FALSE(Audio.Listen.SpeechRecAvailable);
    // Listening does not start while recognition is unavailable.
    audio::InitListen(2);
    EXPECT_FALSE(Audio.Listen.SpeechRecListening);
}

TEST_F(ListenTest, ResetDeletesThePersonalFileOnlyAfterYes)
{
    const QString grammar = audio::PersonalSpeechFile(audio::kShippedGrammar);
    const QString words = audio::PersonalSpeechFile(audio::kShippedWordList);
    WriteFile(grammar, "mine");
    WriteFile(words, "mine");
    testsupport::SeenBoxes seen = testsupport::PressFirstButtons([] { audio::SpeechGramReset(); });
    EXPECT_EQ(seen.captions, QStringList {"Reset Personal Speech Grammar File"});
    EXPECT_EQ(seen.texts.value(0), "Are you sure that you want to reset?");
    EXPECT_FALSE(QFile::exists(grammar));
    EXPECT_TRUE(QFile::exists(words));
    // The second button is "No": the word list stays.
    testsupport::WithModalDriver(
        [](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            box->Command1[1]->click();
            return true;
        },
        [] { audio::SpeechTrainReset(); });
    EXPECT_TRUE(QFile::exists(words));
    // With no file the question is asked and "Yes" changes nothing.
    seen = testsupport::PressFirstButtons([] { audio::SpeechGramReset(); });
    EXPECT_EQ(seen.captions.size(), 1);
    EXPECT_FALSE(QFile::exists(grammar));
}

} // namespace
