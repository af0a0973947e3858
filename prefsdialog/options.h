#pragma once
// Filling the Preferences window's controls from the preferences, applying them back, and the
// values held for the comparison after Apply and for Cancel.
#include <QVariant>
#include <QtGlobal>

namespace prefsdialog {

qint16 OnOff(const QVariant& value);
qint16 TrueFalse(int boxValue);

void SetConfigSelector();
void LoadConfigOptions();
void ApplyConfigOptions();
void ApplyConfigRefresh();
void Apply3DEffects();

void HoldOptions();
void HoldColors();
void HoldOthers();
void ApplyNewColors();
void RevertColors();
void ApplyMusicRefresh();
void RevertMusic();
void HaltMusic();
void ReviseMusicSettings();
void RevertOthers();

} // namespace prefsdialog
