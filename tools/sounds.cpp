// Makes the program folder's sound effects: short tones and noise bursts synthesised here, as
// 16-bit mono wave files, plus "Silent.wav", the 50 ms of silence that tells when an effect
// has ended. Usage: sounds <program folder>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {
// Used both for computing the samples and in the wave header, so pitch and duration stay right if
// it changes.
constexpr int kRate = 22050;

// Notes may overlap, since Render adds them together. Start and length must not be negative,
// because they are converted to unsigned sample counts.
struct Note {
    double frequency;   // 0 for a burst of noise
    double start;       // seconds
    double length;      // seconds
    double loudness;    // 0 to 1
    double decay;       // how fast it dies away, per second
};

// Mixes the notes into one buffer of the given duration, so 0.5 s gives 11025 samples. Sums may
// pass 1 here; WaveFile limits them.
std::vector<double> Render(const std::vector<Note>& notes, double total)
{
    std::vector<double> out(size_t(std::lround(total * kRate)), 0.0);
    // A fixed seed makes the noise the same on each run.
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    for (const Note& n : notes) {
        const size_t first = size_t(n.start * kRate);
        const size_t count = size_t(n.length * kRate);
        // The second test cuts off a note that would run past the end of the buffer.
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = double(i) / kRate;
            // A few milliseconds of rise keep the start free of clicks.
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-t * n.decay);
            // A tone gets a weaker octave above it for a fuller sound. Time counts from the note's
            // own start, so each tone begins at zero.
            const double wave = n.frequency > 0
                ? std::sin(2 * M_PI * n.frequency * t) + 0.3 * std::sin(4 * M_PI * n.frequency * t)
                : spread(noise);
            out[first + i] += wave * envelope * n.loudness;
        }
    }
    return out;
}

QByteArray WaveFile(const std::vector<double>& samples)
{
    QByteArray data;
    data.reserve(qsizetype(samples.size() * 2));
    for (double s : samples) {
        // Limiting comes before scaling so that a loud mix flattens at 26000 instead of
        // overflowing 16 bits.
        const qint16 v = qint16(std::lround(std::clamp(s, -1.0, 1.0) * 26000));
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    QByteArray out;
    auto put32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto put16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF");
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data header, then the samples.
    put32(quint32(36 + data.size()));
    out.append("WAVEfmt ");
    put32(16);
    put16(1);             // plain PCM
    put16(1);             // mono
    put32(kRate);
    // Bytes per second, then bytes per sample and bits per sample; all three must change together
    // with the sample format.
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.append("data");
    put32(quint32(data.size()));
    out.append(data);
    return out;
}

std::vector<Note> Melody(std::initializer_list<double> frequencies, double step, double loudness)
{
    std::vector<Note> notes;
    double at = 0;
    for (double f : frequencies) {
        notes.push_back({f, at, step * 3, loudness, 5});
        at += step;
    }
    return notes;
}

std::vector<Note> Riffle()
{
    std::vector<Note> notes;
    // The last burst starts at 0.63 s and ends at 0.65, inside the 0.72 s given to the shuffle.
    for (int i = 0; i < 22; ++i)
        notes.push_back({0, 0.03 * i, 0.02, 0.35, 120});
    return notes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sounds <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/Sounds";
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const double C5 = 523.25, E5 = 659.25, G5 = 783.99, C6 = 1046.5, A4 = 440.0, F4 = 349.23, D4 = 293.66;
    struct Effect {
        const char* name;
        std::vector<Note> notes;
        double length;
    };
    // The last number is the file's duration in seconds. An empty note list leaves the buffer at
    // zero, which makes the silence.
    const std::vector<Effect> effects = {
        {"card.wav", {{0, 0, 0.05, 0.6, 70}, {180, 0, 0.04, 0.3, 90}}, 0.07},
        {"shuffle.wav", Riffle(), 0.72},
        {"knock.wav", {{110, 0, 0.08, 0.9, 45}, {0, 0, 0.02, 0.3, 150}, {110, 0.18, 0.08, 0.9, 45}, {0, 0.18, 0.02, 0.3, 150}}, 0.3},
        {"plwnrnd.wav", Melody({C5, G5}, 0.12, 0.5), 0.5},
        {"pllsrnd.wav", Melody({G5, C5}, 0.14, 0.5), 0.55},
        {"plwngame.wav", Melody({C5, E5, G5, C6}, 0.12, 0.45), 0.8},
        {"pllsgame.wav", Melody({A4, F4, D4}, 0.18, 0.5), 0.9},
        {"plenter.wav", Melody({E5, G5}, 0.1, 0.4), 0.45},
        {"welcome.wav", Melody({C5, E5, G5}, 0.1, 0.4), 0.55},
        {"plexit.wav", Melody({G5, E5}, 0.1, 0.4), 0.45},
        {"goodbye.wav", Melody({G5, E5, C5}, 0.12, 0.4), 0.65},
        {"Silent.wav", {}, 0.05},
    };
    for (const Effect& e : effects) {
        QFile out(folder + "/" + e.name);
        // Opening for writing empties an existing file, and a failed write returns -1. The first
        // failure ends the run, leaving earlier files in place.
        if (!out.open(QIODevice::WriteOnly) || out.write(WaveFile(Render(e.notes, e.length))) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
