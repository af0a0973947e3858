/*
 * Runs the tutorial's panel below the status bar: it makes room for it, shows the tutorial's
 * texts, answers its three buttons and puts the window back at the end. TryTutorialUnderbar
 * records the card width and window state, picks a mode in strategy::Auto, enlarges the window and
 * then builds, lays out and shows the panel. CloseTutorialPanel uses that mode and those records
 * to undo the changes, then clears them. In between, the buttons pass the person's choices on
 * through flags in strategy::Auto and shell::App, and TutorialNextShown decides whether a click
 * counts.
 */
#include "window/tutorialpanel.h"

#include "audio/speech.h"
#include "audio/spoken.h"
#include "cards/state.h"
#include "prefs/cardswitch.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/apbuttons.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "table/windowsize.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace window {

namespace {

constexpr int kPanelHeight = 100;        // pixels the window grows for the panel
constexpr int kScreen800 = 768;          // the smallest screen that takes the 800 x 600 preset
// The same bound for the 640 preset; a lower screen gets no preset at all.
constexpr int kScreen640 = 600;
constexpr QRgb kTipBack = 0xFFFFFFC0;    // the tip box's light yellow
constexpr QRgb kNotesBlue = 0xFF000080;  // operation notes
constexpr int kHelpTopic = 3333;
constexpr int kMaximised = 2;

// The panel's controls, made on the main window the first time the panel opens.
struct Panel {
    QPointer<QWidget> Back;
    QPointer<QLabel> Label1[2];
    QPointer<QPushButton> Command1[3];
    QPointer<QFrame> Line1;
};
Panel g_panel;

// Shift (or Ctrl or Alt) held at a press of one of the buttons.
class PressWatch : public QObject {
public:
    PressWatch(int index, QObject* button) : QObject(button), index_(index) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            Command1_MouseDown(index_, m->button(), m->modifiers());
        }
        return QObject::eventFilter(o, e);
    }

private:
    int index_;
};

void MakePanel(MainForm* form)
{
    // A second opening reuses the widgets; LayOutPanel then refreshes their places and texts.
    if (g_panel.Back)
        return;
    // On the client area, where the table areas and the status bar are placed.
    auto* back = new QWidget(form->Client() ? static_cast<QWidget*>(form->Client()) : form);
    // A plain child widget doesn't paint its palette background unless this is set.
    back->setAutoFillBackground(true);
    QPalette pal = back->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kTipBack));
    back->setPalette(pal);
    g_panel.Back = back;
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(back);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        g_panel.Label1[i] = l;
    }
    static const char* const kCaptions[] = {"Help", "Stop", "Next >>"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(kCaptions[i], back);
        b->installEventFilter(new PressWatch(i, b));
        QObject::connect(b, &QPushButton::clicked, b, [i] { Command1_Click(i); });
        g_panel.Command1[i] = b;
    }
    auto* line = new QFrame(back);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet("color: grey");
    g_panel.Line1 = line;
    // Stays hidden until LayOutPanel has placed everything and ShowUnderbarArea shows it.
    back->hide();
}

// The controls laid out as the panel is opened: the buttons at the right, the two labels side by
// side at the left with the line between them.
void LayOutPanel()
{
    auto& t = table::Services;
    const int b = int(t.StatusBar.Top + t.StatusBar.Height);
    const int width = int(t.StatusBar.Width);
    g_panel.Back->setGeometry(0, b, g_panel.Back->parentWidget()->width(), kPanelHeight);
    QPushButton* next = g_panel.Command1[2];
    QPushButton* stop = g_panel.Command1[1];
    QPushButton* help = g_panel.Command1[0];
    // The sizes must be settled first, because the positions below are worked out from them.
    for (QPushButton* button : {next, stop, help})
        button->adjustSize();
    // The buttons stand 4 pixels above the panel's lower edge: a height of 24 gives 100 - 24 - 4 =
    // 72. They are placed from right to left, each from its right neighbour's x.
    const int top = kPanelHeight - next->height() - 4;
    next->move(width - next->width() - 4, top);
    stop->move(next->x() - stop->width() - 6, top);
    help->move(stop->x() - help->width() - 6, top);
    next->setEnabled(false);

    QFont font = table::StatusBarFont();
    font.setBold(false);
    QLabel* left = g_panel.Label1[0];
    left->setFont(font);
    left->setText("Preparing tutorial...");
    // With a status bar 800 wide each label gets (800 - 32) / 2 = 384 pixels: the left one covers
    // 4 to 388, the right one starts at 400, and the line stands at 395 in the gap.
    const int labelWidth = (width - 32) / 2;
    left->setGeometry(4, 4, labelWidth, 90);
    QLabel* right = g_panel.Label1[1];
    font.setItalic(true);
    right->setFont(font);
    right->clear();
    right->setGeometry(left->x() + labelWidth + 12, 4, labelWidth, int(kPanelHeight - 1.1 * help->height()));
    g_panel.Line1->setGeometry(right->x() - 4 - 1, 0, 3, kPanelHeight);
}

} // namespace

