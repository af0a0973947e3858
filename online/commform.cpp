#include "online/commform.h"

#include "audio/speech.h"
#include "commands/menus.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/finder.h"
#include "online/link.h"
#include "online/prefneg.h"
#include "online/neighbours.h"
#include "online/options.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/modal.h"
#include "platform/sockets.h"
#include "platform/pointer.h"
#include "prefs/store.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/icons.h"
#include "window/mainform.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QCursor>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace online {

namespace {

constexpr int kTwips = 15; // twips per pixel on this screen
constexpr char kProduct[] = "Corvane Duel";
constexpr int kOnlinePrefPage = 15;
// The frame keeps its designed size in every mode: the chat window's "Hide" sits just below it.
// Pixels above the partner finder's first row: its text keeps clear of the box's top edge.
constexpr int kFinderRowsTop = 2;
constexpr int kFrameWidth = 417;
constexpr int kFrameHeight = 233;
QPointer<CommForm> g_form;

int Px(int twips) { return twips / kTwips; }

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, width, height);
}

// The pointer goes onto a button of the window when the person asked for that.
void PointAt(QWidget* button)
{
    if (prefs::Prefs.AutoDialog)
        platform::MovePointer(button, button->rect().center());
}

// Without an online name the person is told so and taken to the Online page of the preferences.
bool OnlineNameMissing()
{
    if (!Link.Options.OnlineName.isEmpty())
        return false;
    shell::ShowMessage("Your online name is not defined.", 2, "OK", "", "", "", 1, "Online Configuration Error");
    commands::OpenPrefPage(kOnlinePrefPage);
    return true;
}

// The online button and the panels after a host stopped waiting.
void RedrawOnlineButton()
{
    table::SetButtonPositions();
    table::RedrawStatusBar(true);
}

QFont BoldSans()
{
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

// A host that no longer waits takes no guest: the game port stops listening, and the watchdog
// that would listen again stops with it. A guest the person is deciding on, or a session under
// way, is no waiting host's to cut: only the session's end closes it, and gives the offline game
// back.
void StopListeningAsHost()
{
    shell::Knock(Neighbours.SetHostWaitingTimer, false);
    Link.GameLink.HostWaitingTimerOn = 0;
    if (Link.OnlineConnected || Link.GameLink.GuestDeciding)
        return;
    IPClose();
}

} // namespace

// The passes of events inside one of the window's handlers may unload the window (a guest's
// hello does): it is deleted only once the outermost of its handlers has returned.
class HandlerScope {
public:
    explicit HandlerScope(CommForm* form) : form_(form) { ++form_->handlersRunning_; }
    ~HandlerScope()
    {
        if (--form_->handlersRunning_ == 0 && form_->unloaded_)
            form_->deleteLater();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    CommForm* form_;
};

void ChatBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int column = fm.horizontalAdvance("Guest: ");
    int y = fm.ascent() + 2;
    if (Link.Comm.CommFormMode == 2) {
        const int h = LineHeight();
        int top = kFinderRowsTop;
        for (const BoxLine& line : Rows()) {
            if (line.Bar)
                p.fillRect(0, top, width(), h, QColor(0, 255, 0));
            QFont lf = font();
            lf.setBold(line.Bold);
            p.setFont(lf);
            p.setPen(line.Color);
            p.drawText(line.Indent, top + QFontMetrics(lf).ascent(), line.Text);
            top += h;
        }
        return;
    }
    const auto& c = Link.Comm;
    for (int i = 1; i <= c.ChatHistoryCount; ++i) {
        const bool received = c.ChatHistoryWho[i] == 2;
        p.setPen(received ? QColor(128, 0, 128) : QColor(0, 0, 255));
        const QString prefix = received ? (Link.GameLink.OnlineRole == 2 ? "Host: " : "Guest: ") : "Sent: ";
        p.drawText(2, y, prefix);
        // drawText with a plain string: a partner's "<b>" is shown as typed.
        p.drawText(2 + column, y, "\"" + c.ChatHistoryText[i].left(kMaxShownText) + "\"");
        y += fm.height();
    }
}

