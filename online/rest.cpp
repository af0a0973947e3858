// The parts of online play around the link that come with the partner finder and the online
// options: each does the least the link relies on.
#include "cards/services.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "table/services.h"

namespace online {

namespace {
// The offline game put aside for the session: one assignment each way.
struct Parked {
    bool held = false;
    game::DealState deal;
    scores::ScoreboardState board;
    qint32 mask = 0;
    qint16 faceUp = 0;
};
Parked g_parked;
} // namespace

// No partner-finder helper runs on this system: there is no forum entry to publish, keep or
// take back, and a forum host is told that publishing failed.
void FTPClose()
{
    shell::Trap("FTP:FTPClose", [] { Link.ForumSessionOpen = 0; });
}

bool FTPAddHost()
{
    return false;
}

void FTPRemoveHost(const QString& entry)
{
    Q_UNUSED(entry);
}

void FTPReInstateHost(const QString& entry)
{
    Q_UNUSED(entry);
}

void FTPGetHostList(bool keepLog)
{
    Q_UNUSED(keepLog);
}

bool FTPReserveHost(int entry)
{
    Q_UNUSED(entry);
    return true;
}

void OfflineGameState(int mode, int option)
{
    shell::Trap("Online:OfflineGameState", [=] {
        auto& p = prefs::Prefs;
        if (mode == 1) {
            g_parked.held = true;
            g_parked.deal = game::Deal;
            g_parked.board = scores::Board;
            g_parked.mask = prefs::OnlinePrefsEncode();
            g_parked.faceUp = p.ShowOpponentFaceUp;
            if (option == 1 && g_parked.mask != 0) {
                prefs::OnlinePrefsDecode(0);
                p.ShowOpponentFaceUp = 0;
                game::ShowRules();
                if (!Link.Options.OnlineMinDialog)
                    shell::ShowMessage("Your rule variations are put aside for the online game.", 2, "OK", "", "", "", 1,
                                       "Corvane Duel - Online");
            }
            return;
        }
        if (!g_parked.held)
            return;
        g_parked.held = false;
        game::Deal = g_parked.deal;
        scores::Board = g_parked.board;
        prefs::OnlinePrefsDecode(g_parked.mask);
        p.ShowOpponentFaceUp = g_parked.faceUp;
        game::ShowRules();
        scores::RedrawScoresheet();
        cards::ShowPlayer(true);
        cards::ShowOpponent(1);
        game::SetPlayStatus(game::Deal.PlayStatus);
        table::RedrawStatusBar(true);
        if (!Link.Options.OnlineMinDialog) {
            QString text = "Your offline game has been restored.";
            if (g_parked.mask != 0)
                text += "\r\n(together with your preferences.)";
            shell::ShowMessage(text, 2, "OK", "", "", "", 1, "Corvane Duel - Resuming Offline Game");
        }
    }, mode, option);
}

void GetIPAddresses()
{
    shell::Trap("Online:GetIPAddresses", [] {
        auto& o = Link.Options;
        o.LocalIPAddress = platform::LocalAddress();
        // No public address lookup: the local address is the one to give.
        o.PublicIPAddress = "X";
        o.SingleIPAddress = -1;
        o.PublishAddress = o.LocalIPAddress;
    });
}

QString WS_GetLocalHostName()
{
    return platform::LocalHostName();
}

} // namespace online
