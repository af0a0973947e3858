#pragma once
// The connection and chat window: direct connection (mode 1), partner finder (mode 2) and chat
// (mode 3); and the Online menu commands that open it.
#include <QColor>
#include <QDialog>
#include <functional>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace online {

// One printed line of the partner finder's box.
struct BoxLine {
    QString Text;
    QColor Color = Qt::black;
    bool Bold = false;
    bool Bar = false;   // the selection's green bar behind the line
    int Indent = 2;     // pixels from the box's left edge
    bool Wrap = true;   // a printed line runs on below; a host's line stays one row, its click row
};

// The chat lines' box: draws the history as plain text, never as markup. In the partner
// finder it shows the printed lines and the host list.
class ChatBox : public QWidget {
public:
    using QWidget::QWidget;
    QList<BoxLine> ListLines;
    int LineHeight() const; // the height of the text "H"
    // The rows the partner finder's lines take in the box: a printed line wider than the box
    // goes on in further rows, broken between words, so nothing is cut at the box's edge.
    QList<BoxLine> Rows() const;
    std::function<void(int y)> MouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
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
    // The chat window gives back the busy flag and the pointer in force when it was activated.
    void PutBackChatState();
    qint16 savedMustWait_ = 0;
    qint16 savedPointer_ = 96;
    // How many of the window's own handlers run at this moment, one inside another, and whether
    // the window was unloaded meanwhile: it is deleted once the outermost one has returned.
    int handlersRunning_ = 0;
    bool unloaded_ = false;
    friend class HandlerScope;
    friend void UnloadCommForm();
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
void HostListDisplay();
// A click in the box at that height, in the box's pixels.
void HostListSelect(int y);

// Fills online play's door and routes the socket's events; start-up calls it once.
void FillOnlineNeighbours();

} // namespace online
