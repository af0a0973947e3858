#pragma once
// The helper's one window: two choices, each of which does its work and ends the program.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace uninstall {

class Main : public QDialog {
    Q_OBJECT
public:
    explicit Main(QWidget* parent = nullptr);

    // Composes the texts, keeps the window above all others and shows it.
    void Form_Load();
    void SetUninstallTexts(const QString& productFirst, const QString& productOthers);

    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command2 = nullptr; // "De-Install"
    QGroupBox* Frame2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr; // "Full Removal"

protected:
    // The window has no close box and stays until one of its buttons is pressed: a close request
    // from the window manager or the Escape key is refused.
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Command1_Click();
    void Command2_Click();
    void EndProgram();
    bool ending_ = false;
};

} // namespace uninstall