int ChatBox::LineHeight() const
{
    return QFontMetrics(font()).boundingRect("H").height();
}

QList<BoxLine> ChatBox::Rows() const
{
    QList<BoxLine> rows;
    for (const BoxLine& line : ListLines) {
        QFont f = font();
        f.setBold(line.Bold);
        const QFontMetrics fm(f);
        const int room = width() - line.Indent;
        if (!line.Wrap || fm.horizontalAdvance(line.Text) <= room) {
            rows.append(line);
            continue;
        }
        BoxLine row = line;
        row.Text.clear();
        auto flush = [&] {
            rows.append(row);
            row.Text.clear();
            row.Bar = false; // the selection bar marks the line's first row only
        };
        for (const QString& word : line.Text.split(' ')) {
            const QString joined = row.Text.isEmpty() ? word : row.Text + ' ' + word;
            if (fm.horizontalAdvance(joined) <= room) {
                row.Text = joined;
                continue;
            }
            if (!row.Text.isEmpty())
                flush();
            // A word wider than the box is broken where the edge falls.
            QString rest = word;
            while (fm.horizontalAdvance(rest) > room && rest.size() > 1) {
                qsizetype fit = 1;
                while (fit < rest.size() && fm.horizontalAdvance(rest.left(fit + 1)) <= room)
                    ++fit;
                row.Text = rest.left(fit);
                flush();
                rest = rest.mid(fit);
            }
            row.Text = rest;
        }
        if (!row.Text.isEmpty())
            flush();
    }
    return rows;
}

void ChatBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (MouseUp)
        MouseUp(int(e->position().y()));
    QWidget::mouseReleaseEvent(e);
}

CommForm::CommForm()
{
    setObjectName("CommForm");
    setWindowTitle("Offline");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    ChatStream = new QGroupBox("Message Log", this);
    ChatStream->setObjectName("ChatStream");
    ChatStream->setFont(BoldSans());
    Place(ChatStream, 8, 8, kFrameWidth, kFrameHeight);
    ConverseHist = new ChatBox(ChatStream);
    ConverseHist->setObjectName("ConverseHist");
    ConverseHist->setAutoFillBackground(true);
    ConverseHist->MouseUp = [](int y) { HostListSelect(y); };
    Place(ConverseHist, Px(120), Px(240), Px(4815), Px(2535));
    BeHost = new QPushButton("Be A Host", ChatStream);
    BeHost->setObjectName("BeHost");
    Place(BeHost, Px(5040), Px(1080), Px(1095), Px(375));
    ButtButton = new QPushButton("Send", ChatStream);
    ButtButton->setObjectName("ButtButton");
    Place(ButtButton, Px(5040), Px(3000), Px(1095), Px(375));
    ConverseOut = new QLineEdit(ChatStream);
    ConverseOut->setObjectName("ConverseOut");
    ConverseOut->setMaxLength(kMaxShownText);
    Place(ConverseOut, Px(120), Px(3040), Px(4815), Px(285));
    ConverseOut->hide();
    conlab2 = new QLabel("Message to Send:", ChatStream);
    conlab2->setObjectName("conlab2");
    conlab2->setFont(BoldSans());
    Place(conlab2, Px(120), Px(2800), Px(1695), Px(255));
    conlab2->hide();
    hostlab = new QLabel("Host's IP Address:", this);
    hostlab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The captions end where designed, by their boxes; they reach further left, so that the whole
    // caption shows in a face wider than the design's.
    Place(hostlab, 2, 253, 111, 17);
    HostingIP = new QLineEdit("localhost", this);
    HostingIP->setObjectName("HostingIP");
    Place(HostingIP, 120, 251, 129, 19);
    hostlab2 = new QLabel(" Port:", this);
    hostlab2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(hostlab2, 2, 276, 111, 17);
    HostingPort = new QLineEdit(this);
    HostingPort->setObjectName("HostingPort");
    Place(HostingPort, 120, 274, 73, 19);
    Request = new QPushButton("Connect", this);
    Request->setObjectName("Request");
    Place(Request, 256, 248, 73, 25);
    StopDiscon = new QPushButton("Cancel", this);
    StopDiscon->setObjectName("StopDiscon");
    Place(StopDiscon, 344, 248, 73, 25);
    for (QPushButton* b : {BeHost, ButtButton, Request, StopDiscon})
        b->setAutoDefault(false);
    // Only the frame's caption and the chat line's label are bold; what sits in the frame keeps
    // the toolkit's font, as the window's own buttons do.
    for (QWidget* w : std::initializer_list<QWidget*>{ConverseHist, BeHost, ButtButton, ConverseOut}) {
        QFont plain = QApplication::font(w);
        plain.setResolveMask(QFont::AllPropertiesResolved); // not merged with the frame's bold
        w->setFont(plain);
    }
    setFixedSize(Px(6480), Px(4560));
    connect(BeHost, &QPushButton::clicked, this, [this] { BeHost_Click(); });
    connect(ButtButton, &QPushButton::clicked, this, [this] { ButtButton_Click(); });
    connect(Request, &QPushButton::clicked, this, [this] { Request_Click(); });
    connect(StopDiscon, &QPushButton::clicked, this, [this] { StopDiscon_Click(); });
    ConverseOut->installEventFilter(this);
    HostingIP->installEventFilter(this);
}

