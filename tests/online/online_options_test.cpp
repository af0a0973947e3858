// The online options' round trip through the player's section and the Online panel.
#include "tests/support/fixture.h"

#include "online/neighbours.h"
#include "online/options.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefs/store.h"

#include <utility>

namespace {

using testsupport::ProgramTest;

// ---------------------------------------------------------------- online options

class OnlineOptions : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefs::Prefs.PlayerName = "Robin";
        prefs::RegistryDelete(QString("Corvane Duel\\Robin"));
    }
};

TEST_F(OnlineOptions, AnEmptySectionReadsTheDefaults)
{
    auto& o = online::Link.Options;
    o.OnlineDirectHost = "kept.example"; // a previous player's direct host stays
    online::OnlineOptionsRead();
    EXPECT_EQ(o.PrivateServer, "");
    EXPECT_EQ(o.OnlineName, "Name Withheld");
    EXPECT_EQ(o.OnlineDirectHost, "kept.example");
    EXPECT_EQ(o.OnlineIPPort, 54001);
    EXPECT_EQ(o.OnlineMinDialog, 0);
    EXPECT_EQ(o.OnlinePrivate, 0);
    EXPECT_EQ(o.OnlineAutoPilotEnable, 0);
    EXPECT_EQ(o.OnlinePrefs, 0);
}

TEST_F(OnlineOptions, ValuesGoThroughThePanelAndTheSectionAndComeBack)
{
    bool autopilotShown = false;
    online::Neighbours.ShowAutopilotMenu = [&](bool v) { autopilotShown = v; };
    online::Link.Masks.OnlinePrefsWorking = 1 + 16;
    online::OnlinePanel panel;
    online::OnlineOptionsLoad(panel);
    EXPECT_EQ(panel.OLName, "Name Withheld");
    EXPECT_EQ(panel.OLDefHostPort, "54001");
    panel.OLServer = "";
    panel.OLName = "Ann";
    panel.OLFavIP = "";
    panel.OLDefHostPort = "6000";
    panel.OLMinDiag = 1;
    panel.olprivate = 1;
    panel.OLAutopilot = 1;
    online::OnlineOptionsApply(panel);
    EXPECT_TRUE(autopilotShown);
    online::OnlineOptionsSave();
    const QString key = "Corvane Duel\\Robin";
    // Empty texts are written, not skipped.
    EXPECT_EQ(prefs::RegistryRead(key, "PrivateServer", "absent"), "");
    EXPECT_EQ(prefs::RegistryRead(key, "OnlineDirectHost", "absent"), "");
    online::Link = online::LinkState{};
    online::OnlineOptionsRead();
    const auto& o = online::Link.Options;
    EXPECT_EQ(o.OnlineName, "Ann");
    EXPECT_EQ(o.OnlineIPPort, 6000);
    EXPECT_EQ(o.OnlineMinDialog, 1);
    EXPECT_EQ(o.OnlinePrivate, 1);
    EXPECT_EQ(o.OnlineAutoPilotEnable, 1);
    EXPECT_EQ(o.OnlinePrefs, 17);
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 17);
    // Off again: hidden at the next apply.
    panel.OLAutopilot = 0;
    online::OnlineOptionsApply(panel);
    EXPECT_FALSE(autopilotShown);
    // A rule mask of none is written, not skipped: the section holds it.
    EXPECT_EQ(prefs::RegistryRead(key, "OnlinePrefs", "absent"), "17");
    online::Link.Masks.OnlinePrefsWorking = 0;
    online::OnlineOptionsApply(panel);
    online::OnlineOptionsSave();
    EXPECT_EQ(prefs::RegistryRead(key, "OnlinePrefs", "absent"), "0");
}

TEST_F(OnlineOptions, OnlyAPlainPortFromOneTo65535ReplacesTheOneHeld)
{
    const std::pair<const char*, int> rows[] = {
        {"6000", 6000}, {"1", 1}, {"65535", 65535}, {"", 7000}, {"0", 7000}, {"65536", 7000},
        {"-5", 7000},   {" 80", 7000}, {"80 ", 7000}, {"8O", 7000}, {"+80", 7000}, {"99999999999", 7000},
    };
    online::OnlinePanel panel;
    for (const auto& [text, port] : rows) {
        online::Link.Options.OnlineIPPort = 7000;
        online::OnlineOptionsLoad(panel);
        panel.OLDefHostPort = text;
        online::OnlineOptionsApply(panel);
        EXPECT_EQ(online::Link.Options.OnlineIPPort, port) << text;
    }
}

// Each text of the online options comes back as it was saved: the private server, the online
// name and the direct host, the last replacing whatever host the table held before.
TEST_F(OnlineOptions, EachTextComesBackAsSaved)
{
    auto& o = online::Link.Options;
    o.PrivateServer = "ftp.example.org";
    o.OnlineName = "Ann Lee";
    o.OnlineDirectHost = "10.1.2.3";
    online::OnlineOptionsSave();
    online::Link = online::LinkState{};
    online::Link.Options.OnlineDirectHost = "earlier.example";
    online::OnlineOptionsRead();
    EXPECT_EQ(online::Link.Options.PrivateServer, "ftp.example.org");
    EXPECT_EQ(online::Link.Options.OnlineName, "Ann Lee");
    EXPECT_EQ(online::Link.Options.OnlineDirectHost, "10.1.2.3");
}

// A port kept in the player's section that the link could never use (the section edited by hand)
// reads as the default port; every port from 1 to 65535 reads as kept.
TEST_F(OnlineOptions, AKeptPortTheLinkCouldNeverUseReadsAsTheDefault)
{
    const std::pair<qint32, qint32> rows[] = {
        {1, 1}, {80, 80}, {65535, 65535}, {0, 54001}, {-1, 54001}, {65536, 54001}, {70000, 54001},
    };
    for (const auto& [kept, port] : rows) {
        prefs::IniWrite("Robin", "OnlineIPPort", kept, -999999);
        online::Link = online::LinkState{};
        online::OnlineOptionsRead();
        EXPECT_EQ(online::Link.Options.OnlineIPPort, port) << kept;
    }
}

} // namespace
