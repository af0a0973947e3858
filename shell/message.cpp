#include "shell/message.h"

#include "audio/spoken.h"
#include "audio/music.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/modal.h"
#include "platform/picturebox.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/help.h"
#include "shell/neighbours.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "window/state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace shell {
namespace {

constexpr int kBoxedTextRoom = 2; // pixels between a boxed text and its border

// The box on screen, for the code that closes it from outside.
QPointer<Dialog> g_openBox;

constexpr int kButtonLefts[4] = {18, 102, 186, 270};
constexpr int kButtonWidth = 67;   // 1005 twips
constexpr int kButtonHeight = 25;  // 375 twips
constexpr int kLogoLeft = 18;
constexpr int kLogoSize = 32;
constexpr int kIconTextLeft = 72;
constexpr int kTwipsPerPixel = 15;
constexpr int kExtraHeightTwips = 1300;
constexpr int kTitleBarPixels = 24;
// What a window manager's title bar holds beside the caption: the window's icon and its buttons,
// with their margins. The caption stands centred, so the room of the wider side (the three
// buttons) counts on both sides.
constexpr int kTitleBarRoom = 128;

// What a window widened for its caption keeps to give it back: its contents' shift and its
// own width.
constexpr char kCaptionShift[] = "corvaneCaptionShift";
constexpr char kDesignWidth[] = "corvaneDesignWidth";

// A window of fixed size keeps its width fixed; another stays one the person may resize.
void SetWidth(QWidget& window, int width)
{
    if (window.minimumWidth() == window.maximumWidth())
        window.setFixedWidth(width);
    else
        window.resize(width, window.height());
}

int RoundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

QPixmap Logo()
{
    QPixmap pix(kLogoSize, kLogoSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 90, 50));
    p.setPen(QPen(QColor(230, 200, 90), 2));
    p.drawRoundedRect(QRectF(3, 1, 20, 28), 3, 3);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRoundedRect(QRectF(10, 3, 20, 28), 3, 3);
    p.setPen(QColor(180, 20, 30));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRectF(10, 3, 20, 28), Qt::AlignCenter, QString(QChar(0x2665)));
    return pix;
}

QMainWindow* MainWindowIfVisible()
{
    QMainWindow* w = table::MainWidget();
    return (w && w->isVisible()) ? w : nullptr;
}

} // namespace

void SplitMessageText(const QString& text, QString& first, QString& second)
{
    first = text;
    second.clear();
    if (text.size() <= kMessageSplitAt)
        return;
    for (int k = kMessageSplitAt; k >= 1; --k) {
        if (text.at(k - 1) == '\n') {
            // The first part leaves out the line feed and the carriage return before it.
            int end = k - 1;
            if (end >= 1 && text.at(end - 1) == '\r')
                --end;
            first = text.left(end);
            second = text.mid(k);
            return;
        }
    }
    // No line break in reach: split at the limit rather than show one unending line.
    first = text.left(kMessageSplitAt);
    second = text.mid(kMessageSplitAt);
}

