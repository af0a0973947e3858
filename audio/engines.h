#pragma once
// Which speech engines can speak here, opening and closing the word library, and the voice
// lists of the speech panel.
namespace audio {

void CheckEngines();
bool CheckWSInstalled();
bool CheckMS4Installed();
bool CheckMS5Installed();
void CheckWSEngineOpen();
void CheckWSEngineClosed(); // closes the word library when it is open
void LoadWSConfig();
void LoadMS4Config();
void LoadMS5Config();

} // namespace audio
