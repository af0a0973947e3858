// A help page (the score windows open them) that links to the web: taking the link starts no
// outside program and leaves nothing of the web on the page.
#include "tests/support/fixture.h"

#include "platform/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's opener of web addresses and remembers what it was handed.
class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened << url; }
};

class HelpWebLink : public testsupport::ProgramTest {
protected:
    void TearDown() override
    {
        platform::CloseHelpWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

using testsupport::WriteFile;

TEST_F(HelpWebLink, TakingAWebLinkStartsNoOtherProgram)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/topics.txt", "topic|Start.htm|Start|\n");
    Opener opener;
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &opener, "Open");
    for (const char* href : {"http://example.invalid/scores", "https://example.invalid/", "mailto:ann@example.invalid"}) {
        SCOPED_TRACE(href);
        WriteFile(help + "/Start.htm",
                  QByteArray("<html><body><h1>Start</h1><p><a href=\"") + href + "\">web</a></p></body></html>");
        ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, "Start.htm"));
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Page->toPlainText().toStdString(), "Start\nweb");
        QTest::keyClick(w->Page, Qt::Key_Tab);
        QTest::keyClick(w->Page, Qt::Key_Return);
        EXPECT_EQ(w->Page->toPlainText().toStdString(), "") << "the page asked for outside the folder comes back empty";
    }
    EXPECT_TRUE(opener.Opened.isEmpty()) << "an outside program was handed "
                                         << opener.Opened.value(0).toString().toStdString();
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace

#include "helpweb_test.moc"
