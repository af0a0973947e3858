// Every window and box of the program opened in its main states, and what a person sees of it
// written out: the window's caption and size, and for each control its class, name, caption or
// value, place and size in pixels within the window, whether it shows, whether it can be used,
// whether it is ticked, its font and the colours it does not take from the toolkit. With the controls goes
// a hash of the window's pixels (each picture is saved under build/forms/ to look at). The whole
// is compared line by line with the layouts kept under tests/data/forms-*.txt; CORVANE_RECORD=1
// records them anew.
#include "tests/support/pixels.h"
#include "tests/support/fixture.h"
#include "tests/support/kept.h"
#include "tests/support/prefswindow.h"

#include "audio/state.h"
#include "online/commform.h"
#include "online/prefneg.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/selector.h"
#include "prefsdialog/show.h"
#include "audio/panel.h"
#include "audio/settings.h"
#include "commands/customize.h"
#include "commands/toolbar.h"
#include "scores/details.h"
#include "scores/endrnd.h"
#include "scores/fame.h"
#include "scores/league.h"
#include "scores/restart.h"
#include "scores/scoreboard.h"
#include "scores/scorewindow.h"
#include "scores/switchform.h"
#include "shell/start.h"
#include "shell/tips.h"
#include "window/carddist.h"
#include "shell/emailer.h"
#include "shell/message.h"
#include "shell/splash.h"
#include "shell/state.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>

namespace {

// The windows are drawn with a fixed set of fonts, chosen before the toolkit first looks for one:
// what else a machine has installed must not change a kept picture.
const bool kFontsChosen = [] {
    return ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/tests/data/fonts.conf", 1) == 0;
}();

QString Quoted(QString text)
{
    text.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t");
    return '"' + text + '"';
}

QString Number(double v)
{
    return QString::number(v, 'g', 6);
}

QString FontText(const QFont& f)
{
    QString s = f.family() + ' ' + (f.pointSizeF() > 0 ? Number(f.pointSizeF()) : QString::number(f.pixelSize()) + "px");
    if (f.bold())
        s += " bold";
    if (f.italic())
        s += " italic";
    if (f.underline())
        s += " underline";
    return s;
}

// What the control holds, as the person reads it.
QString ValueText(QWidget* w)
{
    QString s;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        s += ' ' + Quoted(b->text());
        if (!b->icon().isNull())
            s += " with picture";
        if (b->isCheckable())
            s += b->isChecked() ? " [x]" : " [ ]";
        if (auto* p = qobject_cast<QPushButton*>(w); p && p->isDefault())
            s += " default";
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        const QPixmap pic = l->pixmap();
        if (!pic.isNull())
            s += QString(" picture %1x%2").arg(pic.width()).arg(pic.height());
        else
            s += ' ' + Quoted(l->text());
        if (l->alignment() & Qt::AlignRight)
            s += " right-aligned";
        else if (l->alignment() & Qt::AlignHCenter)
            s += " centred";
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        s += ' ' + Quoted(g->title());
        if (g->isCheckable())
            s += g->isChecked() ? " [x]" : " [ ]";
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        s += ' ' + Quoted(e->text());
        if (e->maxLength() != 32767)
            s += QString(" max %1").arg(e->maxLength());
        if (e->isReadOnly())
            s += " read-only";
        if (e->echoMode() != QLineEdit::Normal)
            s += " hidden-text";
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An editable list's entries are the machine's (its fonts, say): only its text is the program's.
        if (c->isEditable())
            s += ' ' + Quoted(c->currentText()) + " editable";
        else
            s += QString(" %1 item %2 of %3").arg(Quoted(c->currentText())).arg(c->currentIndex() + 1).arg(c->count());
    } else if (auto* a = qobject_cast<QAbstractSlider*>(w)) {
        s += QString(" %1 in %2..%3").arg(a->value()).arg(a->minimum()).arg(a->maximum());
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        s += QString(" %1 items, current %2").arg(t->topLevelItemCount())
                 .arg(t->currentItem() ? Quoted(t->currentItem()->text(0)) : QString("none"));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        s += QString(" %1 items, row %2").arg(list->count()).arg(list->currentRow());
        for (int i = 0; i < list->count() && i < 6; ++i)
            s += ' ' + Quoted(list->item(i)->text()) + (list->item(i)->icon().isNull() ? "" : " with picture");
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        s += ' ' + Quoted(te->toPlainText());
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        s += ' ' + Quoted(pe->toPlainText());
    }
    return s;
}