Dialog::Dialog(const QString& first, const QString& second, int icon, const QString& caption)
    : QDialog(MainWindowIfVisible(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Dialog");
    setModal(true);
    text_ = first + second;
    caption_ = caption;
    // Over every window: the question after an abnormal end, and any box before start-up is done
    // (the splash or another program's window may stand in front).
    if (caption_.contains("Abnormal Termination")
        || (!text_.contains("turn to start.") && window::Main.StartupDone != -1))
        setWindowFlag(Qt::WindowStaysOnTopHint);
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        Label1[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label1[i]->setTextFormat(Qt::PlainText);
    }
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(Logo());
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(this);
        Command1[i]->setObjectName(QString("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[i]->installEventFilter(this);
    }
    LayOut(first, second, icon, caption);
}

void Dialog::LayOut(const QString& first, const QString& second, int icon, const QString& caption)
{
    const float size = prefs::Prefs.DialogResize ? float(table::Display.StatusBarFontSize)
                                                 : window::Main.DefaultMasterFontSize;
    QFont font = QApplication::font();
    font.setPointSizeF(size > 0 ? size : 8.25);
    setFont(font);
    const QFontMetrics fm(font);
    auto measure = [&](const QString& t) {
        return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::TextExpandTabs, t).size();
    };
    const bool musicStatus = caption == kMusicStatusCaption;
    setWindowTitle(caption);

    const QSize s1 = measure(first);
    int H = s1.height() + 4;
    int W = s1.width() + 4 + (musicStatus ? fm.horizontalAdvance("100") : 0);
    int T = 24;
    Label1[0]->setText(first);
    if (!second.isEmpty()) {
        T = 5;
        const QSize s2 = measure(second);
        Label1[1]->setText(second);
        Label1[1]->setGeometry(0, T + H - 4, s2.width() + 4, s2.height() + 4);
        Label1[1]->show();
        H += s2.height() - 16;
        W = std::max(W, s2.width() + 4);
    } else {
        Label1[1]->hide();
    }
    const int labelLeft = icon > 0 ? kIconTextLeft : kLogoLeft;
    Image2->setVisible(icon > 0);

    int n = 1;
    for (int i = 0; i < 4; ++i) {
        const QString& cap = App.DialogButtonCaptions[i];
        Command1[i]->setText(cap);
        Command1[i]->setVisible(!cap.isEmpty());
        if (i > 0 && !cap.isEmpty())
            n = i + 1;
    }
    ButtonTop = T + 24 + H;
    const int R = W + labelLeft + kLogoLeft + 20;
    const int B = kButtonLefts[n - 1] + kButtonWidth + kButtonLefts[0];
    int width = 0;
    int buttonShift = 0;
    int textShift = 0;
    int label0Width = W;
    // A box is never narrower than its caption in the title bar a window manager draws over it:
    // the caption would be cut short there ("Exit C… Duel").
    const int C = CaptionFitWidth(caption);
    width = std::max({R, B, C});
    buttonShift = RoundHalfEven((width - B) / 2.0);
    if (!musicStatus)
        textShift = RoundHalfEven((width - R) / 2.0);
    else if (B >= R || width > R)
        label0Width = 2 * width; // its lines must never wrap
    int logoTop = T + (H - kLogoSize) / 2;
    int labelTop = T;
    int buttonTop = ButtonTop;
    int height = H + T + RoundHalfEven(double(kExtraHeightTwips) / kTwipsPerPixel) - kTitleBarPixels - 2;
    const bool tutorialBox = icon == 0 && App.DialogButtonCaptions[2] == "Next >>" && strategy::Auto.TutorialActive;
    if (tutorialBox) {
        const int s = T / 2;
        logoTop -= s;
        labelTop -= s;
        buttonTop -= RoundHalfEven(2.5 * s);
        height -= RoundHalfEven(2.5 * s);
    }
    Label1[0]->setGeometry(labelLeft + textShift, labelTop, label0Width, s1.height() + 4);
    if (!second.isEmpty())
        Label1[1]->move(Label1[0]->x(), Label1[1]->y());
    Image2->setGeometry(kLogoLeft, logoTop, kLogoSize, kLogoSize);
    for (int i = 0; i < 4; ++i)
        Command1[i]->setGeometry(kButtonLefts[i] + buttonShift, buttonTop, kButtonWidth, kButtonHeight);
    ButtonTop = buttonTop;
    setFixedSize(width, height);

    // Place the box: over the main window when it shows, else on the screen.
    QRect area;
    if (QMainWindow* main = MainWindowIfVisible()) {
        area = main->frameGeometry();
        int x = area.x() + (area.width() - width) / 2;
        int y = area.y() + (area.height() - height) / 2 + 10;
        const auto& d = game::Deal;
        if (tutorialBox && strategy::Auto.TutorialUnderbarMode == 0) {
            if (d.Phase == 2 && d.PlayedCount * 2 != d.PackSize && d.PlayedCount < d.PackSize) {
                x = area.right() - width;
                y = main->geometry().top() + (main->menuBar() ? main->menuBar()->height() : 0);
            } else if (d.Phase == 1 && (d.PlayerTricks + d.OpponentTricks) * 2 != d.PlayedCount
                       && d.PlayedCount >= 1 && d.PlayedCount != d.PackSize) {
                x = area.right() - width;
            }
        }
        move(x, y);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
        move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }
}

void Dialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void Dialog::Form_Activate()
{
    Trap("Dialog:Form_Activate", [this] {
        if (online::Link.OnlineConnected && !online::Link.LinkDropped)
            Knock(Neighbours.SetEventCatcher, true);
        if (table::Services.WaitingForStart != -1)
            table::ClearButtonHilite();
        const QColor back = QColor(platform::FromColorRef(prefs::Prefs.DialogBackColor));
        for (QLabel* label : Label1) {
            const bool plain = palette().color(QPalette::Window) == back;
            label->setFrameStyle(plain ? QFrame::NoFrame : (QFrame::Box | QFrame::Plain));
            // A boxed text keeps a little room from its border, so that it does not run into it.
            label->setMargin(plain ? 0 : kBoxedTextRoom);
            // The border and that room take their width from inside the label: give it back so no
            // text is clipped.
            const int grow = 2 * (label->frameWidth() + label->margin());
            label->resize(label->width() + grow, label->height() + grow);
            label->setAutoFillBackground(!plain);
            QPalette pal = label->palette();
            pal.setColor(QPalette::Window, back);
            label->setPalette(pal);
        }
        const int def = App.DialogDefaultButton;
        if (def >= 1 && def <= 4) {
            Command1[def - 1]->setFocus();
            Command1[def - 1]->setDefault(true);
            if (strategy::Auto.TutorialActive || prefs::Prefs.AutoDialog)
                PointAtDefaultButton();
        }
        GoDoEvents();
        // Answered in that pass, the box is gone already: what follows would leave spoken words
        // going to it, the pointer set for a box nobody sees, and its words for the next box.
        if (unloaded_) {
            App.DialogSpeechText.clear();
            App.DialogSpeechLine.clear();
            return;
        }
        // The box shows the normal pointer and puts back the one it found when it closes.
        App.BoxPointerCode = App.CurrentPointerCode;
        App.MousePointerRefresh = -1;
        SetMousePointer(96);
        App.MousePointerRefresh = 0;
        update();
        if (App.DialogSpeechText != "Are You Sure?")
            audio::SpeakOut(App.DialogSpeechVoice, App.DialogSpeechText);
        else
            audio::SpeakOut(App.DialogSpeechVoice, audio::GetRandomText(App.ConfirmRemarkOffset + 11));
        if (!App.DialogSpeechLine.isEmpty()) {
            if (App.DialogSpeechLine == "Are You Sure?")
                audio::SpeakOut(0, audio::GetRandomText(App.ConfirmRemarkOffset + 11));
            else
                audio::SpeakOut(0, App.DialogSpeechLine);
            App.DialogSpeechLine.clear();
        }
        App.DialogSpeechText.clear();

        // The box's buttons answer to their spoken captions; a dialog under it gets its own back.
        auto& v = audio::Audio.Voice;
        if (v.VoiceDialogOpen) {
            for (int i = 0; i < 4; ++i)
                App.SavedVoiceButtons[i] = v.VoiceDialogButtons[i];
            App.SavedVoiceTaken = -1;
            v.VoiceDialogOpen = 0;
        } else {
            App.SavedVoiceTaken = 0;
        }
        voiceTaken_ = true;
        audio::ResetSpeechActions();
        for (int i = 0; i < 4; ++i)
            v.VoiceDialogButtons[i] = Command1[i]->isEnabled() && Command1[i]->isVisible() ? Command1[i]->text() : QString();
        v.SpeechDialogOpen = -1;

        if (caption_ == kMusicStatusCaption)
            StartMusicStatusRefresh();
    });
}

void Dialog::StartMusicStatusRefresh()
{
    const QString text = Label1[0]->text();
    const qsizetype file = text.indexOf("File:     ");
    if (file < 0)
        return;
    const qsizetype mode = text.indexOf("Mode: ");
    musicMode_ = mode >= 0 && mode < file ? text.mid(mode, file - mode) : QString();
    // A timer rather than a waiting loop: the box's own modal loop keeps the events coming, and
    // the refresh ends with the box.
    musicRefresh_ = new QTimer(this);
    musicRefresh_->setInterval(kMusicStatusRefreshMs);
    connect(musicRefresh_, &QTimer::timeout, this, [this] { MusicStatusRefresh(); });
    musicRefresh_->start();
}

void Dialog::MusicStatusRefresh()
{
    bool done = false;
    Trap("Dialog:Form_Activate", [this, &done] {
        const QString playing = audio::Audio.Music.MusicNowPlaying;
        const bool finished = playing.isEmpty();
        if (!finished)
            musicLastFile_ = playing;
        const QString state = audio::MusicIsPaused() ? "Paused: " : "Playing: ";
        QString progress;
        if (finished) {
            progress = state + " Finished";
            Command1[1]->setEnabled(false);
        } else {
            const qint32 length = audio::Audio.Music.MusicLength;
            // A file whose length is not known yet shows 0 % rather than a division by zero.
            const qint64 share = length > 0 ? qint64(audio::MusicPlayed()) * 100 / length : 0;
            const qint32 minutes = length / 60000;
            const qint32 seconds = length / 1000 - minutes * 60;
            progress = state + QString::number(share) + "% of " + QString::number(minutes) + " min "
                       + QString::number(seconds) + " sec";
            // Skip or Select started a file after one had finished: Pause works again.
            Command1[1]->setEnabled(true);
        }
        const QString lb = "\n";
        Label1[0]->setText("Folder: " + FilePath(musicLastFile_) + lb + lb + musicMode_ + "File:      "
                           + PathFile(musicLastFile_) + lb + lb + progress);
        done = true;
    });
    // A fault stops the refresh; the box stays usable.
    if (!done && musicRefresh_)
        musicRefresh_->stop();
}

void Dialog::SetButtonCaption(int index, const QString& caption)
{
    Command1[index]->setText(caption);
    App.DialogButtonCaptions[index] = caption;
}

void Dialog::MusicButton(int index)
{
    if (index == 0) {
        audio::SwitchMusic(prefs::Prefs.MusicPlayMethod > 2 ? 3 : 2);
        SetButtonCaption(1, "Pause");
    } else if (index == 1) {
        if (Command1[1]->text() == "Pause") {
            audio::PauseMusic();
            SetButtonCaption(1, "Resume");
        } else {
            audio::ResumeMusic();
            SetButtonCaption(1, "Pause");
        }
    } else {
        Knock(Neighbours.GetFileSpec, QString("Music"), QString(kMusicFilePattern), audio::Audio.Music.MusicNowPlaying);
        // Whatever plays after the selector closed becomes the player's music. When nothing
        // plays (the selector was cancelled, or music cannot play here) the player keeps the
        // music chosen before rather than lose it to an empty name.
        auto& p = prefs::Prefs;
        const QString playing = audio::Audio.Music.MusicNowPlaying;
        if (playing.isEmpty()) {
            SetButtonCaption(1, "Pause");
            return;
        }
        if (p.HoldWindowSize != -1 && p.AutoSave)
            prefs::IniWriteString(p.PlayerName, "Music", playing, p.Music);
        p.Music = playing;
        SetButtonCaption(1, "Pause");
    }
}

bool Dialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        for (QPushButton* b : Command1)
            if (watched == b)
                Command1_MouseDown(static_cast<QMouseEvent*>(e)->modifiers());
    }
    return QDialog::eventFilter(watched, e);
}

