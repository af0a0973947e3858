#pragma once
// The speech settings record: the player's stored values, the engines' limits and defaults,
// the default voices, and the copy held for the Preferences window's Cancel.
namespace audio {

void ReadSpeechRegistry();
void WriteSpeechRegistry();
void HoldSpeechData();
void RecoverSpeechConfig();
void SetSpchNameDefaults();
void SetSpchPSVDefaults();
void SetWSDefNames();
void SetMS4DefNames();
void SetMS5DefNames();
void SetWSDefPSV(int speaker);
void SetMS4DefPSV(int speaker);
void SetMS5DefPSV(int speaker);
void ResetPSV(int speaker);

} // namespace audio
