/*
 * Reads the recognition grammar from XML, writes it out as JSGF and sorts heard words back into
 * its phrases. ReadGrammar puts all phrases into one array; lists and commands hold indexes into
 * it, so its order must not change afterwards. GrammarToJsgf and SplitHypothesis both work on the
 * lower-case Words of a phrase, which is what makes the heard text match again. The bounds are
 * checked while reading, so an oversized grammar is refused before the rest of it is read.
 */
#include "audio/grammar.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace audio {

namespace {

// Words are put in lower case before this test. Letting through only letters and apostrophes also
// keeps JSGF's own signs, such as | and <, out of the rules written later.
const QRegularExpression kSpokenWord("^[a-z']+$");
const QRegularExpression kListName("^[A-Za-z][A-Za-z0-9_]*$");
const QRegularExpression kPhones("^[A-Z]+( [A-Z]+)*$");
constexpr char kTopRule[] = "command";

bool Fail(QXmlStreamReader& xml, QString* error, const QString& why)
{
    *error = QString("line %1: %2").arg(xml.lineNumber()).arg(why);
    // Always false, so a caller can set the reason and leave in one statement.
    return false;
}

// <phrase value="V">text</phrase>; the reader stands on its start.
bool ReadPhrase(QXmlStreamReader& xml, SpeechGrammar* g, QString* error, int* index, bool* optional)
{
    GrammarPhrase p;
    p.Value = xml.attributes().value("value").toString().trimmed();
    *optional = xml.attributes().value("optional") == QLatin1String("yes");
    // Moves the reader to the end tag, so the attributes have to be taken before it. An element
    // inside the phrase is an error, which the next test reports.
    p.Text = xml.readElementText().simplified();
    if (xml.hasError())
        return Fail(xml, error, xml.errorString());
    if (p.Value.isEmpty())
        return Fail(xml, error, "a phrase without a value");
    p.Words = p.Text.toLower().split(' ', Qt::SkipEmptyParts);
    if (p.Words.isEmpty())
        return Fail(xml, error, "an empty phrase for " + p.Value);
    for (const QString& w : p.Words)
        if (!kSpokenWord.match(w).hasMatch())
            return Fail(xml, error, "\"" + p.Text + "\" cannot be said as written");
    *index = int(g->Phrases.size());
    // Equal phrases are not merged; when the same words occur twice, SplitHypothesis takes the
    // first.
    g->Phrases.append(p);
    return true;
}

QString SayPhrase(const GrammarPhrase& p)
{
    return p.Words.join(' ');
}

} // namespace

bool ReadGrammar(const QByteArray& text, SpeechGrammar* g, QString* error)
{
    *g = SpeechGrammar {};
    int parts = 0;
    qint64 words = 0; // said through the commands: every word of a referenced list, for each reference
    QMap<QString, qint64> listWords;
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("corvgram"))
        return Fail(xml, error, "the grammar does not begin with <corvgram>");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("list")) {
            const QString name = xml.attributes().value("name").toString();
            // The name becomes a JSGF rule, and the name of the public rule is reserved, as a list
            // called "command" would define that rule a second time.
            if (!kListName.match(name).hasMatch() || name == kTopRule)
                return Fail(xml, error, "a list needs a plain name: \"" + name + "\"");
            if (g->Lists.contains(name))
                return Fail(xml, error, "the list \"" + name + "\" comes twice");
            QList<int> members;
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("phrase"))
                    return Fail(xml, error, "a list holds only phrases");
                int index;
                bool optional;
                if (!ReadPhrase(xml, g, error, &index, &optional))
                    return false;
                members.append(index);
            }
            if (members.isEmpty())
                return Fail(xml, error, "the list \"" + name + "\" is empty");
            // The words of all the list's phrases together, kept so that each reference to the
            // list can be charged for them: phrases of 2, 1 and 1 words make 4.
            qint64 said = 0;
            for (int i : members)
                said += g->Phrases[i].Words.size();
            listWords.insert(name, said);
            g->Lists.insert(name, members);
            g->ListOrder.append(name);
        } else if (xml.name() == QLatin1String("command")) {
            QList<GrammarItem> items;
            while (xml.readNextStartElement()) {
                GrammarItem item;
                if (xml.name() == QLatin1String("phrase")) {
                    if (!ReadPhrase(xml, g, error, &item.Phrase, &item.Optional))
                        return false;
                } else if (xml.name() == QLatin1String("list")) {
                    item.List = xml.attributes().value("ref").toString();
                    item.Optional = xml.attributes().value("optional") == QLatin1String("yes");
                    // Lists are known only once they have been read, so they must stand above the
                    // commands that use them. That also ensures a word count for the list in the
                    // sum below.
                    if (!g->Lists.contains(item.List))
                        return Fail(xml, error, "no list \"" + item.List + "\" above this command");
                    // Steps past the reference's end tag, so that the loop goes on with the next
                    // part of the command.
                    xml.skipCurrentElement();
                } else {
                    return Fail(xml, error, "a command holds only phrases and lists");
                }
                items.append(item);
                if (items.size() > kCommandPartsLimit)
                    return Fail(xml, error, QString("a command of more than %1 parts").arg(kCommandPartsLimit));
                if (++parts > kGrammarPartsLimit)
                    return Fail(xml, error, QString("commands of more than %1 parts in all").arg(kGrammarPartsLimit));
                // A list counts in full at every reference: one of 4 words used in two commands
                // adds 8. The limit is tested after each part, so the sum cannot run far beyond
                // it.
                words += item.List.isEmpty() ? g->Phrases[item.Phrase].Words.size() : listWords.value(item.List);
                if (words > kGrammarWordsLimit)
                    return Fail(xml, error, QString("commands of more than %1 words in all, counted through their lists")
                                                .arg(kGrammarWordsLimit));
            }
            // At least one part must be required, since a command of optional parts alone would
            // match silence. An empty command fails here too.
            bool said = false;
            for (const auto& item : items)
                said = said || !item.Optional;
            if (!said)
                return Fail(xml, error, "a command with nothing to say");
            g->Commands.append(items);
        } else if (xml.name() == QLatin1String("pron")) {
            const QString word = xml.attributes().value("word").toString().toLower();
            const QString phones = xml.readElementText().simplified();
            if (!kSpokenWord.match(word).hasMatch() || !kPhones.match(phones).hasMatch())
                return Fail(xml, error, "a pronunciation needs a word and its phones");
            // The phones are parted by single spaces after simplified(), so "HH AH L OW" has 3
            // spaces and 4 phones.
            if (phones.count(' ') + 1 > kPronunciationPhonesLimit)
                return Fail(xml, error, QString("a pronunciation of more than %1 phones").arg(kPronunciationPhonesLimit));
            g->Pronunciations.append({word, phones});
        } else {
            return Fail(xml, error, "unknown element <" + xml.name().toString() + ">");
        }
    }
    // The reading loops end on broken XML just as they do on a proper end, so only this test tells
    // the two apart.
    if (xml.hasError())
        return Fail(xml, error, xml.errorString());
    if (g->Commands.isEmpty())
        return Fail(xml, error, "the grammar has no command");
    return true;
}