void Dialog::Command1_MouseDown(Qt::KeyboardModifiers modifiers)
{
    // The tutorial's "Next >>" reads whether Shift alone was held.
    App.TutorialShiftDown = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier
                                ? -1
                                : 0;
}

void Dialog::PointAtDefaultButton()
{
    const int def = App.DialogDefaultButton;
    if (def >= 1 && def <= 4)
        QCursor::setPos(Command1[def - 1]->mapToGlobal(Command1[def - 1]->rect().center()));
}

// The score window opens over the box; the box stays open for its question.
void Dialog::ShowScores(const QString& button)
{
    game::Deal.MustWait = -1;
    scores::Board.ScoreDisplayRequest = button == "Results" && game::Deal.GameNumber > 1 ? 1 : 2;
    SetMousePointer(97);
    App.NestedWindowOpen = -1;
    Knock(Neighbours.ShowScoreboard);
    App.NestedWindowOpen = 0;
    Knock(Neighbours.ClearMustWait);
    if (prefs::Prefs.AutoDialog)
        PointAtDefaultButton();
}

void Dialog::Command1_Click(int index)
{
    Trap("Dialog:Command1_Click", [this, index] {
        const QString button = Command1[index]->text();
        if (caption_.contains("Agreement") && index == 1 && button == "Adjust") {
            // The box closes with its answer first; ShowMessage returns it once the agreement
            // window, opened here, has closed.
            App.DialogResult = 2;
            if (!Form_Unload())
                return;
            done(2);
            Knock(Neighbours.ShowPrefNeg);
            return;
        }
        if (button == "Results" || button == "Scores") {
            ShowScores(button);
            return;
        }
        if (caption_ == kMusicStatusCaption && index <= 2) {
            MusicButton(index);
            return;
        }
        if (caption_ == kTutorialCaption && button == "Help") {
            ShowHelp(kTutorialBoxHelpTopic);
            return;
        }
        if (button == "Help" && caption_.contains("Install Files")) {
            ShowHelp(kInstallFilesHelpTopic);
            return;
        }
        // Shift with "Next >>" skips the tutorial ahead.
        if (caption_ == kTutorialCaption && index == 2 && App.TutorialShiftDown)
            strategy::Auto.TutorialSkipAhead = -1;
        App.DialogResult = qint16(index + 1);
        if (!Form_Unload())
            return;
        done(index + 1);
        PumpEventsUnmarked();
        SetMousePointer(App.BoxPointerCode);
        if (!App.NestedWindowOpen)
            Knock(Neighbours.CheckMousePosition);
    }, index);
}

