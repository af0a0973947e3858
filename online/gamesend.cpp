#include "online/gamesend.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/waits.h"

namespace online {

bool LinkUp()
{
    return Link.OnlineConnected && !Link.LinkDropped;
}

void IPSend(const QString& code, const QString& payload)
{
    shell::Trap("IPLink:IPSend", [&] {
        if (!Link.OnlineConnected)
            return;
        Link.GameLink.SendInProgress = -1;
        qCDebug(lcOnline) << "send" << code << payload;
        Link.GameLink.Sent << code + " " + payload;
        Link.GameLink.SendInProgress = 0;
    }, code, payload);
}

void IPSendMCA(const QString& truth)
{
    shell::Trap("IPLink:IPSendMCA", [&] {
        if (truth == "TRUE")
            while (Link.GameLink.OpponentAwaitsMove[0] && LinkUp())
                shell::GoDoEvents();
        IPSend("MA", truth);
    }, truth);
}

bool DoIPActionsAndDropPending()
{
    return shell::Trap("IPLink:DoIPActionsAndDropPending", []() -> bool {
        if (!LinkUp() || Link.GameLink.DeferredDrop[0]) {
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
            if (kind == 3 && Link.GameLink.OpponentAwaitsMove[0] && !Link.GameLink.OpponentAwaitsMove[1])
                return;
            if ((kind == 1 || kind == 2) && !Link.GameLink.AwaitingAck)
                return;
            shell::GoDoEvents();
        }
    }, kind, milliseconds);
}

void IPLinkPrepareDrop(bool flag)
{
    shell::Trap("IPLink:IPLinkPrepareDrop", [=] {
        if (!game::Deal.DealPending && game::Deal.PlayStatus != game::kNoGame)
            Link.GameLink.DeferredDrop[0] = 1;
        else
            IPLinkDisconnect(false);
    }, flag);
}

void ClickOnlineDisconnect()
{
    shell::Trap("IPLink:ClickOnlineDisconnect", [] { IPLinkPrepareDrop(true); });
}

void ClickOnlineChat()
{
    Link.GameLink.ChatPending = 0;
}

} // namespace online
