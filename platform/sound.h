#pragma once
// Sound output through one mixer on the audio driver: wave effects, the program's own warning
// sound, speech samples, music files, and the wave-output volume. Everything here is called on
// the UI thread; the driver's own thread only reports ends, which reach the UI thread queued.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace platform {

// Audio output devices the sound driver lists; 0 when no driver could start.
int WaveOutDeviceCount();
QString AudioDriverName();     // the sound driver in use (starting it), empty when none starts
// 1 when music can be played: an audio output, the mixer's MIDI decoder and a soundfont for it;
// otherwise 0. Asked of the mixer once per process.
int MidiOutDeviceCount();

// How the driver's answers become those counts.
int WaveOutCountFrom(bool driverStarted, int listedDevices);
int MidiOutCountFrom(const QStringList& musicDecoders, bool soundFontFound);

// ---- Wave effects.
// Starts a wave file and returns at once, or with untilEnd only once it has played. False when
// the file cannot be played (missing, not a wave file, no mixer): then nothing is heard.
bool PlayWaveFile(const QString& file, bool untilEnd);
// Plays a wave image from memory to its end, but only when no other sound is playing: false
// when another sound still plays or the image cannot be played.
bool PlayWaveImageIfQuiet(const QByteArray& image);
bool SoundPlaying();            // an effect or speech still plays on the mixer
QString WaveFilePlaying();      // the file of an effect that still plays, else empty

// ---- Speech samples: 16-bit signed mono PCM at the given rate, on the mixer's speech channel.
// ended runs on the UI thread once the samples have played or were stopped; not at all when
// the samples could not be started (the answer is then false).
bool PlaySpeechSamples(const QByteArray& samples, int rate, std::function<void()> ended);
void StopSpeechSamples();
bool SpeechSamplesPlaying();

// ---- Music: one track at a time. Lengths and positions in milliseconds, -1 when unknown.
// A track known to be shorter than kShortestMusic (a length of 0 ms) cannot be opened: it
// holds no music.
inline constexpr qint32 kShortestMusic = 1;
bool MusicOpen(const QString& file, QString* error);
void MusicClose();
qint32 MusicLength();
bool MusicPlay(qint32 from, QString* error);   // from the start, or on from a pause
bool MusicPause(QString* error);
bool MusicStop(QString* error);
qint32 MusicPosition();       // the length once the track has played to its end
bool MusicPlaying();          // the track plays and is not paused
// Length of a standard MIDI file from its tracks and tempo changes; -1 when it is not one.
// Music MIDI files are well under this; a bigger one is refused by MusicOpen, and the length
// count reads no more than this from the file (the header, the chunk headers, the tracks).
inline constexpr qint64 kMidiFileLimit = 8 * 1024 * 1024;
qint32 MidiFileLength(QIODevice& file);   // from the device's start; other chunks are seeked past
qint32 MidiFileLength(const QByteArray& file);

// ---- Warning sounds and the wave-output volume.
void PlayDefaultSound();   // the program's own short chime, asynchronous; a plain beep without mixer
void PlainBeep();
// How many warning sounds (default sound or plain beep) this process has given; the offscreen
// platform makes no sound, so this is the one trace a ring leaves there.
int WarningSoundsGiven();
quint32 GetWaveVolume();   // left channel low 16 bits, right channel high 16 bits
void SetWaveVolume(quint32 volume);

} // namespace platform
