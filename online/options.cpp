/*
 * Moves the player's online options between the preference store, Link.Options in memory and the
 * panel's controls. OnlineOptionsRead and OnlineOptionsSave join store and memory;
 * OnlineOptionsLoad and OnlineOptionsApply join memory and panel. Applying changes memory only, so
 * a save has to follow for the change to last. The preference mask has no field in the panel and
 * travels through Link.Masks.OnlinePrefsWorking instead.
 */
#include "online/options.h"

#include "online/neighbours.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/door.h"
#include "shell/error.h"

namespace online {

namespace {
constexpr qint32 kDefaultPort = 54001;
constexpr char kDefaultName[] = "Name Withheld";
} // namespace

// Five characters at most keep toInt far from overflow: "99999" converts, then fails the range
// check. "00080" gives 80, while "+80" gives 0. As 0 is no usable port, OnlineOptionsApply can
// take the result straight as its condition.
qint32 PortFromText(const QString& text)
{
    if (text.isEmpty() || text.size() > 5)
        return 0;
    for (const QChar c : text)
        if (c < '0' || c > '9')
            return 0;
    const qint32 port = text.toInt();
    return port >= 1 && port <= 65535 ? port : 0;
}

void OnlineOptionsRead()
{
    shell::Trap("Commcode:OnlineOptionsRead", [] {
        auto& o = Link.Options;
        // The player's name is the section, so it must be set before this runs.
        const QString section = prefs::Prefs.PlayerName;
        o.PrivateServer = prefs::IniReadString(section, "PrivateServer", "");
        o.OnlineName = prefs::IniReadString(section, "OnlineName", kDefaultName);
        o.OnlineDirectHost = prefs::IniReadString(section, "OnlineDirectHost", o.OnlineDirectHost);
        o.OnlineIPPort = prefs::IniReadLong(section, "OnlineIPPort", kDefaultPort);
        // A port the link could never use (edited by hand) reads as the default.
        if (o.OnlineIPPort < 1 || o.OnlineIPPort > 65535)
            o.OnlineIPPort = kDefaultPort;
        o.OnlineMinDialog = qint16(prefs::IniReadLong(section, "OnlineMinDialog", 0));
        o.OnlinePrivate = qint16(prefs::IniReadLong(section, "OnlinePrivate", 0));
        o.OnlineAutoPilotEnable = qint16(prefs::IniReadLong(section, "OnlineAutoPilotEnable", 0));
        shell::Knock(Neighbours.ShowAutopilotMenu, o.OnlineAutoPilotEnable != 0);
        o.OnlinePrefs = prefs::IniReadLong(section, "OnlinePrefs", 0);
        // The working copy has to start equal to the stored mask, or the next load or apply would
        // put an older mask back into Options.
        Link.Masks.OnlinePrefsWorking = o.OnlinePrefs;
    });
}

void ReadOnlineOptions()
{
    OnlineOptionsRead();
}

void OnlineOptionsSave()
{
    shell::Trap("Commcode:OnlineOptionsSave", [] {
        const auto& o = Link.Options;
        const QString section = prefs::Prefs.PlayerName;
        // The texts are always written, empty ones too.
        prefs::IniWriteString(section, "PrivateServer", o.PrivateServer, o.PrivateServer + "X");
        prefs::IniWriteString(section, "OnlineName", o.OnlineName, o.OnlineName + "X");
        prefs::IniWriteString(section, "OnlineDirectHost", o.OnlineDirectHost, o.OnlineDirectHost + "X");
        // A port from the read or the apply lies in 1 to 65535 and so never equals the -1 passed
        // beside it. The flags pass 0, which is also what OnlineOptionsRead takes for an absent
        // key.
        prefs::IniWrite(section, "OnlineIPPort", o.OnlineIPPort, -1);
        prefs::IniWrite(section, "OnlineMinDialog", o.OnlineMinDialog, 0);
        prefs::IniWrite(section, "OnlinePrivate", o.OnlinePrivate, 0);
        prefs::IniWrite(section, "OnlineAutoPilotEnable", o.OnlineAutoPilotEnable, 0);
        prefs::IniWrite(section, "OnlinePrefs", o.OnlinePrefs, -1);
    });
}

void OnlineOptionsLoad(OnlinePanel& panel)
{
    shell::Trap("Commcode:OnlineOptionsLoad", [&] {
        const auto& o = Link.Options;
        panel.OLServer = o.PrivateServer;
        panel.OLName = o.OnlineName;
        panel.OLFavIP = o.OnlineDirectHost;
        panel.OLDefHostPort = QString::number(o.OnlineIPPort);
        panel.OLMinDiag = o.OnlineMinDialog;
        panel.olprivate = o.OnlinePrivate;
        panel.OLAutopilot = o.OnlineAutoPilotEnable;
        // Ticks accepted in the preference window reach Options here as well as in
        // OnlineOptionsApply.
        Link.Options.OnlinePrefs = Link.Masks.OnlinePrefsWorking;
    });
}

void OnlineOptionsApply(const OnlinePanel& panel)
{
    shell::Trap("Commcode:OnlineOptionsApply", [&] {
        auto& o = Link.Options;
        o.PrivateServer = panel.OLServer;
        o.OnlineName = panel.OLName;
        o.OnlineDirectHost = panel.OLFavIP;
        // Only a usable port replaces the one held; an empty or odd box keeps it.
        if (const qint32 port = PortFromText(panel.OLDefHostPort))
            o.OnlineIPPort = port;
        o.OnlineMinDialog = panel.OLMinDiag ? 1 : 0;
        o.OnlinePrivate = panel.olprivate ? 1 : 0;
        o.OnlineAutoPilotEnable = panel.OLAutopilot ? 1 : 0;
        shell::Knock(Neighbours.ShowAutopilotMenu, o.OnlineAutoPilotEnable != 0);
        o.OnlinePrefs = Link.Masks.OnlinePrefsWorking;
    });
}

} // namespace online
