// The recognition grammar: our XML read and turned into the recogniser's JSGF, faults in a
// grammar found with their line, what the recogniser heard taken back apart into phrases, and the
// shipped grammar checked against the words the commands and the dialogs answer to.
#include "tests/support/fixture.h"

#include "audio/grammar.h"
#include "audio/spoken.h"
#include "tests/support/home.h"

#include <QFile>
#include <QSet>

namespace {

const char kSmall[] = R"(<?xml version="1.0"?>
<corvgram>
  <list name="rank">
    <phrase value="Ace">ace</phrase>
    <phrase value="10">ten</phrase>
  </list>
  <list name="suit">
    <phrase value="Hearts">Hearts</phrase>
  </list>
  <list name="answer">
    <phrase value="No">no</phrase>
    <phrase value="No Thanks">No Thanks</phrase>
    <phrase value="Yes">yes please</phrase>
  </list>
  <command><phrase value="Play">play</phrase> <list ref="rank"/> <phrase value="Junk" optional="yes">of</phrase> <list ref="suit"/></command>
  <command><list ref="answer"/></command>
  <pron word="Hint">HH IY N T</pron>
</corvgram>
)";

audio::SpeechGrammar Small()
{
    audio::SpeechGrammar g;
    QString error;
    EXPECT_TRUE(audio::ReadGrammar(kSmall, &g, &error)) << error.toStdString();
    return g;
}

TEST(Grammar, SmallGrammarBecomesJsgf)
{
    const auto g = Small();
    EXPECT_EQ(audio::GrammarToJsgf(g).toStdString(),
              "#JSGF V1.0;\n"
              "grammar corvgram;\n"
              "public <command> = (play <rank> [of] <suit>) | (<answer>);\n"
              "<rank> = ace | ten;\n"
              "<suit> = hearts;\n"
              "<answer> = no | no thanks | yes please;\n");
    ASSERT_EQ(g.Pronunciations.size(), 1);
    EXPECT_EQ(g.Pronunciations[0].first, "hint");
    EXPECT_EQ(g.Pronunciations[0].second, "HH IY N T");
}

TEST(Grammar, FaultyGrammarsAreRefusedWithTheirLine)
{
    struct Row {
        const char* name;
        const char* xml;
        const char* why;
    };
    const Row rows[] = {
        {"wrong root", "<grammar/>", "line 1: the grammar does not begin with <corvgram>"},
        {"phrase without value", "<corvgram>\n<list name=\"a\"><phrase>ace</phrase></list></corvgram>",
         "line 2: a phrase without a value"},
        {"caption that cannot be said", "<corvgram>\n<list name=\"a\">\n<phrase value=\"Next\">Next &gt;&gt;</phrase></list></corvgram>",
         "line 3: \"Next >>\" cannot be said as written"},
        {"empty phrase", "<corvgram><list name=\"a\"><phrase value=\"A\"> </phrase></list></corvgram>",
         "line 1: an empty phrase for A"},
        {"empty list", "<corvgram><list name=\"a\"></list></corvgram>", "line 1: the list \"a\" is empty"},
        {"list named like the top rule", "<corvgram><list name=\"command\"><phrase value=\"A\">a</phrase></list></corvgram>",
         "line 1: a list needs a plain name: \"command\""},
        {"list twice", "<corvgram><list name=\"a\"><phrase value=\"A\">a</phrase></list>\n<list name=\"a\"><phrase value=\"A\">a</phrase></list></corvgram>",
         "line 2: the list \"a\" comes twice"},
        {"unknown list", "<corvgram><command><list ref=\"rank\"/></command></corvgram>",
         "line 1: no list \"rank\" above this command"},
        {"only optional parts", "<corvgram><command><phrase value=\"A\" optional=\"yes\">a</phrase></command></corvgram>",
         "line 1: a command with nothing to say"},
        {"no command", "<corvgram><list name=\"a\"><phrase value=\"A\">a</phrase></list></corvgram>",
         "line 1: the grammar has no command"},
        {"unknown element", "<corvgram><rule/></corvgram>", "line 1: unknown element <rule>"},
        {"bad phones", "<corvgram><pron word=\"hint\">hh iy</pron></corvgram>",
         "line 1: a pronunciation needs a word and its phones"},
    };
    for (const Row& r : rows) {
        audio::SpeechGrammar g;
        QString error;
        EXPECT_FALSE(audio::ReadGrammar(r.xml, &g, &error)) << r.name;
        EXPECT_EQ(error.toStdString(), r.why) << r.name;
    }
    audio::SpeechGrammar g;
    QString error;
    EXPECT_FALSE(audio::ReadGrammar("<corvgram><list name=\"a\">", &g, &error));
    EXPECT_TRUE(error.startsWith("line 1: ")) << error.toStdString();
}

