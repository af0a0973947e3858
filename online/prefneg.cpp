/*
 * Shows eight tick boxes for the rule variations and turns them into a bit mask and back.
 * Activation fills the boxes from Link.Masks.OnlinePrefsWorking; each toggle then runs
 * CheckPrefNeqButtons, which keeps dependent boxes in step and, in mode 1, marks differences from
 * the host's mask. The working mask changes only when OK runs EncodeNegPrefs. Mode and masks must
 * be set before ShowPrefNeg, since activation reads them.
 */
#include "online/prefneg.h"

#include "audio/speech.h"
#include "online/state.h"
#include "platform/help.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/help.h"
#include "window/mainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

namespace online {

namespace {

constexpr int kTwips = 15;
constexpr int kHelpAlign = 2501;
constexpr int kHelpDefault = 2500;
constexpr char kProduct[] = "Corvane Duel";

// The layout is given in twips, 15 to a pixel; the division drops the remainder, so 280 becomes
// 18.
int Px(int twips) { return twips / kTwips; }

QFont FrameFont()
{
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

struct BoxPlace {
    const char* caption;
    bool secondFrame;
    int left, top, width;
};

// Entry 0 is a filler, so the index is the box number, and box n stands for bit n - 1 of a mask.
// Reordering the entries would change what a stored mask means.
constexpr BoxPlace kBoxes[9] = {
    {"", false, 0, 0, 0},
    {"Rotate Trumps", false, 120, 280, 2295},
    {"+ No-trump Rounds", false, 360, 560, 2775},
    {"Box Deal", false, 120, 960, 2295},
    {"+ Simple Box Play", false, 360, 1200, 2775},
    {"Score By Round", true, 120, 280, 3015}, // level with "Rotate Trumps", below its frame's title
    {"Score All Tricks", true, 120, 600, 3015},
    {"Full Honors", true, 120, 960, 3015},
    {"+ Partial Honors", true, 360, 1200, 2775},
};

// Box 1 governs 2, 3 governs 4, 7 governs 8.
constexpr int kGoverning[][2] = {{1, 2}, {3, 4}, {7, 8}};

} // namespace

// index runs from 1 to 8; 0 would shift by a negative count, which C++ leaves undefined. With a
// mask of 5 (binary 101), boxes 1 and 3 give 1 and box 2 gives 0.
qint16 HostPref(int index)
{
    return (Link.Masks.OnlinePrefsPeer >> (index - 1)) & 1 ? 1 : 0;
}

// The widgets belong to the dialog through their Qt parents and are destroyed with it. Form_Load
// comes last because it needs the final size and the OK button.
PrefNeg::PrefNeg()
{
    setObjectName("PrefNeg");
    setWindowTitle("Default Online Preferences");
    // No close box, no Cancel: only OK leaves with the ticks.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(Px(6855), Px(2445));
    Frame1 = new QGroupBox("Dealing & Rules", this);
    Frame1->setObjectName("Frame1");
    Frame1->setFont(FrameFont());
    Frame1->setGeometry(Px(120), Px(120), Px(3255), Px(1695));
    Frame3 = new QGroupBox("Scoring", this);
    Frame3->setObjectName("Frame3");
    Frame3->setFont(FrameFont());
    Frame3->setGeometry(Px(3480), Px(120), Px(3255), Px(1695));
    for (int i = 1; i <= 8; ++i) {
        const BoxPlace& b = kBoxes[i];
        auto* box = new QCheckBox(b.caption, b.secondFrame ? Frame3 : Frame1);
        box->setObjectName(QString("Check2_%1").arg(i));
        // A box inherits its frame's bold font, but bold on a box marks a difference from the
        // host, so it starts plain.
        QFont plain = box->font();
        plain.setBold(false);
        box->setFont(plain);
        box->setGeometry(Px(b.left), Px(b.top), Px(b.width), Px(255));
        Check2[i] = box;
        // Code's changes raise the click as the person's do: the rule runs after each one.
        connect(box, &QCheckBox::toggled, this, [this, i] { Check2_Click(i); });
    }
    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setGeometry(Px(left), Px(1920), Px(855), Px(375));
        return b;
    };
    Command1 = button("Command1", "Help", 240);
    ClrButt = button("ClrButt", "Clear", 2400);
    LocResButt = button("LocResButt", "= Offline", 3600);
    OKButt = button("OKButt", "OK", 5760);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ClrButt, &QPushButton::clicked, this, [this] { ClrButt_Click(); });
    connect(LocResButt, &QPushButton::clicked, this, [this] { LocResButt_Click(); });
    connect(OKButt, &QPushButton::clicked, this, [this] { OKButt_Click(); });
    Form_Load();
}

void PrefNeg::Form_Load()
{
    shell::Trap("Prefneg:Form_Load", [this] {
        if (QWidget* main = window::MainWindow()) {
            const QRect m = main->frameGeometry();
            move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2 + 10);
        }
        if (prefs::Prefs.AutoDialog)
            QCursor::setPos(pos() + OKButt->geometry().center() + QPoint(0, 24));
    });
}

