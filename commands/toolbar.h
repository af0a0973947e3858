#pragma once
// The toolbar: its buttons (the full bar or the short one), what a click on each does, where
// it stands, the person's own arrangement kept per player, and which buttons are enabled,
// shown and pressed.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QToolBar;

namespace commands {

inline constexpr int kToolbarThickness = 26; // pixels, docked at the top or at the left
inline constexpr int kToolbarPictures = 53;

// Button styles.
inline constexpr int kButtonDefault = 0;
inline constexpr int kButtonSeparator = 3;
inline constexpr int kButtonPlaceholder = 4;

struct ToolButton {
    QString Key;         // empty for separators and the placeholder
    QString Tooltip;
    int Picture = 0;     // 1 to 53, 0 none
    int Style = kButtonDefault;
    bool Visible = true;
    bool Enabled = true;
    bool Pressed = false;
    QString Description; // what the customize dialog lists
    int Built = 0;       // 1-based position in the bar as built; stable across arrangements
    bool OnBar = true;   // the person's arrangement keeps it on the bar
    int SwitchTarget = 0; // the sibling program of a switch button
};

// ---- Building and clicking.
void LoadToolBar();
void LoadToolbarButtons();
void ClickToolbar(const QString& key);

// ---- Place and look.
void ShowToolbar();
void HideToolbar();
bool ToolbarVisible();
void MoveToolBarPosition();
qint32 ToolBarTopOffset();
qint32 ToolBarLeftOffset();
void FlattenToolbar();
QToolBar* Toolbar();       // the bar's widget, null before LoadToolBar
void ForgetToolbar();      // the window that carried it is gone

// ---- The person's arrangement.
void CustomizeToolbar();
void SaveBar();
void RecoverBar();
void ToolBarRegCopy(const QString& fromName, const QString& fromKey, const QString& toName, const QString& toKey);
void CheckToolBarDisplay();
// The arrangement as stored: the built positions of the buttons on the bar, in bar order.
QString ArrangementRecord();
bool ApplyArrangement(const QString& record); // false for a record that is not one
// Forgets the record of the arrangement loaded on the bar (the player's "Current Toolbar"
// value); the saved arrangements of the full and the short bar stay, and the next restore lays
// the one of the bar then chosen afresh.
void ForgetLoadedBar();

// ---- Button state.
void CheckOnlineButtons();
void CheckStartToolButtons(bool enabled);
void CheckSoundButts();
void CheckMuteButtons();
void SetAllToolButtonsEnabled(bool enabled);
void OnlineToolButtons(bool enabled); // the online menus' part of the toolbar

// ---- What the bar holds now, in bar order (buttons taken off by the person left out).
const QList<ToolButton>& ToolButtons();
const ToolButton* FindButton(const QString& key);
QStringList ToolbarKeys();

} // namespace commands
