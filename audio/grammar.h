#pragma once
// The recognition grammar "corvgram.xml": phrases, each said as its text reads and standing for
// the word in its value, gathered in named lists; commands join lists and phrases in the order
// they are said. The recogniser gets it as JSGF, and what it heard is taken back apart into the
// grammar's phrases, each with its value (the spoken word) and its text.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace audio {

struct GrammarPhrase {
    QString Value;      // the word the phrase stands for
    QString Text;       // as written in the grammar
    QStringList Words;  // the text in lower case, word by word, as the recogniser hears it
};

struct GrammarItem {
    QString List;        // a list's name, or empty for the phrase below
    int Phrase = -1;     // index into Phrases
    bool Optional = false;
};

struct SpeechGrammar {
    QList<GrammarPhrase> Phrases;
    QMap<QString, QList<int>> Lists;         // name -> its phrases, in order
    QStringList ListOrder;                   // names as they appear
    QList<QList<GrammarItem>> Commands;
    QList<QPair<QString, QString>> Pronunciations; // word, phones
};

// Bounds that keep a grammar within what the recogniser builds in a moment: its file's size, the
// parts (phrases and list references) of one command and of all commands together, the words
// said through the commands, and the phones of a pronunciation. The recogniser builds a copy of
// a list for every reference to it, and each word of each copy as a chain of its phones; its
// memory and time grow with the words said through the references (each reference counts every
// word of its list's phrases, each phrase of a command its own words), so that is what is
// bounded, together with the phones a word can have. The longest word of the recogniser's own
// dictionary has 28 phones. The shipped grammar has under 5 KiB, at most 4 parts in a command,
// 16 in all, and says 142 words through its commands.
inline constexpr qint64 kGrammarFileLimit = 256 * 1024;
inline constexpr int kCommandPartsLimit = 16;
inline constexpr int kGrammarPartsLimit = 512;
inline constexpr int kGrammarWordsLimit = 8192;
inline constexpr int kPronunciationPhonesLimit = 32;

// Reads the grammar; false with the reason (and its line) when it is not a valid grammar or
// goes beyond one of the bounds above.
bool ReadGrammar(const QByteArray& xml, SpeechGrammar* grammar, QString* error);
QString GrammarToJsgf(const SpeechGrammar& grammar);

struct HeardPhrase {
    QString Value;
    QString Text;
};
// The recogniser's words as the grammar's phrases, the longest phrase first where phrases
// overlap; a word that begins no phrase gives an empty value with the word as its text.
QList<HeardPhrase> SplitHypothesis(const SpeechGrammar& grammar, const QString& words);

} // namespace audio