void ShowUnderbarArea(bool visible)
{
    shell::Trap("Autoplay:ShowUnderbarArea", [visible] {
        if (!g_panel.Back)
            return;
        g_panel.Back->setVisible(visible);
        for (QLabel* l : g_panel.Label1)
            l->setVisible(visible);
        for (QPushButton* b : g_panel.Command1)
            b->setVisible(visible);
        g_panel.Line1->setVisible(visible);
    }, visible);
}

// Opens the panel if the screen has room for it. Mode 1 keeps the window's size, mode 2 first
// switches it to a smaller preset, and mode 0 leaves without a panel.
void TryTutorialUnderbar()
{
    shell::Trap("Autoplay:TryTutorialUnderbar", [] {
        auto& a = strategy::Auto;
        MainForm* form = MainWindow();
        if (!form)
            return;
        // What the tutorial changes is put back at its end as the person had it.
        a.TutorialCardWidthBefore = cards::Services.CardWidth;
        a.TutorialWindowStateBefore = qint16(table::MainWindowState());

        // Screen height and window moves are in twips, the comparisons in pixels; the lower limit
        // of 1 prevents a division by zero.
        const int perPixel = qMax<int>(1, table::Display.TwipsPerPixelY);
        const int screen = table::RealScreenHeight() / perPixel;
        const double windowHeight = table::MainHeightPx();
        // The window may fill at most three quarters of the screen: one 600 pixels high needs a
        // screen of 800. On a screen of 768 the same window goes to the 800 preset instead.
        if (screen >= windowHeight * 4 / 3) {
            a.TutorialUnderbarMode = 1;
        } else if (screen >= kScreen800) {
            a.TutorialUnderbarMode = 2;
            table::ClearDisplay(1);
            table::SwitchToRes800();
            table::RedrawDisplay();
        } else if (screen >= kScreen640) {
            a.TutorialUnderbarMode = 2;
            table::ClearDisplay(1);
            table::SwitchToRes640();
            table::RedrawDisplay();
        }
        if (a.TutorialUnderbarMode == 0)
            return;

        // The recorded state above lets CloseTutorialPanel maximise the window again.
        if (table::MainWindowState() == kMaximised)
            table::SetMainWindowState(0);
        // At 15 twips a pixel the window grows by 100 * 15 = 1500 twips.
        const qint32 grow = kPanelHeight * perPixel;
        table::MoveMain(table::MainLeftTwips(), table::MainTopTwips(), table::MainWidthTwips(),
                        table::MainHeightTwips() + grow);
        table::WindowPosition(1);
        // Centres the enlarged window vertically on a whole pixel. With a screen of 16200 twips, a
        // window of 10500 and 15 twips a pixel: 5700 / 15 / 2 = 190 pixels, so the top is 2850
        // twips.
        const qint32 top = ((table::RealScreenHeight() - table::MainHeightTwips()) / perPixel / 2) * perPixel;
        table::MoveMain(table::MainLeftTwips(), top, table::MainWidthTwips(), table::MainHeightTwips());
        table::WindowPosition(1);

        MakePanel(form);
        LayOutPanel();
        ShowUnderbarArea(true);
        g_panel.Back->raise();
        QPushButton* next = g_panel.Command1[2];
        // The button's position is relative to the panel, so the panel's own is added. The pointer
        // lands at mid-width, 70 percent of the way down the button.
        table::MovePointerTo(g_panel.Back->x() + next->x() + next->width() / 2.0,
                             g_panel.Back->y() + next->y() + 0.7 * next->height());
        // From here on Command1_Click accepts clicks; until then it returns at once.
        a.TutorialNextShown = -1;
    });
}

void ShowTutorialLabels()
{
    shell::Trap("Autoplay:ShowTutorialLabels", [] {
        const auto& a = strategy::Auto;
        if (!g_panel.Back)
            return;
        g_panel.Label1[0]->setText(a.TutorialLabel[0]);
        QLabel* notes = g_panel.Label1[1];
        QPalette pal = notes->palette();
        // Set on every call, so the notes turn black again once the flag is cleared.
        pal.setColor(QPalette::WindowText, a.TutorialNotesBlue ? QColor::fromRgb(kNotesBlue) : QColor(Qt::black));
        notes->setPalette(pal);
        notes->setText(a.TutorialLabel[1]);
    });
}

// Applies to Help, Stop and Next alike, and does nothing before the panel has been made.
void EnableTutorialButtons(bool enabled)
{
    shell::Trap("Autoplay:EnableTutorialButtons", [enabled] {
        for (QPushButton* b : g_panel.Command1)
            if (b)
                b->setEnabled(enabled);
    }, enabled);
}

