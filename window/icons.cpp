#include "window/icons.h"

#include "audio/listen.h"
#include "audio/music.h"
#include "audio/state.h"
#include "game/state.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "platform/stdbox.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QCloseEvent>
#include <QPointer>

namespace window {

namespace {
QPointer<Icons> g_icons;
}

Icons::Icons()
{
    setObjectName("Icons");
    setWindowTitle("Form1");
    setAttribute(Qt::WA_DontShowOnScreen);
    HostWaitingTimer.setInterval(kHostWaitingMs);
    for (QTimer* t : {&DialogListenTrigger, &DialogListen2Trigger, &MainListenTrigger, &EventCatcher})
        t->setInterval(kTriggerMs);
    connect(&EventCatcher, &QTimer::timeout, this, [this] { EventCatcher_Timer(); });
    // Each trigger fires once per word heard.
    connect(&MainListenTrigger, &QTimer::timeout, this, [this] {
        MainListenTrigger.stop();
        audio::MainListenTrigger_Timer();
    });
    connect(&DialogListenTrigger, &QTimer::timeout, this, [this] {
        DialogListenTrigger.stop();
        audio::DialogListenTrigger_Timer();
    });
    connect(&DialogListen2Trigger, &QTimer::timeout, this, [this] {
        DialogListen2Trigger.stop();
        audio::DialogListenTrigger_Timer();
    });
    Form_Load();
}

void Icons::Form_Load()
{
    shell::Trap("Icons:Form_Load", [] {
        // A late use of a control during the ending must not bring the program back.
        const auto& a = shell::App;
        if (game::Deal.GameEndBoxShowing || a.ProgramEnding || a.EndingRequested)
            platform::EndProcessNow(0);
    });
}

bool Icons::Form_Unload()
{
    bool cancel = false;
    shell::Trap("Icons:Form_Unload", [&] {
        if (shell::App.ProgramEnding) {
            // The end of the program closes the mixer watch itself.
            cancel = true;
            return;
        }
        audio::CloseMuteCheck();
    }, cancel);
    return !cancel;
}

void Icons::closeEvent(QCloseEvent* e)
{
    if (Form_Unload())
        e->accept();
    else
        e->ignore();
}

void Icons::EventCatcher_Timer()
{
    shell::Trap("Icons:EventCatcher_Timer", [this] {
        // The drop itself is the session's end's to carry out; the catcher only stops looking.
        if (online::DoIPActionsAndDropPending())
            EventCatcher.stop();
    });
}

void Icons::MixerControlChanged(qint32 mixer, qint32 control)
{
    Q_UNUSED(mixer);
    try {
        const auto& m = audio::Audio.Mixer;
        if (control == m.MixerMuteControl)
            audio::SyncCheckboxMuteValue();
        else if (control == m.MixerVolumeControl)
            audio::SyncSliderVolumeValue();
    } catch (...) {
        // A notice that cannot be followed changes nothing.
    }
}

Icons* IconsWindow()
{
    if (!g_icons)
        g_icons = new Icons;
    return g_icons.data();
}

Icons* LoadedIcons()
{
    return g_icons.data();
}

void UnloadIcons()
{
    if (g_icons && g_icons->Form_Unload()) {
        delete g_icons.data();
    }
}

} // namespace window
