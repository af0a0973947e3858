#pragma once
// The lines the program hands to a speech engine, read from the audio log: while a SpeechLines
// lives, the log's debug lines are on and each "speech engine" line is kept.
#include "audio/state.h"
#include "shell/state.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

class SpeechLines {
public:
    // `afterEach` runs after every line kept: a test may steer what the program says next.
    explicit SpeechLines(std::function<void()> afterEach = {}) : afterEach_(std::move(afterEach))
    {
        Current() = this;
        QLoggingCategory::setFilterRules("corvane.audio.debug=true");
        before_ = qInstallMessageHandler(Keep);
    }
    ~SpeechLines()
    {
        qInstallMessageHandler(before_);
        QLoggingCategory::setFilterRules("");
        Current() = nullptr;
    }
    SpeechLines(const SpeechLines&) = delete;
    SpeechLines& operator=(const SpeechLines&) = delete;

    // Each line as the audio log writes it.
    const QStringList& Logged() const { return logged_; }
    // Each line as "<speaker>:<text>" (0 the host, 1 the computer), the text as the log quotes it.
    QStringList Said() const
    {
        QStringList said;
        for (const QString& line : logged_)
            said << line.section(' ', 4, 4) + ':' + line.section('"', 1, 1);
        return said;
    }
    void Clear() { logged_.clear(); }

private:
    static SpeechLines*& Current()
    {
        static SpeechLines* current = nullptr;
        return current;
    }
    static void Keep(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        SpeechLines* lines = Current();
        if (!lines || QByteArray(context.category ? context.category : "") != "corvane.audio" ||
            !text.startsWith("speech engine"))
            return;
        lines->logged_ << text;
        if (lines->afterEach_)
            lines->afterEach_();
    }

    std::function<void()> afterEach_;
    QtMessageHandler before_ = nullptr;
    QStringList logged_;
};

// Speech on, with the word library as the engine, whose lines are logged as they are handed to it.
inline void SpeechOnWithTheWordLibrary()
{
    shell::App.SoundAvailable = -1;
    auto& a = audio::Audio;
    a.Speech.SpeechEnginesPresent[0] = a.Speech.SpeechEnginesPresent[audio::kWordLibrary] = true;
    a.SpeechCurrent.Engine = audio::kWordLibrary;
    a.SpeechCurrent.Mode = 2;
}

} // namespace testsupport
