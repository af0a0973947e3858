// The helper's window: its texts name the product, each button runs its mode on the folders the
// game uses and ends the program, and nothing else closes it. The helper shares no code with the
// game: its sources include only their own headers and Qt's.
#include "tests/support/kept.h"
#include "tests/support/pixels.h"
#include "tests/uninstall/tree.h"
#include "uninstall/mainwindow.h"
#include "uninstall/state.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using uninsttest::ListTree;
using uninsttest::MakeTree;

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = qEnvironmentVariable("HOME");
        QDir(home + "/data/Pellmoor Games").removeRecursively();
        QDir(home + "/Documents/Pellmoor Games").removeRecursively();
        // A scoreboard, a turn backup and the housekeeping files of both modes.
        MakeTree(home, {"data/Pellmoor Games/Turn Data/1.cvt", "data/Pellmoor Games/notes.txt",
                        "data/Pellmoor Games/corvane.tmp", "Documents/Pellmoor Games/Corvane Duel/Ann.cvs",
                        "Documents/Pellmoor Games/Corvane Duel/cvstart.log"});
    }
    QStringList Left() const
    {
        QStringList out;
        for (const char* top : {"data", "Documents"})
            for (const QString& e : ListTree(home + "/" + top))
                out << QString(top) + "/" + e;
        return out;
    }
    QString home;
};

// Presses Full Removal and answers the box that names what stayed, if one comes: its text.
QString ClickFullRemoval(uninstall::Main& w)
{
    QString said;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    return said;
}

TEST_F(Window, TheTextsNameTheProductAndTheButtons)
{
    uninstall::Main w;
    w.Form_Load();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Additional Files");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // The window manager is told that it is a dialog, which it places and decorates as one.
    EXPECT_TRUE(w.testAttribute(Qt::WA_X11NetWmWindowTypeDialog));
    EXPECT_EQ(w.Label1->text(), "In the period since you installed Corvane Duel, scoreboard files and other "
                                "information files have been created.");
    EXPECT_TRUE(w.Label2->text().startsWith("Press \"De-Install\" to remove only"));
    EXPECT_TRUE(w.Label2->text().contains("If you install Corvane Duel again in the future"));
    EXPECT_TRUE(w.Label3->text().contains("Should you install Corvane Duel again in the future, it will be a fresh "
                                          "installation."));
    EXPECT_EQ(w.Frame1->title(), "If you might re-install in the future");
    EXPECT_EQ(w.Frame2->title(), "If you intend to never re-install");
    // The heading and the frames' captions stand out in bold; the explanations and the buttons in
    // them read plain.
    EXPECT_TRUE(w.Label1->font().bold());
    EXPECT_TRUE(w.Frame1->font().bold());
    EXPECT_TRUE(w.Frame2->font().bold());
    for (QWidget* c : {static_cast<QWidget*>(w.Label2), static_cast<QWidget*>(w.Label3),
                       static_cast<QWidget*>(w.Command1), static_cast<QWidget*>(w.Command2)})
        EXPECT_FALSE(c->font().bold()) << c->metaObject()->className();
    // Every control lies inside the window.
    for (QWidget* c : {static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Frame1),
                       static_cast<QWidget*>(w.Frame2)})
        EXPECT_TRUE(w.rect().contains(c->geometry())) << c->metaObject()->className();
    for (QPushButton* b : {w.Command1, w.Command2}) {
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << b->text().toStdString();
        // A button of the size a person looks for, whatever the length of its word.
        EXPECT_GE(b->width(), 81) << b->text().toStdString();
        EXPECT_GE(b->height(), 25) << b->text().toStdString();
    }
    // The explanations wrap to lines of a readable length, and the window keeps the size its texts
    // need: it fits a small screen and cannot be made larger.
    for (QLabel* l : {w.Label1, w.Label2, w.Label3})
        EXPECT_TRUE(l->wordWrap()) << l->text().toStdString();
    EXPECT_GE(w.Label2->height(), 3 * w.Label2->fontMetrics().lineSpacing());
    EXPECT_LE(w.width(), 800);
    const QSize laidOut = w.size();
    w.resize(laidOut + QSize(200, 100));
    EXPECT_EQ(w.size(), laidOut);
    // For a person to look at.
    QDir().mkpath(QString::fromUtf8(CORVANE_BUILD_DIR) + "/screens");
    w.grab().save(QString::fromUtf8(CORVANE_BUILD_DIR) + "/screens/uninstall.png");
}

