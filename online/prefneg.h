#pragma once
// The online preference agreement window: the eight rule variations this side proposes, in the
// default-proposal mode or aligned against the host's mask.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace online {

class PrefNeg : public QDialog {
public:
    PrefNeg();
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* Check2[9] = {}; // 1 to 8
    QPushButton* Command1 = nullptr;
    QPushButton* ClrButt = nullptr;
    QPushButton* LocResButt = nullptr;
    QPushButton* OKButt = nullptr;

    void LoadGuestPrefs();
    void CheckPrefNeqButtons(int index);
    void EncodeNegPrefs();
    // Runs each time the window becomes the program's active window again.
    void Form_Activate();

protected:
    bool event(QEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void Check2_Click(int index);
    void ClrButt_Click();
    void LocResButt_Click();
    void Command1_Click();
    void OKButt_Click();
    bool activated_ = false;     // the first activation has run
    bool coveredByOwn_ = false;  // one of the program's own windows took the activation
};

// Bit index - 1 of the host's mask, as 1 or 0.
qint16 HostPref(int index);
// Shows the window modally (the door's entry).
void ShowPrefNeg();

} // namespace online