// Controls whose parts are the toolkit's own, not the program's.
bool Whole(QWidget* w)
{
    return qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSlider*>(w)
        || qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QAbstractButton*>(w);
}

void Walk(QWidget* top, QWidget* holder, int depth, QStringList& out)
{
    for (QObject* o : holder->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->objectName().startsWith("qt_"))
            continue;
        QString line = QString(depth * 2, ' ') + w->metaObject()->className() + ' '
            + (w->objectName().isEmpty() ? QString("-") : w->objectName());
        if (!w->isVisibleTo(top)) {
            out << line + " hidden";
            continue;
        }
        const QPoint at = w->mapTo(top, QPoint(0, 0));
        line += QString(" at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        if (!w->isEnabled())
            line += " disabled";
        line += " font " + FontText(w->font());
        // Colours of its own, where it does not take the toolkit's.
        const QPalette standard = QApplication::palette(w);
        const QColor ink = w->palette().color(w->foregroundRole());
        if (ink != standard.color(w->foregroundRole()))
            line += " ink " + ink.name();
        const QColor back = w->palette().color(w->backgroundRole());
        if (back != standard.color(w->backgroundRole()))
            line += " back " + back.name();
        line += ValueText(w);
        out << line;
        // The partner finder's lines as they fall in rows (the chat draws its history instead).
        auto* chat = dynamic_cast<online::ChatBox*>(w);
        if (chat && online::Link.Comm.CommFormMode == 2) {
            for (const online::BoxLine& row : chat->Rows())
                out << QString(depth * 2 + 2, ' ') + QString("row at %1 %2%3%4 %5")
                           .arg(row.Indent).arg(row.Color.name()).arg(row.Bold ? " bold" : "")
                           .arg(row.Bar ? " bar" : "").arg(Quoted(row.Text));
        }
        // A tree's entries as they stand: open or closed, chosen or not.
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            std::function<void(QTreeWidgetItem*, int)> entry = [&](QTreeWidgetItem* item, int level) {
                out << QString(depth * 2 + 2 + level * 2, ' ') + "entry " + Quoted(item->text(0))
                           + (item->childCount() ? (item->isExpanded() ? " open" : " closed") : "")
                           + (item->isSelected() ? " chosen" : "") + (item->isHidden() ? " hidden" : "");
                for (int i = 0; i < item->childCount(); ++i)
                    entry(item->child(i), level + 1);
            };
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                entry(tree->topLevelItem(i), 0);
        }
        if (!Whole(w))
            Walk(top, w, depth + 1, out);
    }
}

// One state of a window: its caption, size and kind, every control, and its pixels' hash.
QString Describe(const QString& name, QWidget* top, bool pixels = true)
{
    QStringList out;
    out << "== " + name;
    out << QString("window %1 %2 %3x%4%5 font %6")
               .arg(top->metaObject()->className(), Quoted(top->windowTitle()))
               .arg(top->width()).arg(top->height())
               .arg(top->isModal() ? " modal" : "")
               .arg(FontText(top->font()));
    const Qt::WindowFlags f = top->windowFlags();
    out << QString("frame%1%2%3")
               .arg(f.testFlag(Qt::WindowTitleHint) ? " title" : "")
               .arg(f.testFlag(Qt::WindowCloseButtonHint) || !f.testFlag(Qt::CustomizeWindowHint) ? " close-box" : "")
               .arg(f.testFlag(Qt::MSWindowsFixedSizeDialogHint) ? " fixed-size" : "");
    Walk(top, top, 1, out);
    if (pixels) {
        const QImage shot = top->grab().toImage();
        const QString folder = QString::fromUtf8(CORVANE_BUILD_DIR) + "/forms";
        QDir().mkpath(folder);
        shot.save(folder + '/' + QString(name).replace(' ', '-').replace('/', '-') + ".png");
        out << "pixels " + testsupport::PixelHash(shot);
    }
    return out.join('\n') + '\n';
}

