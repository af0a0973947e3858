// Loading a personal speech grammar at the grammar's bounds: reading it and starting the
// recogniser with it, as listening does. Each grammar is the largest of its shape that the bounds
// accept (its file within the size limit, the words said through its commands at the limit), made
// of the words that cost the recogniser most: the dictionary's longest, or words of our own with
// pronunciations of the most phones allowed. Each load runs in a process of its own, so that its
// peak memory is its own: the figures are the time to start listening, the process's peak resident
// memory and how much of it the load added. A grammar the bounds refuse is refused in a moment.
#include "audio/grammar.h"
#include "platform/recognition.h"

#include "bench/support/bench_main.h"
#include "tests/support/wavfile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The model's phones, silence aside.
const QStringList kPhones = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
                             "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
                             "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A fifth of a second of quiet to listen to: the load, not the listening, is measured.
QString QuietCapture()
{
    const QString path = Scratch().path() + "/quiet.wav";
    if (!QFile::exists(path))
        testsupport::WriteRecognitionWav(path, std::vector<qint16>(platform::kRecognitionRate / 5, 0));
    return path;
}

// The dictionary's plain words (letters and apostrophes), the most phones first, or the fewest
// letters first.
enum class Order { MostPhones, FewestLetters };
QStringList DictionaryWords(Order order)
{
    QFile f(CORVANE_SPHINX_DICTIONARY);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    struct Entry {
        QString word;
        qsizetype phones;
    };
    std::vector<Entry> entries;
    while (!f.atEnd()) {
        const QStringList parts = QString::fromUtf8(f.readLine()).simplified().split(' ');
        const QString& w = parts[0];
        if (parts.size() > 1 && std::all_of(w.begin(), w.end(), [](QChar c) { return (c >= 'a' && c <= 'z') || c == '\''; }))
            entries.push_back({w, parts.size() - 1});
    }
    std::stable_sort(entries.begin(), entries.end(), [order](const Entry& a, const Entry& b) {
        return order == Order::MostPhones ? a.phones > b.phones : a.word.size() < b.word.size();
    });
    QStringList words;
    for (const Entry& e : entries)
        words << e.word;
    return words;
}

// Words of our own, "zq" and letters, each with a pronunciation of the most phones allowed, no two
// alike (the recogniser shares what pronunciations have in common).
QStringList InventedWords(int n, QByteArray* pronunciations)
{
    QStringList words;
    for (int i = 0; i < n; ++i) {
        QString w = "zq";
        for (int k = i; k || w.size() == 2; k /= 26)
            w += QChar('a' + k % 26);
        QStringList phones;
        quint32 mix = 2654435761u * quint32(i + 1);
        for (int p = 0; p < audio::kPronunciationPhonesLimit; ++p) {
            mix = mix * 1664525u + 1013904223u;
            phones << kPhones[qsizetype((mix >> 8) % quint32(kPhones.size()))];
        }
        *pronunciations += "<pron word=\"" + w.toUtf8() + "\">" + phones.join(' ').toUtf8() + "</pron>\n";
        words << w;
    }
    return words;
}

// A grammar of one list, "w", of these phrases, named `parts` times in each of `commands`
// commands (every reference after a command's first is optional).
QByteArray Grammar(const QStringList& phrases, int parts, int commands, const QByteArray& extra = {})
{
    QByteArray g = "<corvgram>\n<list name=\"w\">\n";
    for (const QString& p : phrases)
        g += "<phrase value=\"a\">" + p.toUtf8() + "</phrase>\n";
    g += "</list>\n";
    for (int c = 0; c < commands; ++c) {
        g += "<command><list ref=\"w\"/>";
        for (int i = 1; i < parts; ++i)
            g += "<list ref=\"w\" optional=\"yes\"/>";
        g += "</command>\n";
    }
    return g + extra + "</corvgram>\n";
}

// Phrases of `wordsEach` words taken in turn from `words`.
QStringList Phrases(const QStringList& words, int count, int wordsEach)
{
    QStringList phrases;
    for (int i = 0; i < count; ++i) {
        QStringList p;
        for (int k = 0; k < wordsEach; ++k)
            p << words[(i * wordsEach + k) % words.size()];
        phrases << p.join(' ');
    }
    return phrases;
}

struct Shape {
    const char* name;
    std::function<QByteArray()> make;
};