bool CommForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == ConverseOut && enter) {
            ButtButton_Click();
            return true;
        }
        if (watched == HostingIP && enter) {
            if (Request->isEnabled())
                Request_Click();
            return true;
        }
    } else if (e->type() == QEvent::KeyRelease && watched == HostingIP) {
        Request->setEnabled(true);
    }
    return QDialog::eventFilter(watched, e);
}

void CommForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void CommForm::Form_Activate()
{
    const HandlerScope scope(this);
    shell::Trap("CommForm:Form_Activate", [this] {
        auto& c = Link.Comm;
        // The online button that opened the window keeps no highlight under the window.
        const auto& t = table::Services;
        if (t.HiliteButton != 0 && t.HiliteButton == t.ButtonCount)
            table::ClearButtonHilite();
        c.CommFormClosed = 0;
        c.CommFormActive = -1;
        CommFormCenter();
        if (c.CommFormMode == 1) {
            audio::SpeakOut(0, "Direct connect to host");
            PointAt(Request);
        } else if (c.CommFormMode == 2) {
            if (!c.ForumScanDone) {
                audio::SpeakOut(0, "Connecting to online forum");
                Link.Finder.SelectedHost = 0;
                Link.GameLink.GuestMode = 0;
                BeHost->hide();
                ConverseHist->ListLines = {BoxLine{"Scanning Online Forum for waiting host partners:"}};
                ConverseHist->update();
                PointAt(ButtButton);
                shell::GoDoEvents();
                FTPGetHostList(true);
                BeHost->show();
            }
            c.ForumScanDone = -1;
        } else if (c.CommFormMode == 3) {
            audio::SpeakOut(0, "Chat window open");
            savedPointer_ = shell::App.CurrentPointerCode;
            savedMustWait_ = game::Deal.MustWait;
            game::Deal.MustWait = 0;
            shell::App.MousePointerRefresh = -1;
            shell::SetMousePointer(96);
            shell::App.MousePointerRefresh = -1;
            shell::GoDoEvents();
            ChatShow();
            PointAt(ButtButton);
            ConverseOut->setFocus();
        }
    });
}

bool CommForm::Form_QueryUnload()
{
    bool allowed = true;
    shell::Trap("CommForm:Form_QueryUnload", [&] {
        auto& c = Link.Comm;
        if (shell::App.ProgramEnding) {
            allowed = false;
            return;
        }
        if (!c.CommFormActive)
            return;
        c.CommFormClosed = -1;
        // The chat window may have opened in the middle of a wait: the wait's pointer comes back.
        if (c.CommFormMode == 3)
            PutBackChatState();
        else
            shell::SetMousePointer(96);
        c.CommFormActive = 0;
    });
    return allowed;
}

void CommForm::PutBackChatState()
{
    game::Deal.MustWait = savedMustWait_;
    shell::App.MousePointerRefresh = -1;
    shell::SetMousePointer(savedPointer_);
    shell::App.MousePointerRefresh = -1;
}

