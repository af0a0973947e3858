#pragma once
// The splash window, which serves as the about box too. During the start-up it is shown without
// waiting and carries the start's progress in its status line; it closes when the program is
// ready, when a box or an error report opens, or when the person clicks it. The About command
// shows the same window modally, with an OK button and the maker's web link.
#include <QString>
#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

inline constexpr char kHomePage[] = "https://www.pellmoor-games.example/";
inline constexpr int kSplashWidthTwips = 5910;
inline constexpr int kSplashHeightTwips = 3930;
inline constexpr char kSplashNotice[] = "A card game for two hands.";

class Intro : public QDialog {
    Q_OBJECT
public:
    Intro();
    QLabel* Label1[4] = {};      // 1 the product, 3 its shadow, 0 the maker, 2 its shadow
    QLabel* weblab = nullptr;
    QLabel* lblLoading = nullptr;
    QLabel* Label3[2] = {};      // 0 the version, 1 the notice line
    QLabel* Label5 = nullptr;    // the build
    QPushButton* Command2 = nullptr;
    // The window's place in twips, as the load handler worked it out.
    int LeftTwips = 0;
    int TopTwips = 0;
    // Closed: it deletes itself at the next turn of the event loop and cannot be shown again.
    bool Closed = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Click();
    void Label1_Click(int index);
    void weblab_MouseMove();
    void Form_MouseMove();
    void weblab_Click();
    void Command2_Click();
    void PlaceInTwips(QWidget* w, int left, int top, int width, int height);
};

// The splash (or the about box) registers itself when it loads; null when it goes.
void RegisterSplash(QWidget* window);
// The window on screen, or null.
Intro* SplashWindow();
// Shows the splash without waiting; loads it first when needed.
void ShowSplash();
// Writes the start's progress into the splash's status line and repaints it at once.
void SetSplashStatus(const QString& text);
// Closes the splash when it is on screen and clears SplashShowing.
void CloseSplash();
// The about box: the same window, modal, with its OK button and web link.
void ShowAbout();

} // namespace shell
