/*
 * Carries out the host, disconnect and status commands of online play and keeps two short
 * histories, one of chat lines and one of packets. The commands work on the shared Link state and
 * leave the connecting and dropping to the link functions. Both histories are fixed arrays counted
 * from 1, but they run opposite ways: chat keeps its newest line at the highest used index, the
 * packet log its newest entry at index 1. The status command turns the packet log into text for
 * its detail box.
 */
#include "audio/speech.h"
#include "game/status.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/options.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/state.h"

namespace online {

namespace {
// Slots 1 to 30 are used, so PacketLog needs at least 31 elements.
constexpr int kLogEntries = 30;
// The least length before a break, not a limit: a row runs on to the next '#'.
constexpr int kLogWrapAt = 40;
constexpr int kChatLines = 12;
} // namespace

// An empty name or the marker "UNDEFINED" is replaced by this computer's host name, which is also
// saved in the player's preferences. Callers read the options first, so that the check sees the
// current name.
void EnsureOnlineName()
{
    shell::Trap("OnlineCmd:EnsureOnlineName", [] {
        auto& o = Link.Options;
        if (o.OnlineName == "UNDEFINED" || o.OnlineName.isEmpty()) {
            o.OnlineName = WS_GetLocalHostName();
            prefs::IniWriteString(prefs::Prefs.PlayerName, "OnlineName", o.OnlineName, o.OnlineName + "X");
        }
    });
}

void ClickOnlineDirectConnect()
{
    shell::Trap("OnlineCmd:ClickOnlineDirectConnect", [] {
        ReadOnlineOptions();
        // Mode 1 marks a direct host; the forum window's "Be A Host" sets 2. It must be set before
        // ConnectAsHost runs.
        Link.GameLink.HostMode = 1;
        EnsureOnlineName();
        audio::SpeakOut(0, "Online host connection");
        ConnectAsHost();
    });
}

void ClickOnlineDisconnect()
{
    shell::Trap("OnlineCmd:ClickOnlineDisconnect", [] {
        // The wait for an acknowledgement and the end cause are settled before the drop begins, so
        // that it runs with both in place.
        Link.GameLink.AckAwaited = 0;
        Link.LinkEndCause = 1;
        IPLinkPrepareDrop(true);
    });
}

void ClickOnlineStatus()
{
    shell::Trap("OnlineCmd:ClickOnlineStatus", [] {
        const auto& g = Link.GameLink;
        const auto& f = Link.Frame;
        const auto& o = Link.Options;
        const bool up = Link.OnlineConnected != 0;
        const QString caption = QString(up ? (g.OnlineRole == 1 ? "Host " : "Guest ") : "") + "Online Status";
        audio::SpeakOut(0, caption);
        QStringList lines;
        lines << "Your online name is \"" + o.OnlineName + "\"";
        // Without a known host name the address lines are left out altogether.
        if (WS_GetLocalHostName() != "Unknown") {
            GetIPAddresses();
            if (o.SingleIPAddress) {
                lines << "Your IP Address is " + o.LocalIPAddress;
            } else {
                lines << "Your Local IP Address is " + o.LocalIPAddress;
                lines << "Your Public IP Address is " + o.PublicIPAddress;
            }
        }
        lines << "";
        if (!up) {
            lines << (g.HostWaiting ? "Online Status: Waiting As Host" : "Online Status: Not Connected");
        } else if (g.OnlineRole == 1) {
            lines << "Your guest is \"" + g.PeerOnlineName + "\"" << "Guest IP Address: " + g.TargetHost;
        } else {
            lines << "Your host is \"" + g.PeerOnlineName + "\"" << "Host IP Address: " + g.TargetHost;
        }
        if (up) {
            QString level = "Protocol level: " + QString::number(g.LinkLevel);
            if (g.LinkLevel >= 4 && shell::App.DiagnosticMode)
                level += " at " + QString::number(f.RoundTripTime) + "/" + QString::number(f.BestRoundTripTime) + " millisecs";
            lines << "" << "Connected on port: " + QString::number(g.ListenPort) << level;
        } else if (g.HostWaiting) {
            lines << "" << "Listening on port: " + QString::number(g.ListenPort);
        }
        QString status = "Status: Ready";
        // The first match wins, so the order is the priority: with AckAwaited and SendInProgress
        // both set, the acknowledgement is shown.
        if (g.AckAwaited)
            status = "Status: Waiting for acknowledgement";
        else if (f.AwaitingReceipt)
            status = "Status: Waiting for read receipt";
        else if (f.AwaitingConfirm)
            status = "Status: Waiting for read receipt confirmation";
        else if (g.DealRendezvous)
            status = "Status: Waiting to deal";
        else if (g.PlayRendezvous)
            status = "Status: Waiting to play";
        else if (g.SendInProgress)
            status = "Status: Transmitting";
        else if (g.OpponentMoveWait)
            status = "Status: Receiving";
        else if (game::Deal.PlayStatus == game::kComputerPlays)
            status = "Status: Waiting for opponent";
        lines << "" << status;
        const QString text = lines.join("\r\n");
        const QString log = CommStackString(kLogEntries);
        if (shell::App.DiagnosticMode && !log.isEmpty()) {
            // The answer 2 is the second button, "Detail". The log text was built before this box
            // opened, so packets logged meanwhile are not in it.
            if (shell::ShowMessage(text, 2, "OK", "Detail", "", "", 1, caption) == 2)
                shell::ShowMessage(log, 2, "OK", "", "", "", 1, caption);
        } else {
            shell::ShowMessage(text, 2, "OK", "", "", "", 1, caption);
        }
    });
}

void ChatUpdate(qint16 who, const QString& text)
{
    auto& c = Link.Comm;
    c.ChatHistoryCount = qint16(c.ChatHistoryCount + 1);
    if (c.ChatHistoryCount > kChatLines) {
        for (int i = 2; i <= kChatLines; ++i) {
            c.ChatHistoryText[i - 1] = c.ChatHistoryText[i];
            c.ChatHistoryWho[i - 1] = c.ChatHistoryWho[i];
        }
        c.ChatHistoryCount = kChatLines;
    }
    c.ChatHistoryText[c.ChatHistoryCount] = text;
    c.ChatHistoryWho[c.ChatHistoryCount] = who;
}

void AddToCommStack(const QString& direction, const QString& sequence, const QString& code, const QString& payload)
{
    auto* log = Link.PacketLog;
    // Only the newest entry is compared, so an identical packet with another in between gets its
    // own entry.
    const auto& top = log[1];
    if (top.Direction == direction && top.Sequence == sequence && top.Code == code && top.Payload == payload) {
        ++log[1].Repeats;
        return;
    }
    // Copying runs from the oldest slot up, or entry 1 would overwrite them all; the entry in slot
    // 30 drops out.
    for (int i = kLogEntries; i >= 2; --i)
        log[i] = log[i - 1];
    log[1] = PacketLogEntry{direction, sequence, code, payload, 0};
}

QString CommStackString(int count)
{
    const auto* log = Link.PacketLog;
    count = std::clamp(count, 1, kLogEntries);
    int start = count;
    // Receipts and confirmations belong to an earlier packet, so leading ones whose packet falls
    // outside the range are skipped. Slot 1 is kept whatever it holds.
    while (start > 1 && (log[start].Code == "xR" || log[start].Code == "xZ"))
        --start;
    QString text;
    for (int i = start; i >= 1; --i) {
        const auto& e = log[i];
        if (e.Code.isEmpty())
            continue;
        // A confirmation continues the row of the entry before it.
        if (e.Code != "xZ" && !text.isEmpty())
            text += "\r\n";
        if (e.Code == "xR") {
            text += (e.Direction == "In:" ? "       Received receipt for " : "       Sent receipt for ") + e.Payload;
        } else if (e.Code == "xZ") {
            if (e.Direction == "In:")
                text += e.Payload != "0" ? ".  Received confirmation" : ".  Assumed confirmation";
            else
                text += ".  Sent confirmation";
        } else {
            text += e.Direction + "(" + e.Sequence + "):" + e.Code + "=";
            QString payload = e.Payload;
            // With '#' at 45 and 90 in 100 characters, the rows hold 45, 45 and 10; each later row
            // starts with its '#'.
            for (;;) {
                const int hash = int(payload.indexOf('#', kLogWrapAt - 1));
                if (payload.size() <= kLogWrapAt || hash < 0)
                    break;
                text += payload.left(hash) + "\r\n" + QString(18, ' ');
                payload = payload.mid(hash);
                if (hash == 0)
                    break;
            }
            text += payload;
        }
        // Repeats leaves out the first packet, so 2 repeats show as "(x3)".
        if (e.Repeats > 0)
            text += " (x" + QString::number(e.Repeats + 1) + ")";
    }
    return text;
}

} // namespace online