// The window as a person sees it, drawn in the tests' fixed fonts: each part's place and size and
// the picture's hash, compared with the layout kept in tests/data/uninstall-window.txt
// (CORVANE_RECORD=1 records it anew). As designed in twips, the heading and the frames stand eight
// pixels (120 twips) in from the window's edges, and each button is 25 pixels (375 twips) high,
// centred below its explanation; the heading's lines stand centred over the window.
TEST_F(Window, ItIsLaidOutAsKept)
{
    uninstall::Main w;
    w.Form_Load();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(w.Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(w.Frame1->x(), 8);
    EXPECT_EQ(w.width() - 1 - w.Frame2->geometry().right(), 8);
    for (QGroupBox* frame : {w.Frame1, w.Frame2})
        EXPECT_EQ(w.height() - 1 - frame->geometry().bottom(), 8) << frame->title().toStdString();
    for (QPushButton* b : {w.Command1, w.Command2}) {
        EXPECT_EQ(b->height(), 25) << b->text().toStdString();
        EXPECT_LE(std::abs(b->geometry().center().x() - b->parentWidget()->rect().center().x()), 1)
            << b->text().toStdString();
    }
    QStringList lines{QString("window %1x%2").arg(w.width()).arg(w.height())};
    const auto place = [&](const char* name, const QWidget* part) {
        const QPoint at = part->mapTo(&w, QPoint(0, 0));
        lines << QString("%1 %2,%3 %4x%5").arg(name).arg(at.x()).arg(at.y()).arg(part->width()).arg(part->height());
    };
    place("heading", w.Label1);
    place("de-install frame", w.Frame1);
    place("de-install explanation", w.Label2);
    place("de-install button", w.Command2);
    place("full-removal frame", w.Frame2);
    place("full-removal explanation", w.Label3);
    place("full-removal button", w.Command1);
    lines << "picture " + testsupport::PixelHash(w.grab().toImage());
    testsupport::CompareWithKept("uninstall-window.txt", lines.join('\n') + '\n');
}

// In a small font the two frames still take their designed least width, 217 pixels (3255 twips)
// each, and the heading spans both.
TEST_F(Window, InASmallFontTheFramesKeepTheirLeastWidth)
{
    const QFont kept = QApplication::font();
    QApplication::setFont(QFont("DejaVu Sans", 4));
    {
        uninstall::Main w;
        w.Form_Load();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QGroupBox* frame : {w.Frame1, w.Frame2})
            EXPECT_GE(frame->width(), 217) << frame->title().toStdString();
        EXPECT_EQ(w.Label1->width(), w.Frame2->geometry().right() - w.Frame1->x() + 1);
    }
    QApplication::setFont(kept);
}

// The first row of `picture` holding ink (a dark, opaque pixel), or -1 when none does.
int FirstInkedRow(const QImage& picture)
{
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            if (qAlpha(c) > 128 && qGray(c) < 128)
                return y;
        }
    return -1;
}

