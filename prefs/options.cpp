/*
 * Loads the current player's preferences, brings window, cards, sound and online state into line
 * with them, and writes them back. ReadOptions works in two stages: a trapped one that reads the
 * catalogue step by step and applies sizes, then a list of follow-up steps whose faults stay
 * silent. Both stages share the global Prefs object, and the store section is chosen by
 * Prefs.PlayerName, so that name must be right at each read and write. Window size has to be
 * settled before card size, since the cards are fitted to the window's height.
 */
#include "prefs/options.h"

#include "audio/listen.h"
#include "audio/musicfile.h"
#include "audio/music.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "cards/services.h"
#include "cards/sheetload.h"
#include "commands/state.h"
#include "game/state.h"
#include "game/status.h"
#include "online/options.h"
#include "online/state.h"
#include "platform/registry.h"
#include "prefs/catalogue.h"
#include "prefs/mask.h"
#include "prefs/cardswitch.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefs/neighbours.h"
#include "shell/door.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "table/screen.h"
#include "table/windowsize.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/state.h"

#include <QDir>
#include <QScopeGuard>
#include <algorithm>

namespace prefs {
namespace {

// The smallest window the table is laid out for: the smallest preset size.
constexpr int kMinCustomWidth = 640;
constexpr int kMinCustomHeight = 480;

constexpr int kFrameWidthPx = 4;   // the window frame a maximised window loses on each side
// Each limit is compared with the window height after the toolbar and menu bar offsets have been
// added to it.
constexpr int kFitsRegular = 453;  // window heights at which 72, 90 and 112 pixel cards fit
constexpr int kFitsLarge = 555;
constexpr int kFitsHuge = 690;
constexpr char kMusicPatterns[] = "*.mid;*.mp3;*.wma";

// The start's progress line on the splash, while the splash is up.
void SplashStatus(const char* text)
{
    if (shell::App.SplashShowing)
        shell::Knock(Neighbours.SetSplashStatus, QString(text));
}

// Reads every catalogue entry of one step that has no step of its own to read it.
void ReadStep(int step)
{
    // Entries marked Special are passed over here because their values need checks or defaults
    // that depend on other state.
    for (const PrefEntry& e : Catalogue())
        if (e.ReadStep == step && e.Rule != PrefRule::Special)
            ReadPref(e, Prefs.PlayerName);
}

void ReadNamed(const char* name)
{
    // A name the catalogue does not know is skipped silently, and the preference keeps its present
    // value.
    if (const PrefEntry* e = FindPref(name))
        ReadPref(*e, Prefs.PlayerName);
}

// Switches the window to a size code; the maximised case is left to the end of the reading.
void SwitchToSizeCode(qint32 code, bool allowMaximised)
{
    // The positive codes are preset heights: 480 goes with width 640, 600 with 800, 768 with 1024
    // and 1024 with 1280. Code 0 is the custom size and -1 the maximised window.
    switch (code) {
    case -1:
        // Only the mark is set here. ReadOptions looks for it in its follow-up steps and calls
        // SwitchToResMax then.
        if (allowMaximised)
            table::Display.Sizes.WindowSizeHeight = -1;
        break;
    case 0: {
        // The flag is lowered just for this call and then put back, so a resize already under way
        // keeps its state.
        const qint16 kept = table::Display.Sizes.ResizeInProgress;
        table::Display.Sizes.ResizeInProgress = 0;
        table::SwitchToResCustom();
        table::Display.Sizes.ResizeInProgress = kept;
        break;
    }
    case 480: table::SwitchToRes640(); break;
    case 600: table::SwitchToRes800(); break;
    case 768: table::SwitchToRes1024(); break;
    case 1024: table::SwitchToRes1280(); break;
    default: break; // a size that fits no preset keeps the window as it is
    }
}

// A stored custom size the window cannot take is put right as it is read: none when a side is not
// positive, else within the smallest preset size the table is laid out for and the screen. Taken
// as stored, it opened the window a pixel wide and was saved so again at every close.
void FitCustomSize()
{
    if (Prefs.CustomWidth <= 0 || Prefs.CustomHeight <= 0) {
        Prefs.CustomWidth = Prefs.CustomHeight = 0;
        return;
    }
    // The screen's width may not have been measured yet, and the limits below depend on it.
    if (table::Display.Sizes.RealScreenWidthPx <= 0)
        table::SetScreenRes();
    // Raising the screen limits to at least the minimum keeps the bounds of std::clamp in order,
    // which it requires. On a 1280 by 1024 screen a stored 300 by 900 becomes 640 by 900.
    const int screenW = std::max<int>(table::Display.Sizes.RealScreenWidthPx, kMinCustomWidth);
    const int screenH = std::max<int>(int(table::RealScreenHeight() / table::TwipsPerPixelY()), kMinCustomHeight);
    Prefs.CustomWidth = qint16(std::clamp<int>(Prefs.CustomWidth, kMinCustomWidth, screenW));
    Prefs.CustomHeight = qint16(std::clamp<int>(Prefs.CustomHeight, kMinCustomHeight, screenH));
}

void ReadWindowSize()
{
    ReadNamed("CustomHeight");
    ReadNamed("CustomWidth");
    // Must come before the test for a custom size: an unusable pair has become 0 by 0 and then
    // counts as none.
    FitCustomSize();
    const bool custom = Prefs.CustomHeight > 0 && Prefs.CustomWidth > 0;
    if (custom) {
        table::SetmenuresCustomCaption();
    } else {
        table::Display.Sizes.WindowSizeCustom = 0;
        table::Display.Sizes.CustomSizeCaption = "Custom Size";
    }
    const qint32 def = DefaultResolution();
    qint32 code = IniReadInteger(Prefs.PlayerName, "Resolution", qint16(def));
    if (Prefs.SafeMode)
        code = def;
    // Stored values 1 and 2 are accepted as other spellings of 480 and 600.
    if (code == 1)
        code = 480;
    else if (code == 2)
        code = 600;
    // While this is -1, CheckAutoSaveConfig does not save, so half-read preferences cannot
    // overwrite the stored ones. ReadOptions lowers it once the card size is applied, or when the
    // reading breaks off.
    Prefs.HoldWindowSize = -1;
    if (table::Display.Sizes.RealScreenWidthPx <= 0)
        table::SetScreenRes();
    if (code > table::Display.Sizes.RealScreenWidthPx)
        code = table::Display.Sizes.RealScreenWidthPx;
    table::Display.Sizes.WindowSizeCustomActive = 0;
    SplashStatus("Establishing preferences...");
    const bool noCustom = Prefs.CustomHeight == 0 || Prefs.CustomWidth == 0;
    // Code 0 asks for the custom size, which cannot be used when no valid width and height were
    // read.
    if (Prefs.SafeMode || (code == 0 && noCustom))
        code = def;
    if (code == -1) {
        // Before maximising, the window takes its last ordinary size; -999 means that none is
        // stored. A stored 0 without a custom size falls back to the default.
        qint32 last = IniReadInteger(Prefs.PlayerName, "LastNonMaxRes", -999);
        if (last == 0 && noCustom)
            last = def;
        if (last != -999) {
            // Maximising is not allowed here, so a stored -1 changes nothing.
            SwitchToSizeCode(last, false);
            if (table::MainWidget() && window::Main.MainLoaded)
                table::Display.Sizes.MainWindowLeft = table::MainLeftTwips();
        }
    }
    SwitchToSizeCode(code, true);
}

// The code holds a size from 1 to 4, plus 10 when the size is kept per window or plus 20 when it
// is automatic. Safe mode keeps that addition but forces the regular size, so 24 gives 22 and 13
// gives 12. A design without all sizes gives a plain 2.
qint32 ReadCardSizeCode()
{
    qint32 code = IniReadInteger(Prefs.PlayerName, "CardSize", 2);
    if (!Prefs.DesignHasAllSizes)
        return 2;
    if (Prefs.SafeMode) {
        if (code > 20)
            return 22;
        if (code > 10)
            return 12;
        return 2;
    }
    return code;
}

void ApplyCardSize(qint32 code)
{
    Prefs.CardSizePerWindow = 0;
    Prefs.CardSizeAuto = 0;
    // The larger addition is tested first, since a code above 20 is also above 10. Code 23 sets
    // CardSizeAuto and leaves 3; code 14 sets CardSizePerWindow and leaves 4.
    if (code > 20) {
        Prefs.CardSizeAuto = -1;
        code -= 20;
    } else if (code > 10) {
        Prefs.CardSizePerWindow = -1;
        code -= 10;
    }
    // Cards must fit the window's height beside the toolbar and the menu bar.
    const double offsets = table::ToolBarTopOffset() + table::MenuBarOffset();
    double h = table::Display.Sizes.WindowSizeHeight;
    // A height of -1 marks the maximised window and is no real measure, so the screen height in
    // pixels plus both frame edges is used instead.
    if (h == -1)
        h = table::RealScreenHeight() / table::TwipsPerPixelY() + 2 * kFrameWidthPx;
    // The tests run from the smallest limit up, so the first that fails decides the largest size
    // that fits. With offsets of 40 and a height of 600, code 4 passes 493 and 595 but not 730 and
    // becomes 3; at a height of 480 it becomes 1.
    if (code >= 2 && code <= 4 && h < kFitsRegular + offsets)
        code = 1;
    else if ((code == 3 || code == 4) && h < kFitsLarge + offsets)
        code = 2;
    else if (code == 4 && h < kFitsHuge + offsets)
        code = 3;
    // Pictures from 7 up come from a custom file, which is loaded before the switch to a card
    // size.
    if (Prefs.CardPicture >= 7)
        table::LoadCustomCard();
    switch (code) {
    case 1: SwitchToSmallCards(true); break;
    case 2: SwitchToRegularCards(true); break;
    case 3: SwitchToLargeCards(true); break;
    case 4: SwitchToHugeCards(true); break;
    default: break;
    }
}

void ReadCardBack()
{
    ReadNamed("CardPicture");
    ReadNamed("CustomCardFile");
    const QString noBack = ProgramFile("CardBack/[none]");
    QString& file = Prefs.CustomCardFile;
    // Safe mode, or an unset file on a display of at most 256 colours, gets the card without a
    // back picture.
    if (Prefs.SafeMode || (file.isEmpty() && table::GetSysColors() <= 256)) {
        file = noBack;
        Prefs.CardPicture = 1;
    } else if (file.isEmpty()) {
        // Picture 7 belongs to varback1.wmf, picture 8 to varback2.wmf and so on, in the data
        // folder. Lower pictures, or a missing file, take the supplied Tavel back.
        if (Prefs.CardPicture >= 7)
            file = shell::App.DataFolder + "/varback" + QString::number(Prefs.CardPicture - 6) + ".wmf";
        if (Prefs.CardPicture <= 6 || !shell::FileExists(file))
            file = ProgramFile("CardBack/Tavel.wmf");
    }
    // This also catches a stored file name whose file has since gone. The picture number returns
    // to 1 so that ApplyCardSize does not try to load a custom card.
    if (Prefs.CardPicture >= 7 && !shell::FileExists(file)) {
        Prefs.CardPicture = 1;
        file = noBack;
    }
}

bool MusicFolderHasChoice()
{
    const QDir folder(shell::FilePath(Prefs.Music));
    const QStringList patterns = QString(kMusicPatterns).split(';');
    // One matching file is no choice; at least two are needed.
    return folder.entryList(patterns, QDir::Files).size() > 1;
}

// Music is on but its file has gone: music is switched off from the next reading on.
void MissingMusic(bool defaultFound, bool withBox)
{
    if (Prefs.MusicOn)
        shell::SoundBell();
    if (withBox && defaultFound)
        shell::ShowMessage("Can no longer find MIDI file: " + Prefs.Music + "\r\n\r\nMusic cannot be enabled.",
                           1, "OK", "", "", "", 1, "Missing Music File");
    shell::Knock(Neighbours.ShowSplash);
    shell::GoDoEvents();
    IniWrite(Prefs.PlayerName, "MusicEnabled", Prefs.MusicPlayMethod, 12);
}

} // namespace

// Everything up to the card size runs under one trap, and a fault there ends the whole reading.
// The follow-up steps run only after that part has completed, when the player's own name is back
// in place.
void ReadOptions()
{
    QString ownName;
    bool inheriting = false;
    bool musicDefaultFound = false;
    // A fault must never leave the name of the player being inherited from, or later saves would
    // write into that player's section.
    auto restoreName = qScopeGuard([&] {
        if (inheriting) {
            Prefs.PlayerName = ownName;
            inheriting = false;
        }
    });
    bool completed = false;
    shell::Trap("Options:ReadOptions", [&] {
        // A reload during a session leaves the play status and the player stagger as they are.
        if (!Prefs.PrefsReloading) {
            game::SetPlayStatus(0);
            cards::SetPlayerStagger(100);
        }

        // A pending inheritance names another player's section. Swapping PlayerName makes the
        // reads below take their values from there, as they all look the name up in Prefs.
        const QString inherit = IniReadString(Prefs.PlayerName, "InheritPending", "");
        if (!inherit.isEmpty()) {
            ownName = Prefs.PlayerName;
            inheriting = true;
            Prefs.PlayerName = inherit;
        }

        const QString backup = Prefs.PlayerName + kPreSafeSuffix;
        // The mark is written before it is read back, so a safe mode run offers the restore menu
        // item at once.
        if (Prefs.SafeMode)
            IniWrite(backup, "PreSafeActive", 1, -999);
        Prefs.PreSafeActive = IniReadInteger(backup, "PreSafeActive", -999);
        commands::Menus.MenuItems.menusaferestore = Prefs.PreSafeActive == 1;

        ReadStep(5);
        commands::Menus.MenuItems.menuTerminate = Prefs.ExitMode != 0;

        ReadStep(6);
        Prefs.CustomBackOffsetX = Prefs.CustomBackOffX;
        Prefs.CustomBackOffsetY = Prefs.CustomBackOffY;
        Prefs.StaggerOptionChanged = Prefs.SuitSortOptionChanged = Prefs.SortOptionChanged = 0;

        ReadStep(7);
        ReadStep(8);
        ReadStep(9);
        commands::Menus.MenuItems.menuenabletoolbar = Prefs.EnableToolbar != 0;
        ReadStep(10);
        commands::Menus.MenuItems.menuReturnTurn = Prefs.NoTurnSave == 0;
        ReadStep(11);
        shell::Knock(Neighbours.CheckGameMenu);
        ReadStep(12);
        ReadStep(13);
        ReadStep(14);
        ReadStep(15);
        table::SetMasterFont();

        ReadStep(16);
        // The table and the deal work on their own copies of these settings, so the copies are
        // refreshed after the step that reads them.
        cards::Services.HandStaggered = Prefs.StaggerHand;
        game::Deal.SortBySuitNow = Prefs.SortBySuit;
        game::Deal.SortLocked = Prefs.NoPlayerSort;

        ReadStep(17);
        audio::CheckWSEngineClosed();
        ReadStep(18);
        ReadStep(19);
        ReadCardBack();
        ReadStep(21);
        ReadStep(22);

        const QString defaultMusic = audio::FindAMidi();
        // Kept for the follow-up steps, where MissingMusic shows its box only if a default file
        // was found.
        musicDefaultFound = !defaultMusic.isEmpty();
        Prefs.Music = IniReadFilename(Prefs.PlayerName, "Music", defaultMusic);

        ReadWindowSize();
        SplashStatus("Loading card images...");
        // Read while the inherited name is still in place, but applied only after the player's own
        // name has returned.
        const qint32 cardCode = ReadCardSizeCode();

        if (inheriting) {
            // The order matters: the own name returns first, so that the pending mark is removed
            // from this player's section and SaveOptions writes the inherited values there.
            // Clearing the flag keeps the later restores from acting again.
            Prefs.PlayerName = ownName;
            inheriting = false;
            IniDeleteValue(kProduct, Prefs.PlayerName, "InheritPending");
            SaveOptions();
        }

        ApplyCardSize(cardCode);

        Prefs.HoldWindowSize = 0;
        audio::StopMusic();
        game::Deal.OpponentHandFaceUp = Prefs.ShowOpponentFaceUp ? -1 : 0;
        game::Deal.QuickDisplayNow = Prefs.QuickDisplay;
        table::ShowColors();
        table::ShowButtons(0);

        game::Deal.PackSize = 52;
        // A set tournament code switches the cut at a new game off.
        if (Prefs.TournamentSequenceCode > 0)
            Prefs.NewGameDealCut = 0;
        if (!Prefs.PrefsReloading)
            table::Services.WaitingForStart = 0;
        // Without the device the setting is off for this run, whatever was stored.
        if (audio::Audio.Devices.MidiDevicePresent != -1)
            Prefs.MusicOn = 0;
        if (shell::App.SoundAvailable != -1)
            Prefs.SoundEnabled = 0;
        // Reached only if nothing above threw; the code after the trap relies on it to tell a full
        // reading from a broken one.
        completed = true;
    });
    // The guard would act only when the function returns, which is too late for the steps below.
    // The name is therefore restored here by hand, and the guard covers just an exception that
    // leaves the trap.
    restoreName.dismiss();
    if (inheriting) {
        Prefs.PlayerName = ownName;
        inheriting = false;
    }
    if (!completed) {
        // A reading that broke off must not leave the automatic save held off for the whole run.
        Prefs.HoldWindowSize = 0;
        return;
    }

    // From here on faults are not reported: with the music file present a failing step is
    // skipped; without it the reading ends as for missing music.
    const bool musicPresent = shell::FileExists(Prefs.Music);
    if (musicPresent) {
        try {
            // If the folder cannot be listed, the handler assumes there is a choice of music.
            Prefs.MusicFilesAvailable = MusicFolderHasChoice() ? -1 : 0;
        } catch (...) {
            Prefs.MusicFilesAvailable = -1;
        }
    } else if (Prefs.MusicOn) {
        try {
            MissingMusic(musicDefaultFound, false);
        } catch (...) {
        }
    }

    // Steps run in this order, each in its own try block. Maximising comes after sound, online
    // options and layout message, and the save is last so that it stores what the earlier steps
    // settled.
    const std::function<void()> rest[] = {
        [] {
            if (Prefs.SafeMode) {
                Prefs.MusicOn = 0;
                audio::Audio.SpeechCurrent.Mode = 0;
                Prefs.SoundEnabled = 0;
            } else {
                audio::ReadSpeechRegistry();
            }
        },
        [] {
            // The agreed mask starts from this player's own rules, encoded before the online
            // options are read.
            online::Link.Masks.OnlinePrefsAgreed[1] = OnlinePrefsEncode();
            online::OnlineOptionsRead();
            if (!Prefs.PrefsReloading)
                audio::InitListen(2);
        },
        [] {
            if (Prefs.MusicOn)
                SplashStatus("Starting music...");
            // Music starts only on a first reading, not on a reload, and not when the program
            // starts hidden. Play methods from 3 up go through SwitchMusic instead of playing the
            // stored file.
            if (!Prefs.PrefsReloading && Prefs.MusicOn && window::Main.StartHiddenMode != -1) {
                if (Prefs.MusicPlayMethod >= 3)
                    audio::SwitchMusic(3);
                else
                    audio::StartMusic(Prefs.Music);
            }
        },
        [] { SplashStatus("Loading layout..."); },
        [] {
            if (table::Display.Sizes.WindowSizeHeight == -1) {
                table::Display.Sizes.DrawingSuspended = 0;
                const qint16 kept = table::Display.Sizes.ResizeInProgress;
                table::Display.Sizes.ResizeInProgress = 0;
                table::SwitchToResMax();
                table::Display.Sizes.ResizeInProgress = kept;
            }
        },
        [] {
            // In safe mode the safe values become the stored ones; a legacy section moves into the registry.
            if (Prefs.SafeMode || Prefs.LegacySectionActive)
                SaveOptions();
        },
    };
    for (const auto& step : rest) {
        try {
            step();
        } catch (...) {
            // Without the music file the first failing step ends the reading, so the steps after
            // it, the save among them, do not run.
            if (musicPresent)
                continue;
            try {
                MissingMusic(musicDefaultFound, true);
                shell::Knock(Neighbours.SetConfigSelector);
            } catch (...) {
            }
            return;
        }
    }
}

// Rebuilds the player's section from nothing: it is deleted, then refilled from the catalogue, the
// speech settings and the online options. An empty player name or a blocked section saves nothing.
void SaveOptions()
{
    shell::Trap("Options:SaveOptions", [] {
        const QString section = Prefs.PlayerName;
        if (section.isEmpty() || SectionWriteBlocked(section))
            return;
        // The new section is complete before it replaces the old one: a fault half-way leaves the
        // section as it was.
        platform::RegTransaction transaction;
        // These three are read before the section is deleted and written back after it, since
        // deleting would lose them.
        const qint16 keptHeight = IniReadInteger(section, "CustomHeight", 0);
        const qint16 keptWidth = IniReadInteger(section, "CustomWidth", 0);
        const qint16 keptLastNonMax = IniReadInteger(section, "LastNonMaxRes", -999);
        IniDelete(section);
        IniWrite(section, "CustomHeight", keptHeight, 0);
        IniWrite(section, "CustomWidth", keptWidth, 0);
        IniWrite(section, "LastNonMaxRes", keptLastNonMax, -999);
        for (const PrefEntry& e : Catalogue()) {
            switch (e.Save) {
            case PrefSave::Plain:
                WritePref(e, section);
                break;
            case PrefSave::ByWindowSize:
                // SaveWindowSize writes the resolution and both custom sides together, so only the
                // Resolution entry calls it. Its skip value 640 matches none of the codes it can
                // store, so the resolution is written each time.
                if (qstrcmp(e.Name, "Resolution") == 0)
                    SaveWindowSize(640);
                break;
            case PrefSave::ByCardSize:
                SaveCardSize();
                break;
            case PrefSave::CarriedOver:
                break;
            }
        }
        audio::WriteSpeechRegistry();
        online::OnlineOptionsSave();
        // Until the commit succeeds the stored section is unchanged; a failure is passed on
        // through the callback.
        if (!transaction.Commit())
            shell::Knock(Neighbours.SaveFailed);
    });
}

} // namespace prefs