// A later state of a window: only its lines that differ from the state before.
QString Changes(const QString& name, const QString& before, const QString& after)
{
    const QStringList was = before.split('\n');
    QStringList out{"== " + name + " (changed lines)"};
    const QStringList now = after.split('\n');
    for (int i = 1; i < now.size(); ++i)
        if (!now[i].isEmpty() && (i >= was.size() || now[i] != was[i]))
            out << now[i];
    return out.join('\n') + '\n';
}

// Opens a modal window through `open`, runs `steps` on it once it shows (they may describe it
// several times), and hides it, which ends its modal wait. A window still open at a hung test's
// limit fails the test.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& steps)
{
    bool ran = false;
    const QDeadlineTimer limit(testsupport::kHungMs);
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (limit.hasExpired()) {
                ADD_FAILURE() << "a window was still open at the limit";
                w->hide();
                return true;
            }
            if (ran) {
                w->hide();
                return true;
            }
            ran = true;
            steps(w);
            w->hide();
            return true;
        },
        open);
    EXPECT_TRUE(ran) << "no window opened";
}

QString Modal(const QString& name, const std::function<void()>& open, bool pixels = true)
{
    QString text;
    WithModal(open, [&](QWidget* w) {
        testsupport::PumpPastTimer(0);
        text = Describe(name, w, pixels);
    });
    return text;
}

class Forms : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A text cursor that does not blink draws the same at every moment.
        QApplication::setCursorFlashTime(0);
    }
};

// ---------------------------------------------------------------- the Preferences window

// Runs a person's step on an open window; a box that the step opens over it is written out and
// closed as its close box would.
QString StepOver(QWidget* window, const std::function<void()>& step)
{
    QString boxes;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w == window)
                return false;
            boxes += Describe("box over the window", w, false);
            w->hide();
            return true;
        },
        step);
    return boxes;
}

TEST_F(Forms, ThePreferencesWindowOnEachPageLooksAsRecorded)
{
    // Every device there, so that each page shows its controls.
    shell::App.SoundAvailable = -1;
    audio::Audio.Devices.MidiDevicePresent = -1;
    audio::Audio.Listen.SpeechRecAvailable = -1;
    prefsdialog::SetTreeEquivs();
    prefs::Prefs.PlayerName = "Casey";
    prefs::Prefs.ButtonNavigator = -1;
    QString text;
    WithModal([] { prefsdialog::ShowConfig(); }, [&](QWidget* w) {
        auto* f = dynamic_cast<prefsdialog::ConfigForm*>(w);
        ASSERT_NE(f, nullptr);
        testsupport::PumpPastTimer(0);
        text += Describe("prefs-opened", f);
        for (int section = 0; section < 20; ++section) {
            text += StepOver(f, [&] { testsupport::ShowSection(f, section); });
            testsupport::PumpPastTimer(0);
            const QString page = QString("prefs-page-%1").arg(section, 2, 10, QChar('0'));
            const QString shown = Describe(page, f);
            text += shown;
            // The page's first box that can be ticked, ticked or unticked: what changes with it,
            // and Apply now usable.
            for (QCheckBox* box : f->Panel[section]->findChildren<QCheckBox*>()) {
                if (box->isVisibleTo(f) && box->isEnabled()) {
                    const QString boxes = StepOver(f, [&] {
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                    });
                    testsupport::PumpPastTimer(0);
                    text += boxes;
                    text += Changes(page + "-after-" + box->objectName(), shown, Describe(page + "-after-" + box->objectName(), f));
                    StepOver(f, [&] { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); });
                    break;
                }
            }
        }
    });
    testsupport::CompareWithKept("forms-prefs.txt", text);
}

// The tree of sections, the window's navigator unless the person asked for the buttons: as it
// opens, with a group's entry chosen (its text shows) and with a section chosen in another group.
TEST_F(Forms, ThePreferencesWindowWithItsTreeLooksAsRecorded)
{
    prefsdialog::SetTreeEquivs();
    prefs::Prefs.PlayerName = "Casey";
    prefs::Prefs.ButtonNavigator = 0;
    QString text;
    WithModal([] { prefsdialog::ShowConfig(); }, [&](QWidget* w) {
        auto* f = dynamic_cast<prefsdialog::ConfigForm*>(w);
        ASSERT_NE(f, nullptr);
        testsupport::PumpPastTimer(0);
        text += Describe("tree-opened", f);
        for (const char* name : {"Game Play", "Card Backs"}) {
            const auto found = f->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1) << name;
            QTreeWidgetItem* item = found.front();
            text += StepOver(f, [&] {
                f->TreeView1->scrollToItem(item);
                const QRect place = f->TreeView1->visualItemRect(item);
                QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, place.center());
            });
            testsupport::PumpPastTimer(0);
            text += Describe(QString("tree-chosen-") + QString(name).replace(' ', '-'), f);
        }
    });
    testsupport::CompareWithKept("forms-prefs-tree.txt", text);
}