const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = [] {
        const int words = audio::kGrammarWordsLimit;
        const int parts = audio::kCommandPartsLimit;
        const int commands = audio::kGrammarPartsLimit / parts;
        std::vector<Shape> s;
        s.push_back({"longest words, one list in every part of one command", [=] {
            return Grammar(DictionaryWords(Order::MostPhones).mid(0, words / parts), parts, 1);
        }});
        s.push_back({"longest words, one list in every part of every command", [=] {
            return Grammar(DictionaryWords(Order::MostPhones).mid(0, words / parts / commands), parts, commands);
        }});
        s.push_back({"longest words, phrases of 16 words in every part of one command", [=] {
            return Grammar(Phrases(DictionaryWords(Order::MostPhones), words / parts / 16, 16), parts, 1);
        }});
        s.push_back({"as many one-word phrases as the file holds, named once", [=] {
            const QStringList all = DictionaryWords(Order::FewestLetters);
            // Made smaller until the file fits: as many phrases as a list can hold.
            for (int n = words; n > 0; n = n * 15 / 16) {
                const QByteArray g = Grammar(all.mid(0, n), 1, 1);
                if (g.size() <= audio::kGrammarFileLimit)
                    return g;
            }
            return QByteArray();
        }});
        for (int c : {1, 2, 8, commands})
            s.push_back({c == 1 ? "our own words of 32 phones, one list in every part of one command"
                                : c == commands ? "our own words of 32 phones, one list in every part of every command"
                                                : "our own words of 32 phones, one list in every part of some commands",
                         [=] {
                             QByteArray prons;
                             const QStringList own = InventedWords(words / parts / c, &prons);
                             return Grammar(own, parts, c, prons);
                         }});
        return s;
    }();
    return shapes;
}

long ResidentKiB()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Reads and starts in a child process; false (with the reason) when the grammar was refused or
// the recogniser did not start.
bool LoadInChild(const QByteArray& grammar, double* seconds, double* peakMiB, double* grownMiB, std::string* why)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const long before = ResidentKiB();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        QElapsedTimer t;
        t.start();
        audio::SpeechGrammar g;
        QString error;
        platform::Recogniser r;
        const bool ok = audio::ReadGrammar(grammar, &g, &error)
                        && r.Start(audio::GrammarToJsgf(g), g.Pronunciations, &error);
        const double s = t.nsecsElapsed() / 1e9;
        const QByteArray out = ok ? QByteArray::number(s, 'f', 6) : "refused: " + error.toUtf8();
        const ssize_t written = ::write(pipeFds[1], out.constData(), size_t(out.size()));
        (void)written;
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    QByteArray answer;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        answer.append(buf, int(n));
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = answer.isEmpty() ? "the load's process died" : answer.toStdString();
        return false;
    }
    *seconds = answer.toDouble();
    *peakMiB = usage.ru_maxrss / 1024.0;
    *grownMiB = (usage.ru_maxrss - before) / 1024.0;
    return true;
}

void BM_LoadGrammarAtTheBounds(benchmark::State& state)
{
    const Shape& shape = Shapes()[size_t(state.range(0))];
    state.SetLabel(shape.name);
    const QByteArray grammar = shape.make();
    audio::SpeechGrammar g;
    QString error;
    if (grammar.isEmpty() || grammar.size() > audio::kGrammarFileLimit || !audio::ReadGrammar(grammar, &g, &error)) {
        state.SkipWithError(("not a grammar the bounds accept: " + error.toStdString()).c_str());
        return;
    }
    platform::UseCaptureFile(QuietCapture());
    double peak = 0, grown = 0;
    for (auto _ : state) {
        double seconds = 0;
        std::string why;
        if (!LoadInChild(grammar, &seconds, &peak, &grown, &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["file_KiB"] = grammar.size() / 1024.0;
    state.counters["phrases"] = double(g.Phrases.size());
    state.counters["peak_MiB"] = peak;
    state.counters["grown_MiB"] = grown;
}
BENCHMARK(BM_LoadGrammarAtTheBounds)->DenseRange(0, 7)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The grammar that took over a minute and gigabytes before the words were bounded: one list of
// 4,000 words named in 16 parts of 32 commands. It is refused while it is read.
void BM_RefuseAGrammarBeyondTheBounds(benchmark::State& state)
{
    QStringList words;
    for (int i = 0; i < 4000; ++i) {
        QString w = "w";
        for (int k = i, n = 0; n < 3; k /= 26, ++n)
            w += QChar('a' + k % 26);
        words << w;
    }
    const QByteArray grammar = Grammar(words, 16, 32);
    audio::SpeechGrammar g;
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(audio::ReadGrammar(grammar, &g, &error));
    state.SetLabel(error.toStdString());
    state.counters["file_KiB"] = grammar.size() / 1024.0;
}
BENCHMARK(BM_RefuseAGrammarBeyondTheBounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithoutApplication(argc, argv);
}
