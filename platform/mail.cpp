/*
 * Hands one e-mail to xdg-email as a child process and turns the way that child ends into a
 * MailOutcome. The caller is held in a nested event loop until the child finishes or two minutes
 * pass, so other events of the program can run before SendMail returns.
 */
#include "platform/mail.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

MailOutcome SendMail(const QString& recipient, const QString& subject, const QString& body,
                     const QString& attachment)
{
    const QString program = QStandardPaths::findExecutable("xdg-email");
    if (program.isEmpty())
        return MailOutcome::NoMailProgram;
    QStringList args{"--utf8", "--subject", subject};
    if (!body.isEmpty())
        args << "--body" << body;
    if (!attachment.isEmpty())
        args << "--attach" << attachment;
    args << recipient;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return MailOutcome::NoMailProgram;
    // The hand-off may wait for the mail program; events go on meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // The child can end while waitForStarted runs, before finished is connected; entering the loop
    // then would sit out the full 120 seconds.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        // Still running here means the timer ended the loop, not the child.
        process.kill();
        process.waitForFinished(2000);
        return MailOutcome::Failed;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return MailOutcome::Failed;
    // 3: no mail program is set up for the hand-off to start.
    switch (process.exitCode()) {
    case 0:
        return MailOutcome::Created;
    case 3:
        return MailOutcome::NoMailProgram;
    default:
        return MailOutcome::Failed;
    }
}

} // namespace platform
