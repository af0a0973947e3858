#include "online/gamesend.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/state.h"
#include "platform/clock.h"
#include "shell/error.h"
#include "shell/waits.h"

namespace online {

GameLinkState GameLink;

bool LinkUp()
{
    return Link.OnlineConnected && !Link.LinkDropped;
}

void IPSend(const QString& code, const QString& payload)
{
    shell::Trap("IPLink:IPSend", [&] {
        if (!Link.OnlineConnected)
            return;
        GameLink.SendInProgress = -1;
        GameLink.Sent << code + " " + payload;
        GameLink.SendInProgress = 0;
    }, code, payload);
}

void IPSendMCA(const QString& truth)
{
    shell::Trap("IPLink:IPSendMCA", [&] {
        if (truth == "TRUE")
            while (GameLink.OpponentAwaitsMove[0] && LinkUp())
                shell::GoDoEvents();
        IPSend("MA", truth);
    }, truth);
}

bool DoIPActionsAndDropPending()
{
    return shell::Trap("IPLink:DoIPActionsAndDropPending", []() -> bool {
        if (!LinkUp() || GameLink.DeferredDrop[0]) {
            game::SetPlayStatus(game::Deal.PlayStatus);
            if (game::Deal.MustWait)
                game::ClearMustWait();
            return true;
        }
        shell::GoDoEvents();
        return false;
    });
}

void IPWaitAMoment(int kind, int milliseconds)
{
    shell::Trap("IPLink:IPWaitAMoment", [=] {
        const qint64 start = platform::TickCount();
        while (platform::TickCount() - start <= milliseconds) {
            if (!LinkUp())
                return;
            if (kind == 3 && GameLink.OpponentAwaitsMove[0] && !GameLink.OpponentAwaitsMove[1])
                return;
            if ((kind == 1 || kind == 2) && !GameLink.AwaitingAck)
                return;
            shell::GoDoEvents();
        }
    }, kind, milliseconds);
}

void IPLinkPrepareDrop(bool flag)
{
    shell::Trap("IPLink:IPLinkPrepareDrop", [=] {
        if (!game::Deal.DealPending && game::Deal.PlayStatus != game::kNoGame)
            GameLink.DeferredDrop[0] = 1;
        else
            IPLinkDisconnect(false);
    }, flag);
}

void ClickOnlineChat()
{
    GameLink.ChatPending = 0;
}

} // namespace online