bool Dialog::Form_Unload()
{
    // The program's end holds every window open until it closes them itself.
    if (App.ProgramEnding)
        return false;
    if (caption_ == kTutorialCaption)
        App.TutorialShiftDown = 0;
    if (musicRefresh_)
        musicRefresh_->stop();
    try {
        // Only what this box took is given back: one answered while it opened took nothing, and
        // the spoken words (another dialog's, or none) stay as they are, whatever an earlier box
        // kept.
        auto& v = audio::Audio.Voice;
        if (voiceTaken_ && App.SavedVoiceTaken) {
            v.VoiceDialogOpen = -1;
            for (int i = 0; i < 4; ++i)
                v.VoiceDialogButtons[i] = App.SavedVoiceButtons[i];
            v.SpeechDialogOpen = -1;
        } else if (voiceTaken_) {
            v.VoiceDialogOpen = 0;
            v.SpeechDialogOpen = 0;
        }
        voiceTaken_ = false;
    } catch (...) {
    }
    try {
        if (prefs::Prefs.SpeechInterrupt)
            audio::ShutSpeechUp();
    } catch (...) {
    }
    try {
        Knock(Neighbours.SetEventCatcher, false);
    } catch (...) {
    }
    unloaded_ = true;
    return true;
}

void Dialog::closeEvent(QCloseEvent* e)
{
    if (!Form_Unload()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Dialog::reject()
{
    if (EscapeButton >= 1 && EscapeButton <= 4) {
        QPushButton* b = Command1[EscapeButton - 1];
        if (b && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    }
    if (Form_Unload())
        QDialog::reject();
}

void CloseMessageBox()
{
    Trap("Message:CloseMessageBox", [] {
        if (!g_openBox)
            return;
        App.DialogResult = App.DialogDefaultButton;
        g_openBox->done(0);
    });
}

bool MessageBoxVisible()
{
    return g_openBox && g_openBox->isVisible();
}

void Dialog::CloseWithAnswer(int button)
{
    App.DialogResult = qint16(button);
    if (Form_Unload())
        done(button);
}

void AnswerMessageBox(int button)
{
    Trap("Message:AnswerMessageBox", [button] {
        if (g_openBox)
            g_openBox->CloseWithAnswer(button);
    }, button);
}

int CaptionFitWidth(const QString& caption)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarRoom;
}

void FitToCaption(QWidget& window)
{
    UnfitCaption(window);
    const int gained = CaptionFitWidth(window.windowTitle()) - window.width();
    if (gained <= 0)
        return;
    const int shift = gained / 2;
    window.setProperty(kCaptionShift, shift);
    window.setProperty(kDesignWidth, window.width());
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->x() + shift, child->y());
    SetWidth(window, window.width() + gained);
}

void UnfitCaption(QWidget& window)
{
    const int shift = window.property(kCaptionShift).toInt();
    const int width = window.property(kDesignWidth).toInt();
    if (width <= 0)
        return;
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->x() - shift, child->y());
    SetWidth(window, width);
    window.setProperty(kCaptionShift, QVariant());
    window.setProperty(kDesignWidth, QVariant());
}

