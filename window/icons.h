#pragma once
// The hidden services window: never shown, it carries the timers that online play and speech
// recognition share and the watch of the speaker mixer. The off-screen pictures that the drawing
// code copies from (the card sheet, the button pictures, the backgrounds, the moving card and the
// hand's gap) are kept by their users as pictures (cards::Sheet, table::Display), not as
// controls of this window.
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

namespace window {

inline constexpr int kHostWaitingMs = 1000;
inline constexpr int kTriggerMs = 1;
// The mixer's control-change notice.
inline constexpr int kMixerControlChange = 977;

class Icons : public QWidget {
    Q_OBJECT
public:
    Icons();
    QTimer HostWaitingTimer;
    QTimer DialogListenTrigger;
    QTimer DialogListen2Trigger;
    QTimer MainListenTrigger;
    QTimer EventCatcher;
    void EventCatcher_Timer();
    void MixerControlChanged(qint32 mixer, qint32 control);
    // The unload request; false when it was refused.
    bool Form_Unload();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
};

// Loads the window on first use; null when the program is ending and it may not load.
Icons* IconsWindow();
// The window when it is loaded, without loading it.
Icons* LoadedIcons();
// Unloads the window (the end of the program does this last).
void UnloadIcons();

} // namespace window