void CommForm::closeEvent(QCloseEvent* e)
{
    // The close box runs the window's closing steps and nothing else; only Escape presses the
    // cancel button, whose caption may be "Withdraw".
    if (Form_QueryUnload())
        e->accept();
    else
        e->ignore();
}

void CommForm::reject()
{
    // Escape presses the cancel button.
    StopDiscon_Click();
}

void CommForm::BeHost_Click()
{
    const HandlerScope scope(this);
    shell::Trap("CommForm:BeHost_Click", [this] {
        auto& g = Link.GameLink;
        if (BeHost->text() == "Hide") {
            audio::SpeakOut(1, "You are waiting online.");
            close();
            return;
        }
        g.HostPending = -1;
        g.HostMode = 2;
        BeHost->hide();
        ButtButton->hide();
        ConnectAsHost();
        // The listing greyed the button; a waiting host needs it as "Hide".
        BeHost->setEnabled(true);
        if (g.HostPending != -1) {
            // Cancelled while the entry was being published; Cancel stopped the listening.
            g.HostWaiting = 0;
            shell::Knock(Neighbours.CheckOnlineButtons);
            RedrawOnlineButton();
            shell::SetMousePointer(96);
        }
        g.HostPending = 0;
    });
}

void CommForm::ButtButton_Click()
{
    const HandlerScope scope(this);
    shell::Trap("CommForm:ButtButton_Click", [this] {
        if (Link.Comm.CommFormMode == 2) {
            FTPGetHostList(false);
            PointAt(Link.Finder.HostCount > 0 ? Request : BeHost);
            return;
        }
        const QString line = ConverseOut->text();
        if (line.isEmpty())
            return;
        IPSend("CV", line);
        ChatUpdate(1, line);
        ChatShow();
        ConverseOut->clear();
    });
}

void CommForm::Request_Click()
{
    const HandlerScope scope(this);
    shell::Trap("CommForm:Request_Click", [this] {
        auto& g = Link.GameLink;
        if (Link.Comm.CommFormMode == 2) {
            g.GuestMode = 2;
            Request->hide();
            ButtButton->hide();
            BeHost->hide();
            ConnectAsGuest(SelectedEntryName(), QString());
            return;
        }
        g.GuestMode = 1;
        shell::SetMousePointer(98);
        Request->hide();
        ConnectAsGuest(HostingIP->text(), HostingPort->text());
        Request->show();
    });
}

void CommForm::StopDiscon_Click()
{
    const HandlerScope scope(this);
    shell::Trap("CommForm:StopDiscon_Click", [this] {
        auto& c = Link.Comm;
        auto& g = Link.GameLink;
        const QString caption = StopDiscon->text();
        if (caption == "Cancel") {
            // A second press while the helper is being stopped must not start it all again.
            StopDiscon->setEnabled(false);
            if (g.GuestMode == 3) {
                g.GuestMode = 2;
                FTPGetHostList(true);
                return;
            }
            // A new host stops listening first, as Withdraw does: each talk with the helper below
            // passes events, and a guest taken in meanwhile would be cut off later. Closing the
            // port resets the link, so the cancel is marked after it.
            if (Link.HelperLinkOpen && g.HostPending)
                StopListeningAsHost();
            c.CommFormClosed = -1;
            ConverseHist->ListLines = {BoxLine{"Cancelling forum interaction.  This make take a brief moment.", QColor(0, 0, 255)}};
            ConverseHist->update();
            shell::SetMousePointer(96);
            if (Link.HelperLinkOpen && (!g.HostWaiting || g.HostPending)) {
                g.HostPending = 0;
                if (!Link.Options.OwnEntryName.isEmpty())
                    FTPRemoveHost(Link.Options.OwnEntryName);
                StopHelper();
            }
            close();
        } else if (caption == "Withdraw") {
            BeHost->hide();
            // Listening stops first: taking the entries away passes events with the helper, and
            // a guest taken in meanwhile would be cut off with the offline game still parked.
            StopListeningAsHost();
            FTPRemoveHostEntries(Link.Options.OwnEntryName);
            g.HostWaiting = 0;
            shell::Knock(Neighbours.CheckOnlineButtons);
            FTPGetHostList(false);
            RedrawOnlineButton();
            shell::SetMousePointer(96);
        } else {
            if (c.CommFormMode == 3)
                PutBackChatState();
            c.CommFormActive = 0;
            hide();
        }
    });
}