qint16 ShowMessage(const QString& text, int icon, const QString& button1, const QString& button2,
                   const QString& button3, const QString& button4, int defaultButton,
                   const QString& caption, int escapeButton)
{
    qint16 result = 0;
    bool opened = false;
    Trap("Message:ShowMessage", [&] {
        if (table::MainWindowState() == 1)
            Knock(Neighbours.RaiseMain);
        if (strategy::Auto.TutorialActive && caption != kTutorialCaption) {
            result = qint16(defaultButton);
            return;
        }
        if (App.SplashShowing) {
            Knock(Neighbours.CloseSplash);
            App.SplashShowing = 0;
        }
        QString first, second;
        SplitMessageText(text, first, second);
        if (App.MessageBoxUp == -1)
            return;
        App.MessageBoxUp = -1;
        opened = true;
        const QString buttons[4] = {button1, button2, button3, button4};
        for (int i = 0; i < 4; ++i)
            App.DialogButtonCaptions[i] = buttons[i];
        App.DialogDefaultButton = qint16(defaultButton);
        App.DialogResult = -998;
        if (text.startsWith("Are You Sure?")) {
            App.DialogSpeechVoice = 0;
            App.DialogSpeechText = "Are You Sure?";
        }
        App.DialogCaption = caption;
        if (strategy::Auto.TutorialUnderbarMode == 0) {
            Dialog dlg(first, second, icon, caption);
            dlg.EscapeButton = escapeButton;
            g_openBox = &dlg;
            platform::RunModal(dlg);
        }
        App.DialogCaption.clear();
        result = App.DialogResult == -998 ? qint16(defaultButton) : App.DialogResult;
        App.MessageBoxUp = 0;
    }, text, icon, button1, button2, button3, button4, defaultButton, caption);
    // A fault must not leave every later box refused.
    if (opened)
        App.MessageBoxUp = 0;
    return result;
}

} // namespace shell