bool PrefNeg::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        // The first activation, and a return from one of the program's own windows, load the
        // boxes afresh; a return from another application leaves the person's ticks alone.
        if (!activated_ || coveredByOwn_) {
            activated_ = true;
            coveredByOwn_ = false;
            Form_Activate();
        }
    } else if (e->type() == QEvent::WindowDeactivate) {
        // The next active window may not be settled while the deactivation is handled, so the
        // question waits for the event loop. A null answer means that none of the program's
        // windows is active. With the dialog as context, the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::activeWindow();
            // The help window (its own Help button opens it) changes nothing the boxes load
            // from: a return from it keeps the person's ticks.
            if (now && now != this && !qobject_cast<platform::HelpWindow*>(now))
                coveredByOwn_ = true;
        });
    }
    return QDialog::event(e);
}

void PrefNeg::Form_Activate()
{
    shell::Trap("Prefneg:Form_Activate", [this] {
        const bool align = Link.Masks.PrefNegMode == 1;
        setWindowTitle(QString(kProduct) + (align ? " Online Alignment Agreement" : " - Online Alignment Preferences"));
        Frame1->setTitle(align ? "Deal/Rule Options" : "Preferred Deal/Rule Options");
        Frame3->setTitle(align ? "Scoring Options" : "Preferred Scoring Options");
        audio::SpeakOut(0, align ? "Adjust your preferences" : "Define your online preferences");
        LoadGuestPrefs();
        // Needed even after loading, because a box whose state does not change emits no toggled
        // signal: with a mask of 0 on fresh boxes, 2, 4 and 8 would stay enabled.
        CheckPrefNeqButtons(-1);
    });
}

// Ascending order matters: a governing box is set before its dependent, so the rule run by each
// toggle does not clear a tick that should stay. Mask 3 ticks boxes 1 and 2; mask 2 ends with
// none, since box 2 is cleared again while box 1 is off.
void PrefNeg::LoadGuestPrefs()
{
    shell::Trap("Prefneg:LoadGuestPrefs", [this] {
        const qint32 mask = Link.Masks.OnlinePrefsWorking;
        for (int i = 1; i <= 8; ++i)
            Check2[i]->setChecked((mask >> (i - 1)) & 1);
    });
}

// index only goes to the error trap; the pairs and the marks are worked out afresh for all boxes.
void PrefNeg::CheckPrefNeqButtons(int index)
{
    shell::Trap("Prefneg:CheckPrefNeqButtons", [this] {
        for (const auto& pair : kGoverning) {
            QCheckBox* dependent = Check2[pair[1]];
            if (Check2[pair[0]]->isChecked()) {
                dependent->setEnabled(true);
            } else {
                // Clearing a ticked dependent emits toggled and enters this method again. The
                // inner pass finds the box already unticked, which emits nothing, so the recursion
                // ends.
                dependent->setChecked(false);
                dependent->setEnabled(false);
            }
        }
        const bool align = Link.Masks.PrefNegMode == 1;
        for (int i = 1; i <= 8; ++i) {
            QCheckBox* box = Check2[i];
            const qint16 value = box->isChecked() ? 1 : 0;
            QPalette pal = box->palette();
            QFont f = box->font();
            // Only mode 1 compares with the host: a tick the host lacks turns dark red, a host's
            // tick missing here turns dark green.
            if (align && value != HostPref(i)) {
                pal.setColor(QPalette::WindowText, value ? QColor(128, 0, 0) : QColor(0, 128, 0));
                f.setBold(true);
            } else {
                pal.setColor(QPalette::WindowText, Qt::black);
                f.setBold(false);
            }
            box->setPalette(pal);
            box->setFont(f);
        }
    }, index);
}

void PrefNeg::EncodeNegPrefs()
{
    // Each ticked box adds its own bit once: boxes 1, 3 and 4 give 1 + 4 + 8 = 13.
    shell::Trap("Prefneg:EncodeNegPrefs", [this] {
        qint32 mask = 0;
        for (int i = 1; i <= 8; ++i)
            if (Check2[i]->isChecked())
                mask += 1 << (i - 1);
        Link.Masks.OnlinePrefsWorking = mask;
    });
}

void PrefNeg::Check2_Click(int index)
{
    shell::Trap("Prefneg:Check2_Click", [this, index] { CheckPrefNeqButtons(index); }, index);
}

void PrefNeg::ClrButt_Click()
{
    shell::Trap("Prefneg:ClrButt_Click", [this] {
        for (int i = 1; i <= 8; ++i)
            Check2[i]->setChecked(false);
    });
}

void PrefNeg::LocResButt_Click()
{
    // Fills the boxes only; the working mask waits for OK. Ascending order matters here as in
    // LoadGuestPrefs.
    shell::Trap("Prefneg:LocResButt_Click", [this] {
        const qint32 offline = Link.Masks.OnlinePrefsAgreed[1];
        for (int i = 1; i <= 8; ++i)
            Check2[i]->setChecked((offline >> (i - 1)) & 1);
    });
}

void PrefNeg::Command1_Click()
{
    shell::Trap("Prefneg:Command1_Click", [] {
        shell::ShowHelp(qint32(Link.Masks.PrefNegMode == 1 ? kHelpAlign : kHelpDefault));
    });
}

void PrefNeg::OKButt_Click()
{
    shell::Trap("Prefneg:OKButt_Click", [this] {
        EncodeNegPrefs();
        accept();
    });
}

void PrefNeg::reject()
{
    // Escape closes the window without taking the ticks over.
    QDialog::reject();
}

void ShowPrefNeg()
{
    shell::Trap("Prefneg:ShowPrefNeg", [] {
        PrefNeg window;
        platform::RunModal(window);
    });
}

} // namespace online