CommForm* CommFormWindow()
{
    if (!g_form)
        g_form = new CommForm;
    return g_form.data();
}

CommForm* LoadedCommForm()
{
    return g_form.data();
}

void UnloadCommForm()
{
    if (!g_form)
        return;
    CommForm* form = g_form.data();
    if (form->isVisible())
        form->close();
    Link.Comm.CommFormActive = 0;
    g_form = nullptr;
    form->unloaded_ = true;
    if (form->handlersRunning_ == 0)
        form->deleteLater();
}

void CommFormSetup(int mode)
{
    shell::Trap("CommForm:CommFormSetup", [=] {
        auto& c = Link.Comm;
        c.CommFormMode = qint16(mode);
        CommForm* f = CommFormWindow();
        // Each mode lays the window out anew from its own width and places.
        shell::UnfitCaption(*f);
        const QList<QWidget*> address = {f->HostingIP, f->HostingPort, f->hostlab, f->hostlab2};
        // A window that was only hidden comes back as a new one would: its cancel button works.
        f->StopDiscon->setEnabled(true);
        if (mode == 1) {
            f->setWindowTitle(QString("Connect To ") + kProduct + " Host (Direct)");
            f->setFixedSize(Px(5400), Px(1700));
            f->ChatStream->hide();
            for (QWidget* w : address)
                w->show();
            f->HostingIP->move(120, 21);
            f->HostingPort->move(120, 44);
            f->hostlab->move(2, 23);
            f->hostlab2->move(2, 46);
            f->Request->move(256, 18);
            f->Request->show();
            f->StopDiscon->move(256, 53);
            f->HostingIP->setText(Link.Options.OnlineDirectHost);
            f->HostingPort->setText(QString::number(Link.Options.OnlineIPPort));
            f->Request->setEnabled(!Link.Options.OnlineDirectHost.isEmpty());
        } else if (mode == 2) {
            f->setWindowTitle(QString(kProduct) + " Online Forum");
            f->setFixedSize(Px(6570), Px(4080));
            f->ChatStream->setTitle("Players Waiting Online As Hosts");
            f->ChatStream->resize(kFrameWidth, kFrameHeight);
            f->ChatStream->show();
            // Inside the frame, below its title (this style draws the frame's border lower than
            // designed), and clear of its foot.
            const QRect inside = f->ChatStream->contentsRect();
            const int top = std::max(Px(240), inside.top() + 2);
            f->ConverseHist->setGeometry(Px(120), top, Px(4815), std::min(Px(3135), inside.bottom() - 2 - top));
            f->BeHost->show();
            f->ButtButton->setText("Refresh");
            f->ButtButton->hide();
            f->ButtButton->move(f->ButtButton->x(), Px(360));
            f->ConverseOut->hide();
            f->conlab2->hide();
            for (QWidget* w : address)
                w->hide();
            f->Request->hide();
            f->Request->move(344, 128);
            f->StopDiscon->move(344, 205);
            f->StopDiscon->setText("Cancel");
        } else if (mode == 3) {
            f->setWindowTitle(QString(kProduct) + " - Online Conversation ");
            f->setFixedSize(Px(6570), Px(4665));
            f->ChatStream->setTitle("Message History");
            f->ChatStream->show();
            f->ChatStream->resize(kFrameWidth, kFrameHeight);
            f->ConverseHist->resize(Px(6015), Px(2430));
            f->BeHost->hide();
            f->ButtButton->setText("Send");
            f->ButtButton->show();
            f->ConverseOut->show();
            f->ConverseOut->setGeometry(Px(120), Px(3040), Px(6015) - Px(1095) - Px(120), Px(285));
            f->ButtButton->move(Px(120) + Px(6015) - Px(1095), Px(2960));
            f->conlab2->show();
            for (QWidget* w : address)
                w->hide();
            f->Request->hide();
            f->Request->move(256, f->Request->y());
            f->StopDiscon->move(344, 248);
            f->StopDiscon->setText("Hide");
        }
        shell::FitToCaption(*f);
    }, mode);
}