TEST_F(Forms, TheSpeechPageWithEnginesInstalledLooksAsRecorded)
{
    // Two engines and their voices, as the machine would report them.
    auto& s = audio::Audio.Speech;
    s.SpeechEnginesPresent[0] = s.SpeechEnginesPresent[1] = s.SpeechEnginesPresent[3] = true;
    s.BestSpeechEngine = 3;
    s.MS5VoiceCount = 3;
    s.MS5VoiceNames[1] = "Alpha";
    s.MS5VoiceNames[2] = "alpha";
    s.MS5VoiceNames[3] = "beta";
    s.MS5VoiceNumbers[1] = 2;
    s.MS5VoiceNumbers[2] = 0;
    s.MS5VoiceNumbers[3] = 3;
    s.MS4VoiceCount = 1;
    s.MS4VoiceNames[1] = "MALE1";
    s.WSStartVolume = 127;
    prefs::Prefs.PlayerName = "Casey";
    prefs::Prefs.ButtonNavigator = -1;
    audio::ReadSpeechRegistry();
    QString text;
    WithModal([] { prefsdialog::ShowConfig(); }, [&](QWidget* w) {
        auto* f = dynamic_cast<prefsdialog::ConfigForm*>(w);
        ASSERT_NE(f, nullptr);
        StepOver(f, [&] { testsupport::ShowSection(f, 8); });
        testsupport::PumpPastTimer(0);
        const QString opened = Describe("speech", f);
        text += opened;
        auto& p = audio::SpeechPanel;
        ASSERT_NE(p.spchspeed[1], nullptr);
        p.spchspeed[1]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        testsupport::PumpPastTimer(0);
        const QString faster = Describe("speech-opponent-faster", f);
        text += Changes("speech-opponent-faster", opened, faster);
        p.spcheng->setCurrentIndex(p.spcheng->count() - 1);
        testsupport::PumpPastTimer(0);
        text += Changes("speech-other-engine", faster, Describe("speech-other-engine", f));
        f->cmdCancel->click();
    });
    testsupport::CompareWithKept("forms-speech.txt", text);
}

// ---------------------------------------------------------------- the online windows

TEST_F(Forms, TheOnlineWindowsLookAsRecorded)
{
    QString text;
    auto& m = online::Link.Masks;
    for (int mode : {1, 2}) {
        m.PrefNegMode = qint16(mode);
        m.OnlinePrefsPeer = 4 + 16;
        m.OnlinePrefsWorking = 1 + 2 + 16;
        online::PrefNeg w;
        w.show();
        w.Form_Activate();
        testsupport::PumpPastTimer(0);
        text += Describe(QString("agreement-mode-%1").arg(mode), &w);
    }

    online::Link.Options.OnlineDirectHost = "192.0.2.7";
    online::Link.Options.OnlineIPPort = 4321;
    online::CommFormSetup(1);
    text += Describe("connect-direct", online::LoadedCommForm());

    online::Link.Comm.ForumScanDone = -1; // no scan of the forum over the network
    online::CommFormSetup(2);
    auto& fd = online::Link.Finder;
    fd.HostCount = 3;
    fd.HostList[1].PartnerName = "Robin";
    fd.HostList[2].PartnerName = "Casey";
    fd.HostList[2].HostState = -2;
    fd.HostList[3].PartnerName = "A partner whose name is far too long to fit on one row of the list";
    fd.SelectedHost = 1;
    online::HostListDisplay();
    text += Describe("forum-hosts", online::LoadedCommForm());
    online::LoadedCommForm()->ConverseHist->ListLines = {
        online::BoxLine{"Scanning Online Forum for waiting host partners: a line long enough to run on below "
                        "and a word Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"}};
    text += Describe("forum-printed-lines", online::LoadedCommForm());

    auto& c = online::Link.Comm;
    c.ChatHistoryCount = 2;
    c.ChatHistoryWho[1] = 1;
    c.ChatHistoryText[1] = "Hello there";
    c.ChatHistoryWho[2] = 2;
    c.ChatHistoryText[2] = "<b>Good game</b>";
    online::LoadedCommForm()->ConverseHist->ListLines.clear();
    online::CommFormSetup(3);
    text += Describe("chat", online::LoadedCommForm());
    online::UnloadCommForm();
    testsupport::CompareWithKept("forms-online.txt", text);
}

