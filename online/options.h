#pragma once
// The player's online options: read, saved, shown in the Online panel and taken back from it.
#include <QString>
#include <QtGlobal>

namespace online {

// The Online panel's controls as the preferences window holds them.
struct OnlinePanel {
    QString OLServer;
    QString OLName;
    QString OLFavIP;
    QString OLDefHostPort;
    qint16 OLMinDiag = 0;
    qint16 olprivate = 0;
    qint16 OLAutopilot = 0;
};

void OnlineOptionsRead();
void OnlineOptionsSave();
void OnlineOptionsLoad(OnlinePanel& panel);
void OnlineOptionsApply(const OnlinePanel& panel);
// The options again from the player's section, as an online command starts.
void ReadOnlineOptions();

// A port typed as plain digits from 1 to 65535; 0 for anything else.
qint32 PortFromText(const QString& text);

} // namespace online
