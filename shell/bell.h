#pragma once

namespace shell {

void SoundBell();          // the one warning sound
void SaveOrigVolume();
void RestoreOrigVolume();

} // namespace shell