void CommFormCenter()
{
    shell::Trap("CommForm:CommFormCenter", [] {
        CommForm* f = LoadedCommForm();
        if (!f || !window::MainWindow())
            return;
        // Ten pixels below the main window's centre.
        table::PlaceOverMain(*f, 10);
    });
}

void ChatShow()
{
    shell::Trap("CommForm:ChatShow", [] {
        if (CommForm* f = LoadedCommForm()) {
            f->ConverseHist->update();
            shell::GoDoEvents();
        }
    });
}

void ClickOnlineDirectGuest()
{
    shell::Trap("OnlineCmd:ClickOnlineDirectGuest", [] {
        ReadOnlineOptions();
        Link.GameLink.GuestMode = 1;
        EnsureOnlineName();
        if (OnlineNameMissing())
            return;
        CommFormSetup(1);
        platform::RunModal(*CommFormWindow());
        if (Link.Comm.CommFormClosed || Link.Masks.GuestPrefsChoice == -1) {
            Link.Finder.SelectedHost = 0;
            shell::SetMousePointer(96);
        }
    });
}

void ClickOnlineFind()
{
    shell::Trap("OnlineCmd:ClickOnlineFind", [] {
        ReadOnlineOptions();
        EnsureOnlineName();
        if (OnlineNameMissing())
            return;
        Link.Comm.ForumScanDone = 0;
        for (HostEntry& e : Link.Finder.HostList)
            e.HostState = 0;
        CommFormSetup(2);
        platform::RunModal(*CommFormWindow());
        if (Link.Comm.CommFormClosed) {
            // A waiting host keeps its helper: its link carries the published entry.
            if (Link.HelperLinkOpen && !Link.GameLink.HostWaiting)
                StopHelper();
            Link.Finder.SelectedHost = 0;
            shell::SetMousePointer(96);
        }
    });
}

void ShowChatWindow()
{
    shell::Trap("OnlineCmd:ShowChatWindow", [] {
        window::RaiseMain();
        CommFormSetup(3);
        ChatShow();
        CommForm* f = CommFormWindow();
        if (!f->isVisible())
            platform::RunModal(*f);
    });
}

void ClickOnlinePrefs()
{
    shell::Trap("OnlineCmd:ClickOnlinePrefs", [] {
        ReadOnlineOptions();
        auto& m = Link.Masks;
        m.PrefNegMode = 2;
        m.OnlinePrefsWorking = Link.Options.OnlinePrefs;
        shell::Knock(shell::Neighbours.ShowPrefNeg);
        Link.Options.OnlinePrefs = m.OnlinePrefsWorking;
        prefs::IniWrite(prefs::Prefs.PlayerName, "OnlinePrefs", Link.Options.OnlinePrefs, -1);
    });
}