TEST(Grammar, HeardWordsAreTakenBackApartIntoPhrases)
{
    const auto g = Small();
    struct Row {
        const char* heard;
        QStringList expected; // value, text, value, text ...
    };
    const Row rows[] = {
        {"play ace hearts", {"Play", "play", "Ace", "ace", "Hearts", "Hearts"}},
        {"PLAY  ten of hearts", {"Play", "play", "10", "ten", "Junk", "of", "Hearts", "Hearts"}},
        {"no", {"No", "no"}},
        {"no thanks", {"No Thanks", "No Thanks"}},
        {"no no thanks", {"No", "no", "No Thanks", "No Thanks"}},
        {"yes please", {"Yes", "yes please"}},
        {"yes", {"", "yes"}},
        {"play banana hearts", {"Play", "play", "", "banana", "Hearts", "Hearts"}},
        {"", {}},
    };
    for (const Row& r : rows) {
        QStringList got;
        for (const auto& p : audio::SplitHypothesis(g, r.heard))
            got << p.Value << p.Text;
        EXPECT_EQ(got, r.expected) << r.heard;
    }
}

// Every phrase of the shipped grammar stands for a command word or for a dialog caption said as
// written, and every command word can be said.
TEST(Grammar, ShippedGrammarCoversTheSpokenWords)
{
    QFile f(testsupport::BuildFolder() + "/programfolder/corvgram.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    audio::SpeechGrammar g;
    QString error;
    ASSERT_TRUE(audio::ReadGrammar(f.readAll(), &g, &error)) << error.toStdString();
    const QStringList commandWords = {"Play", "Hint", "Assist", "Exit", "Undo", "Cut", "Preferences", "2", "3",
                                      "4", "5", "6", "7", "8", "9", "10", "Jack", "Queen", "King", "Ace",
                                      "Clubs", "Diamonds", "Spades", "Hearts", "Stock", "OK", "No", "Forget",
                                      "Junk"};
    const QStringList captions = {"OK", "Yes", "No", "Cancel", "Replay", "Undo", "Details", "Do It", "No Thanks",
                                  "Disconnect", "Help", "Skip", "Show", "Select", "Withdraw", "Accept",
                                  "Decline", "Adjust", "Quit", "Terminate", "Tutorial"};
    QSet<QString> values;
    QSet<QString> saidAsWritten;
    for (const auto& p : g.Phrases) {
        values.insert(p.Value);
        if (p.Text.compare(p.Value, Qt::CaseInsensitive) == 0)
            saidAsWritten.insert(p.Value);
        const bool command = audio::WhatTypeIsIt(p.Value) != 0;
        const bool caption = p.Text.compare(p.Value, Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(command || caption || p.Value == "Yes") << p.Text.toStdString() << " -> " << p.Value.toStdString();
    }
    for (const QString& w : commandWords)
        EXPECT_TRUE(values.contains(w)) << w.toStdString();
    for (const QString& c : captions)
        EXPECT_TRUE(saidAsWritten.contains(c)) << c.toStdString();
    EXPECT_FALSE(audio::GrammarToJsgf(g).isEmpty());
}

} // namespace
