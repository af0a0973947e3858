#pragma once
// Online play's door upward: the connection and chat window and the menus and toolbar live
// above the link. Start-up fills the entries; an empty entry is skipped, so the link runs the
// same with no window at all.
#include <QString>
#include <functional>

namespace online {

struct NeighbourCalls {
    std::function<void()> ShowChatWindow;                // the chat window, modal
    std::function<void()> ChatShow;                      // redraws the chat lines in the open window
    std::function<bool()> CommFormVisible;
    std::function<void()> HideCommForm;
    std::function<void()> UnloadCommForm;
    std::function<void(bool enabled)> OnlineMenusEnable; // the commands an online session forbids
    std::function<void()> CheckOnlineButtons;
    std::function<void(bool on)> SetHostWaitingTimer;    // the waiting host's one-second watchdog
    std::function<void(bool visible)> ShowAutopilotMenu; // the main window's "&AutoPilot" entry
    std::function<void(const QString& caption)> SetAutopilotCaption;
    // The connection window's box and buttons as the partner finder drives them.
    std::function<void()> ConverseClear;
    std::function<void(const QString& line)> ConversePrint;
    std::function<void()> HostListDisplay;
    std::function<void(bool enabled)> FinderButtonsEnable; // Connect, Refresh and Be A Host
    std::function<void(const QString& button)> PointAtButton; // the pointer onto a button's centre
};

extern NeighbourCalls Neighbours;

} // namespace online
