#pragma once
// The end-of-deal window: the deal's result and its four buttons. It decides nothing: each button
// runs its end-of-deal command (the same commands answer the spoken words), which leaves a request
// for the end of the deal to act on once the window has gone.
#include <QDialog>

class QLabel;
class QPushButton;

namespace scores {

class EndRnd : public QDialog {
    Q_OBJECT
public:
    EndRnd();
    ~EndRnd() override;
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Replay, or Disconnect online
    QPushButton* Command3 = nullptr; // Undo
    QPushButton* Command4 = nullptr; // Details
    // Closes the window on behalf of one of its commands.
    void CloseByCommand();
    // The pointer onto the middle of OK, when the person wants dialogs to point at their button.
    void PointAtOk();

protected:
    void reject() override;                // no cancel button: Escape does nothing
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    bool closing_ = false;
};

// Shows the window modally over the table and returns once a button has closed it.
void ShowEndRoundDialog();
// The window while it is open, else null.
EndRnd* OpenEndRnd();

} // namespace scores