// Each explanation reads from the top of its place, however high the layout makes that place: at
// every common font size its first line stands where the same text drawn from the top-left of the
// same place puts it, not a pixel lower.
TEST_F(Window, AtEveryCommonFontSizeTheExplanationsStartAtTheTop)
{
    const QFont kept = QApplication::font();
    for (const int points : {8, 9, 10, 11, 12, 14}) {
        SCOPED_TRACE(points);
        QApplication::setFont(QFont(kept.family(), points));
        uninstall::Main w;
        w.Form_Load();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QLabel* l : {w.Label2, w.Label3}) {
            QImage drawn(l->size(), QImage::Format_ARGB32);
            drawn.fill(Qt::white);
            QPainter p(&drawn);
            p.setFont(l->font());
            p.setPen(Qt::black);
            p.drawText(l->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l->text());
            p.end();
            const int top = FirstInkedRow(drawn);
            ASSERT_GE(top, 0) << "the text draws";
            EXPECT_EQ(FirstInkedRow(l->grab().toImage()), top) << l->text().left(20).toStdString();
        }
    }
    QApplication::setFont(kept);
}

TEST_F(Window, NothingButAButtonClosesIt)
{
    uninstall::Main w;
    w.Form_Load();
    w.close();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

// The window opens with no button holding the keyboard: a space bar pressed by chance, as the
// window comes up, removes nothing and leaves it open.
TEST_F(Window, TheSpaceBarPressedAsItOpensRemovesNothing)
{
    const QStringList before = Left();
    uninstall::Main w;
    w.Form_Load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 5 * 60 * 1000));
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keyClick(keys, Qt::Key_Space);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Left(), before);
}

TEST_F(Window, DeInstallTakesTheHousekeepingFilesAndEnds)
{
    uninstall::Main w;
    w.Form_Load();
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Left(), QStringList({"data/Pellmoor Games/", "data/Pellmoor Games/Turn Data/",
                                   "data/Pellmoor Games/Turn Data/1.cvt", "Documents/Pellmoor Games/",
                                   "Documents/Pellmoor Games/Corvane Duel/",
                                   "Documents/Pellmoor Games/Corvane Duel/Ann.cvs"}));
}

TEST_F(Window, FullRemovalTakesTheGamesFilesAndEnds)
{
    // The store with the game's keys only.
    const QString store = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Pellmoor Games/registry.ini";
    QDir().mkpath(QFileInfo(store).path());
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Ann]\nAutoRestore=-1\n\n");
    }
    uninstall::Main w;
    w.Form_Load();
    EXPECT_EQ(ClickFullRemoval(w), "");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFileInfo::exists(store));
    // Everything the game made went, the folders that held the housekeeping files too, so no box
    // named anything left.
    EXPECT_EQ(Left(), QStringList());
}

// A file of the game that cannot go (here a read-only scoreboard) is named in a box before the
// helper ends: its texts promised a fresh installation.
TEST_F(Window, FullRemovalNamesWhatItCouldNotRemove)
{
    MakeTree(home, {"Documents/Pellmoor Games/Corvane Duel/Bea.cvs!"});
    uninstall::Main w;
    w.Form_Load();
    const QString said = ClickFullRemoval(w);
    EXPECT_FALSE(w.isVisible());
    const QString bea = home + "/Documents/Pellmoor Games/Corvane Duel/Bea.cvs";
    EXPECT_EQ(said, "Full Removal could not remove these files:\n\n" + bea + "\n\nYou may delete them yourself.");
    EXPECT_EQ(Left(), QStringList({"Documents/Pellmoor Games/", "Documents/Pellmoor Games/Corvane Duel/",
                                   "Documents/Pellmoor Games/Corvane Duel/Bea.cvs"}));
    ::chmod(QFile::encodeName(bea).constData(), 0644);
}

TEST(Sources, TheHelperIncludesNothingOfTheGame)
{
    const QDir dir(QString::fromUtf8(CORVANE_SOURCE_DIR) + "/uninstall");
    const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const QStringList files = dir.entryList({"*.h", "*.cpp"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
            const auto m = include.match(line);
            if (m.hasMatch()) {
                EXPECT_TRUE(m.captured(1).startsWith("uninstall/")) << name.toStdString() << ": "
                                                                    << line.toStdString();
            }
        }
    }
}

} // namespace
