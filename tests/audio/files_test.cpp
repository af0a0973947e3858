// The personal speech grammar at every length: cut at every byte, a phrase without its value, a
// command or a pronunciation one part past its bound, a reference to no list, a line of fifty
// thousand words, and its line ends mixed. Only the whole file, in any line ends, reads as the
// grammar; every other form is refused with the reason and its line.
#include "tests/support/damage.h"

#include "audio/grammar.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::DamagedForm;

const QByteArray kGrammar = "<?xml version=\"1.0\"?>\n"
                            "<corvgram>\n"
                            "  <list name=\"rank\">\n"
                            "    <phrase value=\"Ace\">ace</phrase>\n"
                            "    <phrase value=\"10\">ten</phrase>\n"
                            "  </list>\n"
                            "  <command><phrase value=\"Play\">play</phrase> <list ref=\"rank\"/></command>\n"
                            "  <pron word=\"Hint\">HH IY N T</pron>\n"
                            "</corvgram>\n";

struct Outcome {
    bool read = false;
    QString jsgf;
    QString error;
};

Outcome Read(const QByteArray& bytes)
{
    Outcome out;
    audio::SpeechGrammar g;
    out.read = audio::ReadGrammar(bytes, &g, &out.error);
    if (out.read)
        out.jsgf = audio::GrammarToJsgf(g);
    else
        EXPECT_TRUE(QRegularExpression("^line \\d+: .+").match(out.error).hasMatch()) << out.error.toStdString();
    return out;
}

TEST(SpeechGrammarAtEveryLength, OnlyTheWholeFileInAnyLineEndsReadsAsTheGrammar)
{
    const Outcome whole = Read(kGrammar);
    ASSERT_TRUE(whole.read) << whole.error.toStdString();
    const qsizetype end = kGrammar.indexOf("</corvgram>") + int(sizeof("</corvgram>")) - 1;
    for (const DamagedForm& f : testsupport::EveryCut(kGrammar)) {
        SCOPED_TRACE(f.Name);
        const Outcome o = Read(f.Bytes);
        EXPECT_EQ(o.read, f.CutAt >= end);
        if (o.read)
            EXPECT_EQ(o.jsgf, whole.jsgf);
    }
    const QList<QByteArray> lines = testsupport::SplitLines(kGrammar);
    for (const QList<QByteArray>& ends : QList<QList<QByteArray>>{{"\r\n"}, {"\r"}, {"\n", "\r\n", "\r"}, {"\r\n\r\n", "\n\n"}}) {
        SCOPED_TRACE("line ends mixed: " + std::to_string(ends.size()));
        const Outcome o = Read(testsupport::JoinLines(lines, ends));
        EXPECT_TRUE(o.read) << o.error.toStdString();
        EXPECT_EQ(o.jsgf, whole.jsgf);
    }
}

// A command of `parts` phrases and a pronunciation of `phones` phones.
QByteArray WithParts(int parts, int phones)
{
    QByteArray command = "  <command>";
    for (int i = 0; i < parts; ++i)
        command += "<phrase value=\"Play\">play</phrase>";
    command += "</command>\n";
    QByteArray pron = "  <pron word=\"hint\">" + QByteArrayList(phones, "AH").join(' ') + "</pron>\n";
    QByteArray g = kGrammar;
    g.replace("  <pron word=\"Hint\">HH IY N T</pron>\n", command + pron);
    return g;
}

TEST(SpeechGrammarAtEveryLength, AValueShortAPartPastItsBoundOrALineTooLongIsRefused)
{
    ASSERT_TRUE(Read(WithParts(16, 32)).read);
    QByteArray fiftyThousandWords = "<phrase value=\"Play\">" + QByteArrayList(50000, "ace").join(' ') + "</phrase>";
    const struct Row {
        const char* what;
        QByteArray bytes;
        int line;
    } rows[] = {
        {"a phrase of a list without its value",
         QByteArray(kGrammar).replace("<phrase value=\"10\">", "<phrase>"), 5},
        {"a phrase of a command without its value",
         QByteArray(kGrammar).replace("<phrase value=\"Play\">", "<phrase value=\"\">"), 7},
        {"a command of seventeen parts", WithParts(17, 32), 8},
        {"a pronunciation of thirty-three phones", WithParts(16, 33), 9},
        {"a reference to a list that is not there",
         QByteArray(kGrammar).replace("<list ref=\"rank\"/>", "<list ref=\"suit\"/>"), 7},
        {"a line of fifty thousand words",
         QByteArray(kGrammar).replace("<phrase value=\"Play\">play</phrase>", fiftyThousandWords), 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Outcome o = Read(r.bytes);
        EXPECT_FALSE(o.read);
        EXPECT_TRUE(o.error.startsWith(QString("line %1:").arg(r.line))) << o.error.toStdString();
    }
}

} // namespace
