#include "online/gamesend.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/pointer.h"

namespace online {

void ClickOnlineChat()
{
    shell::Trap("OnlineCmd:ClickOnlineChat", [] {
        auto& g = Link.GameLink;
        if (g.DeferredDrop[0] || !Link.OnlineConnected || Link.LinkDropped) {
            g.ChatPending = 0;
            game::SetPlayStatus(game::Deal.PlayStatus);
            shell::SetMousePointer(96);
            game::ClearMustWait();
            return;
        }
        // Not in the middle of a send or of the wait for the partner's move: those open it
        // when they end.
        if (g.OpponentMoveWait || g.SendInProgress) {
            g.ChatPending = -1;
            return;
        }
        g.ChatPending = 0;
        if (g.ChatWindowQueued)
            return;
        g.ChatWindowQueued = -1;
        OpenAfterHandling([] {
            auto& g = Link.GameLink;
            g.ChatWindowQueued = 0;
            if (g.DeferredDrop[0] || !Link.OnlineConnected || Link.LinkDropped)
                return;
            // A send or a wait for the partner's move that began meanwhile opens it when it ends.
            if (g.OpponentMoveWait || g.SendInProgress) {
                g.ChatPending = -1;
                return;
            }
            shell::Knock(Neighbours.ShowChatWindow);
        });
    });
}

} // namespace online
