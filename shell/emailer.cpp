/*
 * Shows a two-sided window for writing to support: the left side has the mail program create the
 * message, the right side explains how to do it by hand. App.EmailerPurpose steers it throughout:
 * ShowEmailer sets it, Form_Activate picks the title and texts by it, and Command1_Click picks the
 * subject, body and attachment. SendErrorEmail makes the attempt, tells the person the outcome and
 * leaves a failure in App.EmailNotCreated, by which the click decides whether the window closes.
 */
#include "shell/emailer.h"

#include "platform/mail.h"
#include "platform/modal.h"
#include "platform/stdbox.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr char kCrLf[] = "\r\n";

// Works at a fixed 15 twips per pixel, whatever the display: 3735 twips become 249 pixels. The
// division drops any remainder.
int Px(int twips)
{
    return twips / kTwipsPerPixel;
}

QLabel* WrappingLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps Qt from guessing at markup, so a file path or an angle bracket in the text
    // shows as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QGroupBox* Frame(const QString& title, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setFixedSize(Px(3735), Px(4275));
    QFont bold = frame->font();
    bold.setFamily("MS Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    frame->setFont(bold);
    return frame;
}

// The frame's own contents keep the window's ordinary font.
// What stands in a frame keeps the window's plain font, not the frame's bold title font: a font
// that names none of its properties would take all of them from the frame.
void PlainFont(QWidget* w, QFont font)
{
    font.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(font);
}

} // namespace

