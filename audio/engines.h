#pragma once
// Which speech engines can speak here, opening and closing the word library, and the voice
// lists of the speech panel.
namespace audio {

void CheckEngines();
// The engine search does not wait for the speech service's trial line when it was started
// ahead and is still under way: the service counts as absent until its answer is in, and the
// search is completed then. These complete it at once, waiting for the answer if need be.
void AwaitEngineCheck();
// Whether the player's stored engine choice could be read differently once the service has
// answered, so that reading it must wait for the answer.
bool EngineChoiceAwaitsService(int storedEngine);
// Whether the speech service's absence is still no answer: its trial line has not ended yet, or
// ran out of time.
bool VoiceControlUndecided();
bool CheckWSInstalled();
bool CheckMS4Installed();
bool CheckMS5Installed();
void CheckWSEngineOpen();
void CheckWSEngineClosed(); // closes the word library when it is open
void LoadWSConfig();
void LoadMS4Config();
void LoadMS5Config();

} // namespace audio
