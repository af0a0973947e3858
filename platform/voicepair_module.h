#pragma once
// The voice pair's engine (Qt Text to Speech) and the audio devices it asks about (Qt Multimedia)
// bring a stack of sound libraries with them. They live in a module of their own, opened when the
// voice pair is first used, so that a start of the program does not load them. The module and
// the program share only what this header declares.
#include <QString>
#include <QStringList>

class QLoggingCategory;

namespace platform {

// Raised whenever the table or the host changes, so that a module left from another build is
// refused rather than called wrongly.
inline constexpr int kVoicePairModuleVersion = 1;

// What the program lends the module: its log category, and where the voices' start and end news
// go (on the UI thread, as the engine tells it).
struct VoicePairHost {
    int version;
    const QLoggingCategory* log;
    void (*started)(int voice);
    void (*ended)(int voice);
};

// The voice pair's operations, as platform/speech.h describes them.
struct VoicePairTable {
    int version;
    bool (*engineInstalled)();
    bool (*create)();
    bool (*created)();
    QStringList (*voices)();
    bool (*speak)(int voice, int voiceIndex, int rate, int volume, const QString& markup);
    void (*purge)(int voice);
    void (*release)();
};

// The program's side: opens the module at path (absolute) and returns its table, or null with
// the reason in why when it cannot be opened, lacks its entry point, or is of another build.
// A module once opened is never closed: the Qt libraries it brings cannot be unloaded safely.
const VoicePairTable* OpenVoicePairModule(const QString& path, QString* why);

} // namespace platform

// The module's one entry point. host must outlive the module; null when versions differ.
extern "C" const platform::VoicePairTable* corvane_voicepair_open(const platform::VoicePairHost* host);
