#pragma once
// The support e-mail window: the mail program creates the e-mail to support, or the person
// follows the written instructions for any other way of sending mail.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace shell {

// What the window is opened for.
enum EmailerPurpose : qint16 {
    kEmailErrorReport = 1,
    kEmailDiagnosticFile = 2,
    kEmailToMaker = 3,
};

class Emailer : public QDialog {
    Q_OBJECT
public:
    // The report text and the attachment are the opener's: the error report and its file for
    // an error report, empty otherwise.
    Emailer(const QString& reportText, const QString& attachment, QWidget* owner = nullptr);
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr; // "Create eMail"
    QPushButton* Command2 = nullptr; // "OK / Cancel"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Activate();
    void Command1_Click();
    QString report_;
    QString attachment_;
};

// Shows the window modally for a purpose (EmailerPurpose).
void ShowEmailer(qint16 purpose, const QString& reportText, const QString& attachment);

// Has the mail program create the e-mail; -1 when it took it, 0 otherwise (and the person was
// told why).
qint16 SendErrorEmail(const QString& recipient, const QString& subject, const QString& text,
                      const QString& attachment);

} // namespace shell