Emailer::Emailer(const QString& reportText, const QString& attachment, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      report_(reportText),
      attachment_(attachment)
{
    setObjectName("Emailer");
    setModal(true);
    // The sizes depend on each other. The window is 526 by 297 pixels, each frame 249 by 285, and
    // the margins 8 at the sides and 6 above and below. That fills the height exactly and leaves
    // 12 pixels of width between the frames, so a change to one of these needs the others changed
    // too.
    setFixedSize(Px(7890), Px(4455));
    const QFont plain = font();

    QGroupBox* left = Frame("For MAPI Mail Programs", this);
    auto* leftLayout = new QVBoxLayout(left);
    QStringList programs{"Including::",
                         "Outlook Express (Microsoft)",
                         "Outlook (Microsoft)",
                         "Eudora (Qualcomm)",
                         "Communicator (Netscape)",
                         "Thunderbird (Mozilla)",
                         "AOL (Version 7.0 and later)"};
    auto* list = WrappingLabel(left);
    list->setText(programs.join("\n"));
    PlainFont(list, plain);
    leftLayout->addWidget(list);
    Label2 = WrappingLabel(left);
    Label2->setObjectName("Label2");
    PlainFont(Label2, plain);
    // The stretch of 1 gives this label all the spare height, which keeps the button at the foot
    // of the frame.
    leftLayout->addWidget(Label2, 1);
    Command1 = new QPushButton("Create eMail", left);
    PlainFont(Command1, plain);
    leftLayout->addWidget(Command1, 0, Qt::AlignHCenter);

    QGroupBox* right = Frame("For Other Email Methods", this);
    auto* rightLayout = new QVBoxLayout(right);
    Label3 = WrappingLabel(right);
    Label3->setObjectName("Label3");
    PlainFont(Label3, plain);
    rightLayout->addWidget(Label3, 1);
    Command2 = new QPushButton("OK / Cancel", right);
    PlainFont(Command2, plain);
    rightLayout->addWidget(Command2, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Px(120), Px(90), Px(120), Px(90));
    row->addWidget(left);
    row->addWidget(right);

    // This button does not close the window by itself: Command1_Click does so only when the e-mail
    // was created. The other button closes it at once through reject.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

// The texts are filled in at each showing, not in the constructor, so the purpose must be set in
// App before the window is shown.
void Emailer::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

// Each label starts with a part common to all purposes, and the switch adds the rest. Any purpose
// other than the first two keeps just the common part and gets the general title.
void Emailer::Form_Activate()
{
    QString label2 = QString("If your default email program is a MAPI-compliant client, such as those shown above, ")
                     + "you may click on the \"Create eMail\" button, below." + kCrLf + kCrLf;
    QString label3 = QString("If you do not normally send emails by using a MAPI-compliant email client program "
                             "(e.g., if you manage your emails online using your internet browser), you will need "
                             "to initiate your normal email method and create a new email to \"")
                     + kSupportAddress + "\".";
    const QString gap = QString(kCrLf) + kCrLf;
    switch (App.EmailerPurpose) {
    case kEmailErrorReport:
        setWindowTitle("Program Error Notification - Email Pellmoor Games");
        label2 += QString("The complete email (with attachment) ")
                  + "will then be created automatically for you, and placed in your email program's outbox.";
        // This tells the person that the report is already on the clipboard, so it has to be put
        // there before the window is shown.
        label3 += gap + "The information that you need to send has been placed on the clipboard for you to "
                        "paste (Ctrl-V) into the text."
                  + gap + "For your convenience, this information includes the name and location of the "
                          "diagnostic file which you are requested to attach to your email.";
        break;
    case kEmailDiagnosticFile:
        setWindowTitle("Email Diagnostic File To Pellmoor Games");
        label2 += QString("The email (with attachment) ") + "will then be prepared automatically for you to "
                                                             "complete and send.";
        label3 += gap + "Remember to attach the following file to your email:" + kCrLf + "\"" + App.DiagFilePath
                  + "\"";
        break;
    default:
        setWindowTitle("Create Email To Pellmoor Games");
        break;
    }
    Label2->setText(label2);
    Label3->setText(label3);
}

void Emailer::Command1_Click()
{
    // Cleared before the attempt because SendErrorEmail sets it only on failure; a -1 left from an
    // earlier try would keep the window open after a success.
    App.EmailNotCreated = 0;
    switch (App.EmailerPurpose) {
    case kEmailErrorReport:
        // Only an error report uses the text and attachment given to the constructor. The
        // diagnostic file's path is taken from App at the moment of the click.
        SendErrorEmail(kSupportAddress, QString(kProgramName) + ".exe - Runtime Error", report_, attachment_);
        break;
    case kEmailDiagnosticFile:
        SendErrorEmail(kSupportAddress, "Diagnostic File Attached", "<PLEASE ENTER PROBLEM DESCRIPTION HERE>",
                       App.DiagFilePath);
        break;
    default:
        SendErrorEmail(kSupportAddress, "<PLEASE ENTER A SUBJECT HERE>", "", "");
        break;
    }
    // After a failure the window stays open, so the person can still read the instructions for
    // other methods or try again.
    if (App.EmailNotCreated != -1)
        accept();
}

// Reports its result twice: as the return value, -1 or 0, and on failure also in
// App.EmailNotCreated, which a success leaves untouched. A caller that goes by the flag must clear
// it first.
qint16 SendErrorEmail(const QString& recipient, const QString& subject, const QString& text,
                      const QString& attachment)
{
    const bool errorReport = App.EmailerPurpose == kEmailErrorReport;
    const platform::MailOutcome outcome = platform::SendMail(recipient, subject, text, attachment);
    if (outcome == platform::MailOutcome::Created) {
        // The window goes before the note, which must not stand over it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Emailer*>(w) && w->isVisible())
                w->hide();
        // The hand-off only opens the person's mail program with the message: whether it is sent,
        // or even kept, is up to the person there.
        const QString handed = "Your message has been handed to your e-mail program.";
        // An error report is answered with the platform's plain box, other purposes with the
        // program's own ShowMessage.
        if (errorReport)
            platform::StandardPlainBox("Email Created", handed);
        else
            ShowMessage(handed, 2, "OK", "", "", "", 1, "Email Created");
        return -1;
    }
    if (outcome == platform::MailOutcome::NoMailProgram) {
        const QString first = "Attempt to create MAPI email automatically was not successful.";
        if (errorReport)
            platform::StandardErrorBox("Email Creation Failure",
                                       first + kCrLf + kCrLf + "Please create a new email by your normal method, and use"
                                           + kCrLf + "Edit/Paste to include the necessary text.");
        else
            ShowMessage(first + kCrLf + kCrLf + "Please create a new email by your normal method.", 2, "OK", "", "",
                        "", 1, "Email Creation Failure");
    } else {
        // The hand-off cannot tell a person's cancel from any other failure: both are told as
        // an e-mail abandoned.
        ShowMessage(QString("Creation of MAPI email was abandoned.") + kCrLf + kCrLf
                        + "Please create the email by your normal method.",
                    2, "OK", "", "", "", 1, "Email Abandoned");
    }
    // Command1_Click reads this flag, not the return value, to leave its window open.
    App.EmailNotCreated = -1;
    return 0;
}

void ShowEmailer(qint16 purpose, const QString& reportText, const QString& attachment)
{
    // Must come before the window runs, as its title, texts and button action are all chosen by
    // this value.
    App.EmailerPurpose = purpose;
    // The window lives on the stack and keeps its own copies of both strings. With no active
    // window it simply has no owner.
    Emailer window(reportText, attachment, QApplication::activeWindow());
    platform::RunModal(window);
}

// For openers that have already left the purpose, report text and attachment in App.
void ShowEmailer()
{
    ShowEmailer(App.EmailerPurpose, App.EmailReportText, App.EmailAttachment);
}

} // namespace shell