void FillOnlineNeighbours()
{
    auto& n = Neighbours;
    n.ShowChatWindow = [] { ShowChatWindow(); };
    n.ChatShow = [] { ChatShow(); };
    n.CommFormVisible = [] { return LoadedCommForm() && LoadedCommForm()->isVisible(); };
    n.HideCommForm = [] {
        if (CommForm* f = LoadedCommForm()) {
            Link.Comm.CommFormActive = 0;
            f->hide();
        }
    };
    n.UnloadCommForm = [] { UnloadCommForm(); };
    n.SetHostWaitingTimer = [](bool on) {
        if (window::Icons* icons = window::IconsWindow()) {
            // Wired once per window: a window made again needs its own connection.
            if (!icons->property("watchdogWired").toBool()) {
                icons->setProperty("watchdogWired", true);
                QObject::connect(&icons->HostWaitingTimer, &QTimer::timeout, icons, [] { HostWaitingTimer_Timer(); });
            }
            on ? icons->HostWaitingTimer.start() : icons->HostWaitingTimer.stop();
        }
    };
    n.ConverseClear = [] {
        if (CommForm* f = LoadedCommForm()) {
            f->ConverseHist->ListLines.clear();
            f->ConverseHist->update();
        }
    };
    n.ConversePrint = [](const QString& line) {
        if (CommForm* f = LoadedCommForm()) {
            f->ConverseHist->ListLines.append(BoxLine{line});
            f->ConverseHist->update();
        }
    };
    n.HostListDisplay = [] { HostListDisplay(); };
    n.FinderButtonsEnable = [](bool enabled) {
        if (CommForm* f = LoadedCommForm())
            for (QPushButton* b : {f->Request, f->ButtButton, f->BeHost})
                b->setEnabled(enabled);
    };
    n.PointAtButton = [](const QString& name) {
        if (CommForm* f = LoadedCommForm())
            if (auto* b = f->findChild<QPushButton*>(name))
                QCursor::setPos(b->mapToGlobal(b->rect().center()));
    };
    shell::Neighbours.ShowPrefNeg = [] { ShowPrefNeg(); };
    ConnectSocketEvents();
    auto& local = platform::LocalWinsock();
    local.ConnectionRequest = [] { LocalWinsock_ConnectionRequest(); };
    local.DataArrival = [](qint64 bytes) { LocalWinsock_DataArrival(bytes); };
    local.Error = [](int number) { LocalWinsock_Error(number); };
    // The helper closing its end is an error of the link like any other.
    local.Closed = [] { LocalWinsock_Error(0); };
}

void HostListDisplay()
{
    shell::Trap("FTP:HostListDisplay", [] {
        CommForm* f = LoadedCommForm();
        if (!f)
            return;
        const auto& fd = Link.Finder;
        auto& g = Link.GameLink;
        const bool hosting = g.HostWaiting != 0;
        QList<BoxLine> lines;
        if (fd.HostCount < 1) {
            lines.append(BoxLine{"There are no hosts waiting online."});
            f->Request->hide();
        } else {
            if (hosting) {
                lines.append(BoxLine{"Host status prepared."});
                lines.append(BoxLine{"Press \"Hide\" to continue playing offline while you wait for a guest."});
                audio::SpeakOut(1, "Please confirm.");
                f->StopDiscon->setText("Withdraw");
                f->StopDiscon->setEnabled(true);
                f->ButtButton->hide();
                f->Request->hide();
                f->BeHost->setText("Hide");
                f->BeHost->show();
                if (prefs::Prefs.AutoDialog)
                    QCursor::setPos(f->BeHost->mapToGlobal(f->BeHost->rect().center()));
            } else {
                f->StopDiscon->setText("Cancel");
                lines.append(BoxLine{"Select a partner and press \"Connect\"."});
            }
            for (int i = 1; i <= fd.HostCount; ++i) {
                const HostEntry& e = fd.HostList[i];
                BoxLine line;
                line.Bar = i == fd.SelectedHost;
                line.Indent = 10;
                line.Wrap = false;
                if (e.HostState == -2) {
                    line.Color = QColor(128, 128, 128);
                    line.Text = " (" + e.PartnerName + " - Self )";
                } else {
                    line.Bold = true;
                    line.Text = " " + e.PartnerName;
                }
                lines.append(line);
            }
            if (!hosting)
                f->Request->show();
        }
        f->ConverseHist->ListLines = lines;
        f->ConverseHist->update();
        if (!hosting) {
            f->BeHost->setText("Be A Host");
            f->BeHost->show();
            f->StopDiscon->setText("Cancel");
            f->ButtButton->show();
            f->ButtButton->setEnabled(true);
        }
        shell::SetMousePointer(96);
    });
}

void HostListSelect(int y)
{
    shell::Trap("FTP:HostListSelect", [=] {
        CommForm* f = LoadedCommForm();
        if (!f)
            return;
        int line = 0;
        if (Link.Comm.CommFormMode == 2 && !f->Request->isHidden() && f->Request->text() == "Connect")
            line = (y - kFinderRowsTop) / std::max(1, f->ConverseHist->LineHeight());
        if (line == 0)
            return;
        HostListSelectLine(line);
        f->Request->setEnabled(Link.Finder.SelectedHost != 0);
        HostListDisplay();
    }, y);
}

} // namespace online
