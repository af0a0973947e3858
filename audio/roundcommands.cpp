/*
 * Carries out the four commands of the end-of-round window, whether or not that window is open.
 * Replay and undo leave their request in scores::Board as -1; the details command keeps the window
 * open.
 */
#include "audio/roundcommands.h"

#include "audio/speech.h"
#include "game/state.h"
#include "online/state.h"
#include "scores/details.h"
#include "scores/endrnd.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/neighbours.h"

namespace audio {

void RoundScoreCommand1()
{
    shell::Trap("Speech:RoundScoreCommand1", [] {
        ShutSpeechUp();
        if (auto* w = scores::OpenEndRnd())
            w->CloseByCommand();
    });
}

void RoundScoreCommand2()
{
    shell::Trap("Speech:RoundScoreCommand2", [] {
        auto* w = scores::OpenEndRnd();
        // Online there is no question to answer: the request is set before the window closes, and
        // the local replay below is not touched.
        if (online::Link.OnlineConnected) {
            scores::Board.OnlineReplayChosen = -1;
            if (w)
                w->CloseByCommand();
            return;
        }
        const qint16 answer = shell::ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1,
                                                 "Restart Round " + QString::number(game::Deal.RoundNumber));
        if (answer != 1)
            return;
        shell::Knock(shell::Neighbours.CheckMousePosition);
        // The window is looked up again because it may have gone while the question was open.
        if ((w = scores::OpenEndRnd()))
            w->CloseByCommand();
        scores::Board.RoundReplayChosen = -1;
    });
}

void RoundScoreCommand3()
{
    shell::Trap("Speech:RoundScoreCommand3", [] {
        shell::Knock(shell::Neighbours.CheckMousePosition);
        if (auto* w = scores::OpenEndRnd())
            w->CloseByCommand();
        scores::Board.RoundUndoChosen = -1;
    });
}

void RoundScoreCommand4()
{
    shell::Trap("Speech:RoundScoreCommand4", [] {
        ShutSpeechUp();
        scores::ShowRoundDetails();
        // The lookup comes after the details were shown, so a window closed in the meantime is not
        // used.
        if (auto* w = scores::OpenEndRnd())
            w->PointAtOk();
    });
}

} // namespace audio
