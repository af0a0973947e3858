#pragma once
// The connection and chat window: direct connection (mode 1), partner finder (mode 2) and chat
// (mode 3); and the Online menu commands that open it.
#include <QDialog>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace online {

// The chat lines' box: draws the history as plain text, never as markup.
class ChatBox : public QWidget {
public:
    using QWidget::QWidget;
    QStringList ListLines; // the partner finder's list, when it shows one

protected:
    void paintEvent(QPaintEvent* e) override;
};

class CommForm : public QDialog {
    Q_OBJECT
public:
    CommForm();
    QGroupBox* ChatStream = nullptr;
    ChatBox* ConverseHist = nullptr;
    QPushButton* BeHost = nullptr;
    QPushButton* ButtButton = nullptr;
    QLineEdit* ConverseOut = nullptr;
    QLabel* conlab2 = nullptr;
    QLabel* hostlab = nullptr;
    QLineEdit* HostingIP = nullptr;
    QLabel* hostlab2 = nullptr;
    QLineEdit* HostingPort = nullptr;
    QPushButton* Request = nullptr;
    QPushButton* StopDiscon = nullptr;

    void BeHost_Click();
    void ButtButton_Click();
    void Request_Click();
    void StopDiscon_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Activate();
    bool Form_QueryUnload();
    qint16 savedMustWait_ = 0;
};

// The window, loaded on first use; LoadedCommForm is null when it is not loaded.
CommForm* CommFormWindow();
CommForm* LoadedCommForm();
void UnloadCommForm();
void CommFormSetup(int mode);
void CommFormCenter();
void ChatShow();

void ClickOnlineDirectGuest();
void ClickOnlineFind();
// The chat window itself (the Chat Window command's last step).
void ShowChatWindow();
void ClickOnlinePrefs();

// Fills online play's door and routes the socket's events; start-up calls it once.
void FillOnlineNeighbours();

} // namespace online