QString GrammarToJsgf(const SpeechGrammar& g)
{
    QStringList commands;
    for (const auto& items : g.Commands) {
        QStringList parts;
        for (const auto& item : items) {
            // An optional phrase "please" followed by a list named card becomes ([please] <card>).
            const QString said = item.List.isEmpty() ? SayPhrase(g.Phrases[item.Phrase]) : "<" + item.List + ">";
            parts.append(item.Optional ? "[" + said + "]" : said);
        }
        commands.append("(" + parts.join(' ') + ")");
    }
    QString jsgf = "#JSGF V1.0;\ngrammar corvgram;\n";
    jsgf += QString("public <%1> = %2;\n").arg(kTopRule, commands.join(" | "));
    for (const QString& name : g.ListOrder) {
        QStringList said;
        for (int i : g.Lists[name]) {
            const QString s = SayPhrase(g.Phrases[i]);
            // Phrases with the same words but different values give one alternative, as the
            // recogniser cannot tell them apart by sound.
            if (!said.contains(s))
                said.append(s);
        }
        jsgf += QString("<%1> = %2;\n").arg(name, said.join(" | "));
    }
    return jsgf;
}

QList<HeardPhrase> SplitHypothesis(const SpeechGrammar& g, const QString& words)
{
    const QStringList heard = words.toLower().split(' ', Qt::SkipEmptyParts);
    QList<HeardPhrase> out;
    qsizetype at = 0;
    while (at < heard.size()) {
        int best = -1;
        for (int i = 0; i < g.Phrases.size(); ++i) {
            const QStringList& w = g.Phrases[i].Words;
            // Passes over phrases longer than what is left and those no longer than the best match
            // so far; among equals the first in the grammar therefore stays.
            if (w.size() > heard.size() - at || (best >= 0 && w.size() <= g.Phrases[best].Words.size()))
                continue;
            if (heard.mid(at, w.size()) == w)
                best = i;
        }
        // Only the one word is given up, and the search starts again at the next. With the phrases
        // "play" and "play ace", hearing "play ace now" gives "play ace" with its value and then
        // "now" with an empty one.
        if (best < 0) {
            out.append({QString(), heard[at]});
            ++at;
            continue;
        }
        out.append({g.Phrases[best].Value, g.Phrases[best].Text});
        // ReadGrammar refuses phrases without words, so this step moves on by at least one and the
        // loop ends. A phrase once taken is not reconsidered, even if a shorter one would let more
        // of the following words match.
        at += g.Phrases[best].Words.size();
    }
    return out;
}

} // namespace audio
