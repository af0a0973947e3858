/*
 * Puts up the modal box that ends a round, or a shorter form of it during a trick review.
 * ShowEndRoundDialog builds it, and the constructor ends in Form_Load, which sets the captions,
 * picks the buttons, places the box and marks it open for speech and voice. While the modal loop
 * runs, clicks go to the audio round commands; CloseByCommand lifts the lock on closing, clears
 * those marks and ends the dialog.
 */
#include "scores/endrnd.h"

#include "audio/spoken.h"
#include "audio/roundcommands.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "scores/state.h"
#include "shell/error.h"
#include "table/areas.h"
#include "table/state.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace scores {

namespace {

QPointer<EndRnd> OpenWindow;

// Written as the number-to-text conversion writes it: a blank before a number that is not negative.
QString SignedText(int n)
{
    // For 3 this gives " 3", so the title after "End Of Round " has two blanks before the number.
    return n >= 0 ? " " + QString::number(n) : QString::number(n);
}

// The window's layout is given in twips; the window itself works in pixels.
int Px(int twips, bool vertical = false)
{
    const int per = vertical ? table::Display.TwipsPerPixelY : table::Display.TwipsPerPixelX;
    // A scale of zero or less falls back to 15, which avoids a division by zero. At 15 the
    // window's 4725 by 1230 twips become 315 by 82 pixels.
    return twips / (per > 0 ? per : 15);
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top, true), Px(width), Px(height, true)};
}

} // namespace

EndRnd::EndRnd()
{
    // A fixed dialog border without a control box: the window closes only through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(Px(4725), Px(1230, true));
    Image2 = new QLabel(this);
    Image2->setGeometry(TwipsRect(180, 180, 480, 480));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Label1 = new QLabel(this);
    Label1->setGeometry(TwipsRect(810, 270, 2805, 285));
    const auto button = [this](const QString& caption, int left, int top) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(TwipsRect(left, top, 1035, 375));
        // Buttons in a dialog are auto-default unless told otherwise, and the focused one would
        // then take the Enter key from the default button.
        b->setAutoDefault(false);
        return b;
    };
    Command4 = button("Details", 3600, 240);
    Command3 = button("Undo", 1200, 720);
    Command2 = button("Replay", 2400, 720);
    Command1 = button("OK", 3600, 720);
    Command3->setDefault(true);
    // No button is wired to accept or done, so a click alone does not close the box; that is left
    // to CloseByCommand.
    connect(Command1, &QPushButton::clicked, this, [] {
        shell::Trap("Endround:Command1_Click", [] { audio::RoundScoreCommand1(); });
    });
    connect(Command2, &QPushButton::clicked, this, [] {
        shell::Trap("Endround:Command2_Click", [] { audio::RoundScoreCommand2(); });
    });
    connect(Command3, &QPushButton::clicked, this, [] {
        shell::Trap("Endround:Command3_Click", [] { audio::RoundScoreCommand3(); });
    });
    connect(Command4, &QPushButton::clicked, this, [] {
        shell::Trap("Endround:Command4_Click", [] { audio::RoundScoreCommand4(); });
    });
    Form_Load();
}

EndRnd::~EndRnd()
{
    // Covers a window destroyed before ShowEndRoundDialog resets the pointer; the test leaves a
    // pointer to another window alone.
    if (OpenWindow == this)
        OpenWindow = nullptr;
}

void EndRnd::Form_Load()
{
    shell::Trap("Endround:Form_Load", [this] {
        const auto& d = game::Deal;
        const bool online = online::Link.OnlineConnected != 0;
        if (Board.TrickReviewActive) {
            setWindowTitle("Trick Review");
            Label1->setText("Press \"OK\" to continue.");
            Command4->hide();
            Command2->hide();
        } else {
            setWindowTitle("End Of Round " + SignedText(d.RoundNumber));
            Label1->setText("You " + d.RoundResultWord + " This Round (" + QString::number(d.PlayerRoundPoints) + " vs. "
                            + QString::number(d.OpponentRoundPoints) + ")");
            Command2->setText(online ? "Disconnect" : "Replay");
            Command2->show();
            // Undo needs saved turns, an offline game and a BackupTurn other than -99; one failing
            // condition hides it.
            Command3->setVisible(!(d.BackupTurn == -99 || !game::SavingTurns() || online));
            Command4->show();
        }

        // Over the trick area of the main window.
        const auto& t = table::Display;
        const qint32 left = table::MainLeftTwips() + (table::MainWidthTwips() - width() * t.TwipsPerPixelX) / 2;
        // The box is centred on a point below the main window's top: the pixel distances are
        // summed, then turned into twips to match the window position.
        const qint32 top = table::MainTopTwips() - height() * t.TwipsPerPixelY / 2
                           + (table::Services.DiscardArea.Top / 2 + 2 * table::GetSystemMetrics(table::SM_CYCAPTION)
                              + table::GetSystemMetrics(table::SM_CYMENU))
                                 * t.TwipsPerPixelY;
        move(int(left / t.TwipsPerPixelX), int(top / t.TwipsPerPixelY));

        auto& v = audio::Audio.Voice;
        audio::ResetSpeechActions();
        const char* const words[4] = {"OK", "Replay", "Undo", "Details"};
        for (int i = 0; i < 4; ++i)
            v.VoiceDialogButtons[i] = words[i];
        v.SpeechDialogOpen = -1;
        v.VoiceDialogOpen = -1;
    });
}

void EndRnd::Form_Unload()
{
    shell::Trap("Endround:Form_Unload", [] {
        auto& v = audio::Audio.Voice;
        v.SpeechDialogOpen = 0;
        v.VoiceDialogOpen = 0;
    }, 0);
}

void EndRnd::PointAtOk()
{
    if (prefs::Prefs.AutoDialog && isVisible())
        QCursor::setPos(Command1->mapToGlobal(Command1->rect().center()));
}

void EndRnd::CloseByCommand()
{
    // Set before done, so that closeEvent lets through a close event raised on the way.
    closing_ = true;
    Form_Unload();
    done(QDialog::Accepted);
}

// Escape ends in reject, so the empty body keeps the box open.
void EndRnd::reject() {}

void EndRnd::closeEvent(QCloseEvent* e)
{
    if (!closing_)
        e->ignore();
}

void ShowEndRoundDialog()
{
    shell::Trap("Endround:Show", [] {
        EndRnd window;
        OpenWindow = &window;
        // Shown before PointAtOk, which does nothing while the window is invisible.
        window.show();
        window.PointAtOk();
        platform::RunModal(window);
        OpenWindow = nullptr;
    });
}

EndRnd* OpenEndRnd()
{
    // Null whenever no box is open, so callers must test it.
    return OpenWindow.data();
}

} // namespace scores
