#pragma once
// One voice's line through the voice pair's engine: which of the engine's notices start and end
// it, and when a line the engine gave up on is said again. Kept apart from the engine so that
// every order the engine's notices can come in can be played through it directly.
#include <QString>
#include <iterator>

namespace platform {

class VoicePairLine {
public:
    // What the engine tells about the voice. Quiet is its news that nothing is playing (after the
    // end of a line, or after a line it stopped); Overdue is the voice's own timer running out.
    enum class Notice { Speaking, Quiet, PlaybackFailed, OtherFailure, Overdue };
    // What the voice does in answer. WaitForQuiet and SayAgain start the timer for Overdue.
    enum class Answer { Nothing, Started, Ended, WaitForQuiet, SayAgain };

    // How long the voice waits for the engine to be done with a line it gave up on, and for a
    // line said again to start, before it goes on without that news.
    static constexpr int kQuietWaitMs = 1000;
    static constexpr int kRestartWaitMs = 5000;

    // A new line at rate (-1 to 1). Whatever came before it is forgotten.
    void Begin(const QString& text, double rate)
    {
        text_ = text;
        rate_ = rate;
        nudgesTried_ = 0;
        SetPhase(Phase::Saying);
    }

    // The line is stopped. True when it was waiting to be said again: nothing of it is playing,
    // so no news of its end will come, and it ends now.
    bool Drop()
    {
        const bool waiting = phase_ == Phase::GivenUp || phase_ == Phase::SaidAgain;
        if (waiting)
            SetPhase(Phase::None);
        return waiting;
    }

    // A line of this voice is under way (started or not, said again or not).
    bool UnderWay() const { return phase_ != Phase::None; }

    // The line to say again and the rate to say it at, once the answer was SayAgain.
    const QString& Text() const { return text_; }
    double Rate() const { return againRate_; }

    // Changes with every step of the line: a timer started at one step is stale at the next.
    unsigned Step() const { return step_; }

    Answer Heard(Notice n)
    {
        switch (phase_) {
        case Phase::None:
            return Answer::Nothing;
        case Phase::Saying:
            switch (n) {
            case Notice::Speaking:
                return Answer::Started;
            case Notice::Quiet:
            case Notice::OtherFailure:
                SetPhase(Phase::None);
                return Answer::Ended;
            case Notice::PlaybackFailed:
                return GiveUp();
            case Notice::Overdue:
                return Answer::Nothing;
            }
            break;
        // The engine may still be inside the line it gave up on, and the stop that ends it would
        // cut off a line said again before it: the line is said again only once that stop is
        // heard, or its wait has run out.
        case Phase::GivenUp:
            if (n == Notice::Quiet || n == Notice::Overdue) {
                SetPhase(Phase::SaidAgain);
                return Answer::SayAgain;
            }
            return Answer::Nothing;
        // Setting up its sound for the line said again, the engine passes through quiet first.
        case Phase::SaidAgain:
            switch (n) {
            case Notice::Speaking:
                SetPhase(Phase::Saying);
                return Answer::Started;
            case Notice::Quiet:
                return Answer::Nothing;
            case Notice::PlaybackFailed:
                return GiveUp();
            case Notice::OtherFailure:
            case Notice::Overdue:
                SetPhase(Phase::None);
                return Answer::Ended;
            }
            break;
        }
        return Answer::Nothing;
    }

private:
    enum class Phase { None, Saying, GivenUp, SaidAgain };

    // The engine gives up on some lines at some rates: its last piece of sound comes out empty,
    // which its audio output takes for a failed write, and the line is cut off at its start. How
    // long the line comes out decides it, so the line is said again a shade faster or slower.
    // Each nudge stays under half a speed step: the speeds keep their order.
    static constexpr double kRateNudges[] = {0.02, -0.02, 0.04, -0.04, 0.01, -0.01, 0.03, -0.03};

    Answer GiveUp()
    {
        while (nudgesTried_ < int(std::size(kRateNudges))) {
            const double rate = rate_ + kRateNudges[nudgesTried_++];
            if (rate < -1.0 || rate > 1.0)
                continue;
            againRate_ = rate;
            SetPhase(Phase::GivenUp);
            return Answer::WaitForQuiet;
        }
        SetPhase(Phase::None);
        return Answer::Ended;
    }

    void SetPhase(Phase p)
    {
        phase_ = p;
        ++step_;
    }

    Phase phase_ = Phase::None;
    QString text_;
    double rate_ = 0;
    double againRate_ = 0;
    int nudgesTried_ = 0;
    unsigned step_ = 0;
};

} // namespace platform