void CloseTutorialPanel()
{
    shell::Trap("Autoplay:CloseTutorialPanel", [] {
        auto& a = strategy::Auto;
        auto& p = prefs::Prefs;
        // Kept in a local because the shared mode is cleared halfway through, while later steps
        // still depend on it.
        const qint16 mode = a.TutorialUnderbarMode;
        if (mode > 0)
            ShowUnderbarArea(false);
        // A reference to the shared flag: -1 suspends drawing and 0 resumes it, around each step
        // that would otherwise draw a half-restored table.
        auto& held = table::Display.Sizes.DrawingSuspended;
        if (mode > 0) {
            // The window gives back the room it took for the panel.
            held = -1;
            table::MoveMain(table::MainLeftTwips(), table::MainTopTwips(), table::MainWidthTwips(),
                            table::MainHeightTwips() - kPanelHeight * qMax<int>(1, table::Display.TwipsPerPixelY));
            held = 0;
            table::ClearDisplay(1);
        }
        held = -1;
        prefs::ReadOptions();
        held = 0;
        // A resize of the window works again from here on, whoever held it off meanwhile.
        table::Display.Sizes.ResizeInProgress = 0;
        a.TutorialUnderbarMode = 0;
        if (table::MainWindowState() == kMaximised && mode == 2) {
            table::AdjustTableLayout();
            table::CheckResizeOK();
        }
        // The card size and the window state the person had before the tutorial changed them.
        if (a.TutorialCardWidthBefore != 0 && a.TutorialCardWidthBefore != cards::Services.CardWidth) {
            // AutoSave is off only during the card switch and then gets the person's own value
            // back.
            const qint16 keptAutoSave = p.AutoSave;
            p.AutoSave = 0;
            held = -1;
            switch (a.TutorialCardWidthBefore) {
            case 58: prefs::SwitchToSmallCards(true); break;
            case 90: prefs::SwitchToLargeCards(true); break;
            case 112: prefs::SwitchToHugeCards(true); break;
            default: prefs::SwitchToRegularCards(true); break;
            }
            held = 0;
            p.AutoSave = keptAutoSave;
        }
        if (a.TutorialWindowStateBefore == kMaximised)
            table::SwitchToResMax();
        else if (mode > 0)
            table::AdjustTableLayout();
        table::RedrawDisplay();
        // Cleared last, so that another close without a new opening doesn't restore old values.
        a.TutorialCardWidthBefore = 0;
        a.TutorialWindowStateBefore = 0;
    });
}

// Notes a modifier key at the press, because the clicked signal that follows carries none.
// Command1_Click reads the flag when Next is clicked.
void Command1_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    shell::Trap("Corvane:Command1_MouseDown", [=] {
        audio::ResetSpeechActions();
        MainForm* form = MainWindow();
        // A right-button press while the floating card is visible leaves the flag as it was.
        if (button == Qt::RightButton && form && form->picFloatCard && form->picFloatCard->isVisible())
            return;
        if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            shell::App.TutorialShiftDown = -1;
    }, index, int(button), int(modifiers));
}

void Command1_Click(int index)
{
    shell::Trap("Corvane:Command1_Click", [index] {
        auto& a = strategy::Auto;
        // Stop and Next clear this flag, so a second click has no effect until the tutorial offers
        // the buttons again. Help leaves it set and can be used repeatedly.
        if (!a.TutorialNextShown)
            return;
        if (index == 0) {
            shell::ShowHelp(qint32(kHelpTopic));
            return;
        }
        if (g_panel.Command1[2])
            g_panel.Command1[2]->setEnabled(false);
        if (index == 1) {
            table::ProcessAPButton(3, 1);
            a.TutorialNextShown = 0;
            return;
        }
        // Shift, Ctrl or Alt at the press turns Next into a skip ahead. The flag is then cleared
        // so that it counts for one advance only.
        if (shell::App.TutorialShiftDown)
            a.TutorialSkipAhead = -1;
        shell::App.TutorialShiftDown = 0;
        // The text must be chosen before TutorialContinuing is cleared, and both labels must be
        // set before ShowTutorialLabels copies them to the screen.
        a.TutorialLabel[0] = a.TutorialContinuing ? "Continuing..." : "Tutorial is advancing ...";
        a.TutorialContinuing = 0;
        a.TutorialLabel[1].clear();
        ShowTutorialLabels();
        a.TutorialNextShown = 0;
    }, index);
}

QLabel* TutorialLabel(int index)
{
    // Null for an index outside 0 and 1, and also while no panel exists, so callers must check.
    return index >= 0 && index < 2 ? g_panel.Label1[index].data() : nullptr;
}

QPushButton* TutorialButton(int index)
{
    return index >= 0 && index < 3 ? g_panel.Command1[index].data() : nullptr;
}

} // namespace window