// ---------------------------------------------------------------- the program's boxes

TEST_F(Forms, TheBoxesLookAsRecorded)
{
    QString text;
    text += Modal("message-one-button", [] { shell::ShowMessage("The deal is over.", 1, "OK", "", "", "", 1, "Corvane Duel"); });
    text += Modal("message-two-buttons",
                  [] { shell::ShowMessage("Are You Sure?\nThe game in progress will be lost.", 2, "Yes", "No", "", "", 2, "Corvane Duel"); });
    text += Modal("message-three-buttons",
                  [] { shell::ShowMessage("Save the game before leaving?", 3, "Save", "Leave", "Cancel", "", 3, "Corvane Duel - Exit"); });
    text += Modal("about", [] { shell::ShowAbout(); });
    text += Modal("emailer", [] { shell::ShowEmailer(); });
    testsupport::CompareWithKept("forms-boxes.txt", text);
}

// ---------------------------------------------------------------- the other windows

TEST_F(Forms, TheOtherWindowsLookAsRecorded)
{
    shell::FillNeighbours();
    QString text;
    // Every tip but the seventh shown already: the window's choice among those left is random.
    shell::LoadTips();
    ASSERT_GT(shell::App.TipCount, 7);
    for (int i = 1; i <= shell::App.TipCount; ++i)
        shell::App.TipShownCounts[i] = i == 7 ? 0 : 1;
    text += Modal("tip-of-the-day", [] { shell::clickmenuShowTips(); });
    text += Modal("card-distribution", [] { window::ShowCardDist(); });
    text += Modal("scoreboard", [] { scores::ShowScoreboardWindow(); });
    text += Modal("league-table", [] { scores::ShowLeagueTable(); });
    text += Modal("players", [] { scores::ShowSwitchForm(); });
    text += Modal("end-of-round", [] { scores::ShowEndRoundDialog(); });
    text += Modal("return-to-turn", [] { scores::ShowReturnTurnDialog(1); });
    text += Modal("hall-of-fame", [] { scores::ShowHOF(); });
    text += Modal("round-details", [] { scores::ShowRoundDetails(); });
    text += Modal("customize-toolbar", [] {
        QList<commands::ToolButton> buttons(3);
        buttons[0].Key = "Deal";
        buttons[0].Description = "Deal the cards";
        buttons[0].Picture = 1;
        buttons[2].Key = "Hint";
        buttons[2].Description = "Show a hint";
        buttons[2].Picture = 2;
        QList<int> order{0, 1, 2};
        commands::ShowCustomizeDialog(buttons, order);
    });
    // The selector shows the folders of this run's home: those are written as <home>.
    const QString home = testsupport::TempHome();
    QDir().mkpath(home + "/pictures/more");
    QFile(home + "/pictures/table.bmp").open(QIODevice::WriteOnly);
    QString selector = Modal("selector-pictures", [&] {
        prefsdialog::ShowSelector("Table Effect File Selector", "*.jpg;*.wmf;*.bmp", home + "/pictures/table.bmp");
    }, false);
    selector += Modal("selector-sounds", [&] {
        prefsdialog::ShowSelector("Sound File Selector", "*.wav", home + "/pictures/table.bmp");
    }, false);
    selector.replace(home, "<home>").replace(QFileInfo(home).fileName(), "<home>");
    // The drive list holds the machine's own mounted volumes beside the root.
    selector.replace(QRegularExpression("(drvList .*) item \\d+ of \\d+"), "\\1");
    text += selector;
    testsupport::CompareWithKept("forms-others.txt", text);
}

} // namespace
