#pragma once
// What the tests of setting up a session share (test_online_setup): the address lookups' fixture,
// and a private forum in a folder of the test's.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "online/address.h"
#include "online/commform.h"
#include "online/finder.h"
#include "online/neighbours.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace setuptest {

using testsupport::ProgramTest;

// The pages' server is a process of its own: on a busy machine it answers when it can, so the
// program waits for it as long as a hung test's limit.
class Addresses : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::SetPageWaitForTests(testsupport::kHungMs);
    }
    void TearDown() override { online::SetPageWaitForTests(0); }
};

// A private forum in a folder of the test's, with the finder's window set up for it; the clock
// stands still.
class FolderForum : public ProgramTest {
protected:
    QTemporaryDir forum;
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::FillOnlineNeighbours();
        auto& o = online::Link.Options;
        o.OnlinePrivate = 1;
        o.PrivateServer = forum.path();
        o.ForumLocation = forum.path();
        o.EchoPages = {};
        o.PublicIPAddress = "X";
        o.PublicIPCheckTime = 1;
        platform::SetClockForTests([] { return qint64(2); });
        o.OnlineName = "Ann";
        online::Link.GameLink.ListenPort = 54001;
        online::CommFormSetup(2);
        online::Link.Comm.CommFormActive = -1;
    }
    void TearDown() override
    {
        online::UnloadCommForm();
        platform::SetClockForTests({});
    }
    QStringList Files() const { return QDir(forum.path()).entryList(QDir::Files, QDir::Name); }
    QStringList Box() const
    {
        QStringList out;
        for (const auto& l : online::LoadedCommForm()->ConverseHist->ListLines)
            out << l.Text;
        return out;
    }
    void Touch(const QString& name) { testsupport::WriteAll(forum.path() + "/" + name, "x"); }
};

} // namespace setuptest
