#pragma once
// Speech recognition: a decoder with the US English model listens to 16 kHz mono sound from the
// microphone (or, for a test, from a WAV file through the same reading loop) on a worker thread,
// and hands each recognised utterance to the UI thread as the words it heard.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>

namespace platform {

inline constexpr int kRecognitionRate = 16000;

// Whether the decoder's model files are installed.
bool RecogniserInstalled();
// Whether sound can be captured: the microphone opens at 16 kHz mono (or a capture file is set).
bool CaptureAvailable();
// From now on capture reads this 16 kHz mono 16-bit WAV file instead of the microphone and stops
// at its end; an empty path goes back to the microphone. A seam for tests.
void UseCaptureFile(const QString& wavPath);

// An extra pronunciation for a word of the grammar: the word and its phones.
using Pronunciation = QPair<QString, QString>;

class Recogniser : public QObject {
    Q_OBJECT
public:
    Recogniser();
    ~Recogniser() override;
    // Loads the model with the grammar (JSGF text) and starts listening; false, with the reason
    // in error, when the model, the grammar or the capture cannot be used.
    bool Start(const QString& jsgf, const QList<Pronunciation>& extra, QString* error);
    void Stop();
    bool Running() const;

signals:
    // The words of one utterance, lower case and separated by blanks (UI thread).
    void Recognition(const QString& words);
    // Capture ended: the file was read to its end, or the device failed (UI thread).
    void CaptureEnded(const QString& reason);

private:
    struct Worker;
    std::unique_ptr<Worker> w_;
};

} // namespace platform
