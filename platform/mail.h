#pragma once
// Handing an e-mail to the person's mail program, which shows it for them to check and send.
#include <QString>

namespace platform {

enum class MailOutcome {
    Created,       // the mail program took the e-mail
    NoMailProgram, // no mail hand-off could be started
    Failed,        // the mail program was started but did not take the e-mail
};

// Recipient, subject and body as given; an empty attachment means none. The hand-off program is
// "xdg-email", found on the search path and given its arguments as a list, never through a shell.
MailOutcome SendMail(const QString& recipient, const QString& subject, const QString& body,
                     const QString& attachment);

} // namespace platform
