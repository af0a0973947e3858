/*
 * Fills the Preferences window from the stored preferences, writes it back on Apply and redraws
 * what the changes touch. Beside the live values in prefs::Prefs, PrefDialog keeps pending copies
 * that the panels edit and held copies that serve as the baseline. SetConfigSelector fills the
 * controls and takes the held copies. ApplyConfigOptions stores the controls and calls
 * ApplyConfigRefresh, which compares against the held copies, gathers redraw requests and carries
 * them out in a fixed order. The Hold functions must run after that comparison, because they make
 * the present values the new baseline. The Revert functions put held values back.
 */
#include "prefsdialog/options.h"

#include "audio/listen.h"
#include "audio/music.h"
#include "audio/panel.h"
#include "audio/settings.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/sheetload.h"
#include "cards/state.h"
#include "cards/stock.h"
#include "cards/tricks.h"
#include "commands/menus.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/backup.h"
#include "game/cards.h"
#include "game/sort.h"
#include "game/state.h"
#include "game/status.h"
#include "online/state.h"
#include "prefs/mask.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/rules.h"
#include "prefsdialog/state.h"
#include "scores/entry.h"
#include "scores/scoreboard.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "table/backgrounds.h"
#include "table/colours.h"
#include "table/fonts.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/sizes.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "table/windowsize.h"
#include "window/mainform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace prefsdialog {

namespace {

using prefs::PrefsState;

// The boxes that show a preference one to one: filled with OnOff, read back with TrueFalse.
struct Binding {
    // Index into the form's optnum array; HeldOptionBoxes uses the same number, and so do the
    // cases in ApplyConfigRefresh.
    int Box;
    // The preference as a pointer to member. It holds -1 for on and 0 for off, while the box side
    // of the code works with 1 and 0.
    qint16 PrefsState::*Member;
};

// This table serves the filling in LoadConfigOptions. ApplyConfigOptions writes back through its
// own lists, so a new box needs a row here and one there, plus a case in ApplyConfigRefresh if the
// change must show on the table. Boxes 57 and 61 are left out because they are derived: 57 from
// the sign of the tournament code, 61 as the opposite of box 60.
const Binding kBindings[] = {
    {0, &PrefsState::AutoSave},           {1, &PrefsState::TableEffect},
    {2, &PrefsState::MatEffect},          {3, &PrefsState::No3D},
    {4, &PrefsState::MusicOn},            {5, &PrefsState::SoundEnabled},
    {6, &PrefsState::ShrinkScoresheetNames}, {7, &PrefsState::NewGameDealCut},
    {8, &PrefsState::QuickDeal},          {9, &PrefsState::DisplayErrorBox},
    {10, &PrefsState::NoStatus},          {11, &PrefsState::NoStartReminder},
    {12, &PrefsState::NoBell},            {13, &PrefsState::AutoStart},
    {14, &PrefsState::AutoResume},        {15, &PrefsState::AutoMouse},
    {16, &PrefsState::AutoDialog},        {17, &PrefsState::TrueCorners},
    {18, &PrefsState::ShowEndTricks},     {19, &PrefsState::NoCardDrag},
    {20, &PrefsState::NoAnimation},       {21, &PrefsState::ConfirmPlay},
    {22, &PrefsState::NoRUSure},          {23, &PrefsState::NoPlayerSort},
    {24, &PrefsState::NoDragDrop},        {25, &PrefsState::SortBySuit},
    {26, &PrefsState::StaggerHand},       {27, &PrefsState::QuickDisplay},
    {28, &PrefsState::NoSuperSlide},      {29, &PrefsState::TrueSlide},
    {30, &PrefsState::ShowOpponentFaceUp}, {31, &PrefsState::NoRulesPanel},
    {32, &PrefsState::ColorMelds},        {33, &PrefsState::NoFlip},
    {34, &PrefsState::LeftToolbar},       {35, &PrefsState::NoTips},
    {36, &PrefsState::AllTricks},         {37, &PrefsState::ScoreByRound},
    {38, &PrefsState::EnableToolbar},     {39, &PrefsState::RotateTrumps},
    {40, &PrefsState::MustOverPlay},      {41, &PrefsState::SimpleBoxPlay},
    {42, &PrefsState::NoTrumpRounds},     {43, &PrefsState::SpeechInterrupt},
    {44, &PrefsState::PartialHonors},     {45, &PrefsState::NoTrumpRoundsBonus},
    {46, &PrefsState::FullHonors},        {47, &PrefsState::QuickPeek},
    {48, &PrefsState::TitleBarScores},    {49, &PrefsState::StatusScores},
    {50, &PrefsState::StandardPointers},  {51, &PrefsState::SheetScores},
    {52, &PrefsState::QuietDeal},         {53, &PrefsState::ConstantSpeed},
    {54, &PrefsState::CardFrame},         {55, &PrefsState::MustOverTrump},
    {56, &PrefsState::ScoreDifferences},  {58, &PrefsState::BoxDeal},
    {59, &PrefsState::DoubleAutoStep},    {60, &PrefsState::LoserStarts},
    {62, &PrefsState::FullToolbar},       {63, &PrefsState::HoldWindowPos},
    {64, &PrefsState::AutoRestore},       {65, &PrefsState::ScoresheetYouMe},
    {66, &PrefsState::ScoresheetNames},   {68, &PrefsState::MonoMouse},
    {69, &PrefsState::NoOnlineMouse},     {70, &PrefsState::HandwriteScores},
    {72, &PrefsState::NoTakeHilite},      {73, &PrefsState::DoubleSpread},
    {74, &PrefsState::ButtonNavigator},   {75, &PrefsState::DialogResize},
    {76, &PrefsState::NoTurnSave},        {77, &PrefsState::DealIndicator},
    {78, &PrefsState::AutoCardBack},      {79, &PrefsState::SortHighLow},
    {80, &PrefsState::SpeechRecBeta},     {81, &PrefsState::SRConfAct},
    {82, &PrefsState::SRCustGram},        {83, &PrefsState::SRCustTrain},
    {84, &PrefsState::SRSayAgain},        {85, &PrefsState::SRBeep},
    {86, &PrefsState::SRConfGame},        {87, &PrefsState::SRConfDialog},
};

// The working copies of the sound files, by the sound panel's event number.
QString PrefsState::* const kSoundPrefs[kSoundEvents] = {
    &PrefsState::SoundEntry,     &PrefsState::SoundShuffle,  &PrefsState::SoundCardPlace,
    &PrefsState::SoundExit,      &PrefsState::SoundRoundLose, &PrefsState::SoundRoundWin,
    &PrefsState::SoundGameLose,  &PrefsState::SoundGameWin,  &PrefsState::SoundKnock,
    &PrefsState::SoundWelcome,   &PrefsState::SoundGoodbye,
};

// The colour preferences by target: back colour, text colour (null where no preference takes it).
struct ColourSlots {
    // Goes with column 0 of the colour tables.
    qint32 PrefsState::*Back;
    // Goes with column 1 of the colour tables.
    qint32 PrefsState::*Text;
};

// The row number is the colour target and matches the rows of PrefColorTable and HeldColors, so
// moving a row here would send colours to the wrong preferences. Rows 6, 9 and 10 have no
// preference on either side and exist to keep the numbering.
const ColourSlots kColourSlots[kColorTargets] = {
    {&PrefsState::MainTableColor, nullptr},
    {&PrefsState::MatColor, nullptr},
    {&PrefsState::ErrorBackColor, &PrefsState::ErrorTextColor},
    {&PrefsState::ScoresheetBackColor, &PrefsState::ScoresheetTextColor},
    {nullptr, &PrefsState::ScoreWinColor},
    {nullptr, &PrefsState::ScoreLossColor},
    {nullptr, nullptr},
    {&PrefsState::DialogBackColor, nullptr},
    {&PrefsState::CardHiliteColor, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};

// Gives the box as 1 or 0, the form in which HeldOptionBoxes keeps it, so the two can be compared
// directly.
int BoxValue(int box)
{
    return Config()->optnum[box]->isChecked() ? 1 : 0;
}

// Gives the box in the stored form: a checked box becomes -1, an unchecked one 0.
qint16 BoxTruth(int box)
{
    return TrueFalse(BoxValue(box));
}

// Writes a colour table into the preferences. Targets with a null slot are passed over, so their
// table entries have no effect here. It redraws nothing; callers follow it with RedisplayColors.
void ColoursFrom(const qint32 table[kColorTargets][2])
{
    auto& p = prefs::Prefs;
    for (int i = 0; i < kColorTargets; ++i) {
        if (kColourSlots[i].Back)
            p.*kColourSlots[i].Back = table[i][0];
        if (kColourSlots[i].Text)
            p.*kColourSlots[i].Text = table[i][1];
    }
}

// Out-of-range stored values are shown as the nearest sound choice, so that Apply never stores
// a value no control can show.
int Clamp(int value, int low, int high, int fallback)
{
    // A value outside the range gives the fallback and not the nearer bound: Clamp(5, 0, 3, 0)
    // returns 0, not 3.
    return value < low || value > high ? fallback : value;
}

} // namespace

// Turns a stored value into a box state of 1 or 0. Missing, null and empty values count as off,
// and other values are read as numbers, so -1 and 1 both give 1. Text that does not convert to a
// number reads as 0 and gives off.
qint16 OnOff(const QVariant& value)
{
    return shell::Trap("Options:OnOff", [&]() -> qint16 {
        if (!value.isValid() || value.isNull())
            return 0;
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return 0;
        return value.toDouble() != 0 ? 1 : 0;
    }, value.toString());
}

// The way back from OnOff: 1 becomes -1, and other values, 2 included, become 0.
qint16 TrueFalse(int boxValue)
{
    return boxValue == 1 ? -1 : 0;
}

// Prepares the window for an opening. Controls are filled first, and the Hold calls come after
// them, because HoldOptions reads its baseline from the boxes themselves. Held any earlier, the
// boxes would differ from their baseline and the first Apply would redraw things nobody changed.
void SetConfigSelector()
{
    shell::Trap("Options:SetConfigSelector", [] {
        ConfigForm* f = Config();
        auto& p = prefs::Prefs;
        auto& d = PrefDialog;
        // Must stand before the first control is touched. Otherwise the handlers would take the
        // filling for the user's own changes.
        FillingGuard fill;
        LoadConfigOptions();
        table::SizeLists lists{f->cboCardSize, f->cboScreenSize, f->isVisible(), 0};
        f->cboScreenSize->clear();
        table::SetScreenSizeControl(lists);
        table::SetCardSizeControl(1, lists);
        f->cboSkill->clear();
        SetSkillControl();
        f->cboAnimateSpeed->clear();
        SetAnimateSpeedControl();
        // The card-back panel works on these two copies, and ApplyConfigOptions writes them back
        // to the preferences.
        d.PrefCardBack = p.CardPicture;
        d.PrefCustomBackFile = p.CustomCardFile;
        SetTextBackColors();
        // An empty file name is shown as "[none]"; ReviseMusicSettings turns that text back into
        // an empty string, so the marker does not reach the pending file name.
        const QString music = p.Music.isEmpty() ? QString("[none]") : p.Music;
        const int method = Clamp(p.MusicPlayMethod, 0, 3, 0);
        f->optMusic[method]->setChecked(true);
        f->txtMusicFileName->setText(music);
        f->Command19->setEnabled(music != "[none]");
        // What is held is the file playing at this moment, which can differ from the stored
        // p.Music. RevertMusic goes back to this file after a test.
        d.HeldMusicFile = audio::Audio.Music.MusicNowPlaying;
        d.HeldMusicMethod = QString::number(method);
        LoadStandardControl();
        ShowStandardBack(d.PrefCardBack);
        InitSoundPanel();
        for (QLabel* back : f->CardBack)
            back->setFixedSize(71, 96);
        // From here the filled state becomes the baseline that the next Apply compares with.
        HoldOptions();
        HoldColors();
        HoldOthers();
        audio::HoldSpeechData();
        audio::InitConfigEngineList();
        audio::InitSpeechConfig();
        audio::SetSpeechSliders();
        // The sound panel edits these copies; ApplyConfigRefresh puts them into the preferences at
        // its end.
        for (int i = 0; i < kSoundEvents; ++i)
            d.PrefSound[i] = shell::CheckPath(p.*kSoundPrefs[i]);
        // The clamped method is used here and in HeldMusicMethod, so a stored value out of range
        // does not by itself look like a change.
        d.PendingMusicMethod = qint16(method);
        d.PendingMusicFile = p.Music;
        f->update();
    });
}

// Sets the boxes and option buttons from the preferences. Called from SetConfigSelector it runs
// under that function's FillingGuard; it raises none of its own, so another caller has to see to
// that.
void LoadConfigOptions()
{
    shell::Trap("Options:LoadConfigOptions", [] {
        ConfigForm* f = Config();
        auto& p = prefs::Prefs;
        cards::SetPlayerStagger(100);
        f->optAdvExit[Clamp(p.ExitMode, 0, 2, 0)]->setChecked(true);
        f->optAdvMin[Clamp(p.MinState, 0, 2, 0)]->setChecked(true);
        OnlineOptionsLoad();
        for (const Binding& b : kBindings)
            f->optnum[b.Box]->setChecked(OnOff(p.*b.Member) == 1);
        // Tournament dealing: the sign says on or off, the magnitude is the sequence number.
        int code = p.TournamentSequenceCode;
        // The magnitude is kept within 1 to 100 for display: a code of 0 shows as 1 with the
        // dealing off, and -250 shows as 100, also off.
        int number = qAbs(code);
        if (number < 1 || number > 100)
            number = qBound(1, number, 100);
        const int max = f->CountScroll1->maximum();
        f->optnum[57]->setChecked(code > 0);
        f->CountLabel1->setText(QString::number(number));
        // The scroll bar runs the other way round from the number. With a maximum of 100, number 1
        // sits at 100 and number 30 at 71.
        f->CountScroll1->setValue(max + 1 - number);
        // Boxes 60 and 61 are two sides of one choice. Box 61 is worked out from 60 and not
        // stored; Apply reads 60.
        f->optnum[61]->setChecked(!f->optnum[60]->isChecked());
        // Automatic sizing wins if both preferences are set. The buttons are numbered 1 to 3, with
        // 1 standing for neither.
        const int resize = p.CardSizeAuto ? 3 : (p.CardSizePerWindow ? 2 : 1);
        f->optCardResize[resize]->setChecked(true);
        LoadCardDesignConfig();
        LoadCardLangConfig();
        table::LoadFontConfig(f->cboFont);
        // The Offset pair is the working copy and the Off pair the applied one. ApplyConfigRefresh
        // compares the two and redraws the card backs when they differ.
        p.CustomBackOffsetX = p.CustomBackOffX;
        p.CustomBackOffsetY = p.CustomBackOffY;
        CheckEnabled(-1);
        audio::InitSpeechConfig();
    });
}

// Stores the controls in the preferences, shows the result through ApplyConfigRefresh and then
// takes a new baseline. The order matters: the refresh reads the new preferences against the old
// held values, so storing comes before it and holding after it.
void ApplyConfigOptions()
{
    shell::Trap("Options:ApplyConfigOptions", [] {
        ConfigForm* f = Config();
        auto& p = prefs::Prefs;
        auto& d = PrefDialog;
        // Both start from 0, so that 0 remains if no button of a group is checked.
        p.ExitMode = 0;
        p.MinState = 0;
        for (int i = 0; i < 3; ++i) {
            if (f->optAdvExit[i]->isChecked())
                p.ExitMode = qint16(i);
            if (f->optAdvMin[i]->isChecked())
                p.MinState = qint16(i);
        }
        commands::Menus.MenuItems.menuTerminate = p.ExitMode != 0;
        commands::ApplyPrefItems();
        OnlineOptionsApply();

        // Stores the listed boxes in their preferences. The lists are split up so that the calls
        // between them, such as ApplyPrefItems and CheckGameMenu, run with the preferences above
        // them already stored.
        auto copy = [](std::initializer_list<std::pair<int, qint16 PrefsState::*>> rows) {
            for (const auto& [box, member] : rows)
                prefs::Prefs.*member = BoxTruth(box);
        };
        using S = PrefsState;
        copy({{0, &S::AutoSave}, {63, &S::HoldWindowPos}, {1, &S::TableEffect}, {2, &S::MatEffect},
              {3, &S::No3D}, {48, &S::TitleBarScores}, {49, &S::StatusScores}, {51, &S::SheetScores},
              {70, &S::HandwriteScores}, {54, &S::CardFrame}, {74, &S::ButtonNavigator},
              {38, &S::EnableToolbar}});
        // The menu's copy has to be set before ApplyPrefItems is called again.
        commands::Menus.MenuItems.menuenabletoolbar = p.EnableToolbar != 0;
        commands::ApplyPrefItems();
        copy({{62, &S::FullToolbar}, {34, &S::LeftToolbar}, {80, &S::SpeechRecBeta}, {81, &S::SRConfAct},
              {86, &S::SRConfGame}, {87, &S::SRConfDialog}, {82, &S::SRCustGram}, {83, &S::SRCustTrain},
              {84, &S::SRSayAgain}, {85, &S::SRBeep}, {4, &S::MusicOn}, {5, &S::SoundEnabled},
              {43, &S::SpeechInterrupt}, {65, &S::ScoresheetYouMe}, {66, &S::ScoresheetNames},
              {6, &S::ShrinkScoresheetNames}, {7, &S::NewGameDealCut}, {8, &S::QuickDeal},
              {52, &S::QuietDeal}});
        // Tournament dealing: the number survives while the dealing is off, as a negative code.
        const int n = int(f->CountLabel1->text().toDouble());
        // With 25 in the label, a checked box stores 25 and an unchecked one -25, which
        // LoadConfigOptions shows again as 25 with the dealing off. Text that is not a number
        // reads as 0.
        p.TournamentSequenceCode = qint16(BoxValue(57) == 1 ? n : -n);
        copy({{60, &S::LoserStarts}, {77, &S::DealIndicator}});
        commands::CheckGameMenu();
        scores::CheckScoremasts();
        copy({{9, &S::DisplayErrorBox}, {10, &S::NoStatus}, {11, &S::NoStartReminder}, {12, &S::NoBell},
              {22, &S::NoRUSure}, {13, &S::AutoStart}, {14, &S::AutoResume}, {15, &S::AutoMouse},
              {16, &S::AutoDialog}, {64, &S::AutoRestore}, {59, &S::DoubleAutoStep}, {68, &S::MonoMouse},
              {69, &S::NoOnlineMouse}});
        // Both are cleared first, so at most one is set afterwards; button 1 leaves both at 0.
        p.CardSizePerWindow = 0;
        p.CardSizeAuto = 0;
        if (f->optCardResize[2]->isChecked())
            p.CardSizePerWindow = -1;
        else if (f->optCardResize[3]->isChecked())
            p.CardSizeAuto = -1;
        copy({{17, &S::TrueCorners}, {75, &S::DialogResize}, {73, &S::DoubleSpread}, {18, &S::ShowEndTricks},
              {78, &S::AutoCardBack}, {19, &S::NoCardDrag}, {20, &S::NoAnimation}, {33, &S::NoFlip},
              {53, &S::ConstantSpeed}});
        // The list counts from 0 and the rate from 1: the first entry gives 1. With nothing
        // selected the index is -1 and the rate becomes 0.
        p.AnimationRate = qint16(f->cboAnimateSpeed->currentIndex() + 1);
        copy({{50, &S::StandardPointers}, {28, &S::NoSuperSlide}, {29, &S::TrueSlide}});
        // The skill stays pending here. ApplyConfigRefresh compares it with OpponentSkill[0] and
        // stores it, which is how it notices the change.
        d.PendingOpponentSkill = qint16(f->cboSkill->currentIndex());
        copy({{21, &S::ConfirmPlay}, {23, &S::NoPlayerSort}, {24, &S::Deal16}, {25, &S::SortBySuit},
              {72, &S::NoTakeHilite}, {26, &S::StaggerHand}});
        // This and the next two tests copy a preference into the running game just when its own
        // changed flag is raised. An Apply for something else thus leaves the present hand's
        // stagger, suit order and sort lock alone.
        if (p.StaggerOptionChanged)
            cards::Services.HandStaggered = p.StaggerHand;
        if (p.SuitSortOptionChanged)
            game::Deal.SortBySuitNow = p.SortBySuit;
        if (p.SortOptionChanged)
            game::Deal.SortLocked = p.NoPlayerSort;
        copy({{24, &S::NoDragDrop}, {76, &S::NoTurnSave}, {79, &S::SortHighLow}, {27, &S::QuickDisplay},
              {28, &S::NoDiscardHilite}, {29, &S::NoStockHilite}, {30, &S::ShowOpponentFaceUp},
              {31, &S::NoRulesPanel}, {32, &S::ColorMelds}, {47, &S::QuickPeek}, {34, &S::Stock64},
              {35, &S::NoTips}, {36, &S::AllTricks}, {37, &S::ScoreByRound}, {39, &S::RotateTrumps},
              {40, &S::MustOverPlay}, {41, &S::SimpleBoxPlay}, {42, &S::NoTrumpRounds}, {43, &S::AutoKnock},
              {54, &S::Penalty}, {55, &S::MustOverTrump}, {58, &S::BoxDeal}, {44, &S::PartialHonors},
              {45, &S::NoTrumpRoundsBonus}, {46, &S::FullHonors}, {56, &S::ScoreDifferences}});
        // The two groups of card backs share one number. With PrefCardBack at 3, the first option
        // gives picture 3 and otherwise the result is 9.
        p.CardPicture = f->optCardBack[0]->isChecked() ? d.PrefCardBack : qint16(d.PrefCardBack + 6);
        p.CustomCardFile = d.PrefCustomBackFile;
        // While the preferences are being reloaded the refresh is left out. It does more than
        // redraw: the sound files, music, skill, colours and card-back design are also stored
        // there, so these are not taken from the window in that case.
        if (!p.PrefsReloading)
            ApplyConfigRefresh();
        // The new baseline. Taken before the refresh, it would make every box look unchanged and
        // nothing would be redrawn for them.
        HoldOptions();
        HoldColors();
        HoldOthers();
        audio::HoldSpeechData();
        prefs::CheckAutoSaveConfig();
        f->cmdApply->setEnabled(false);
        // Lowered last, because ApplyConfigRefresh still reads these three flags to decide on
        // redrawing the player's hand.
        p.StaggerOptionChanged = 0;
        p.SuitSortOptionChanged = 0;
        p.SortOptionChanged = 0;
    });
}

namespace {

// What one Apply has to redraw. Several changed settings may ask for the same thing, and
// collecting the requests first lets it be drawn once and lets a larger redraw cancel smaller
// ones.
struct Requests {
    bool Layout = false, Music = false, TableEffect = false, MatEffect = false, TableCards = false,
         CardBacks = false, PlayerHand = false, OpponentHand = false, Scoresheet = false, StatusBar = false,
         Skill = false, Colors = false, ThreeD = false, OpponentArea = false, StatusButtons = false,
         CardImages = false;
    // 1 announces that speech has come on, -1 that it has gone off, and 0 says nothing.
    int SpeechNotice = 0;
};

} // namespace

// Works in two stages. The first compares boxes, files, colours and sizes with their held values
// and sets requests, though some toolbar, backup and listening work is done on the spot. The
// second carries the requests out, the layout ahead of cards and the cards ahead of status bar,
// colours and effects. The preferences must already hold the window's values, while the held box
// states must still be the old ones.
void ApplyConfigRefresh()
{
    shell::Trap("Options:ApplyConfigRefresh", [] {
        ConfigForm* f = Config();
        auto& p = prefs::Prefs;
        auto& d = PrefDialog;
        auto& t = table::Display;
        auto& deal = game::Deal;
        // A new game asked for by an earlier Apply of this opening still stands: only the
        // window's opening lowers the flag.
        Requests r;
        // Marks a change of box 73, so that the opponent's cards are sorted again before they are
        // laid out.
        bool spreadChanged = false;

        // A box equal to its held value is skipped, so a case runs for a real change in either
        // direction; on tells which.
        for (int box = 0; box < kOptionBoxes; ++box) {
            if (BoxValue(box) == d.HeldOptionBoxes[box])
                continue;
            const bool on = BoxValue(box) == 1;
            switch (box) {
            case 1: r.TableEffect = true; break;
            case 2: r.MatEffect = true; break;
            case 3: r.ThreeD = true; break;
            case 4: r.Music = true; break;
            case 10: r.StatusBar = true; break;
            case 17: r.TableCards = r.CardBacks = true; break;
            case 23: case 25: case 26: r.PlayerHand = true; break;
            // The flag is raised whichever way the box went, and nothing in this function lowers
            // it.
            case 24: d.ConfigRefreshFlag = -1; break;
            case 30: case 31: r.OpponentHand = true; break;
            case 32: r.PlayerHand = r.OpponentHand = true; break;
            case 34:
                if (commands::ToolbarVisible())
                    r.Layout = true;
                if (BoxValue(38) == 1)
                    commands::MoveToolBarPosition();
                break;
            case 36:
                // The goal is worked out anew from both sides' round points, ahead of the
                // scoresheet and status bar redraws requested next.
                deal.PointsGoal = game::GetPointsGoal(deal.PlayerRoundPoints, deal.OpponentRoundPoints);
                r.Scoresheet = r.StatusBar = true;
                break;
            case 37: r.Scoresheet = r.StatusBar = true; break;
            case 38:
                // The loaded bar is forgotten before the buttons are loaded again, and also when
                // the bar is hidden.
                commands::ForgetLoadedBar();
                if (on) {
                    commands::LoadToolbarButtons();
                    t.ToolbarRelayoutPending = -1;
                    commands::ShowToolbar();
                    commands::CheckToolBarDisplay();
                } else {
                    commands::HideToolbar();
                }
                r.Layout = true;
                break;
            case 47: r.StatusButtons = true; break;
            case 48: case 49: case 51: r.OpponentArea = r.StatusBar = true; break;
            case 54: r.CardImages = r.TableCards = true; break;
            case 62:
                commands::ForgetLoadedBar();
                commands::LoadToolbarButtons();
                t.ToolbarRelayoutPending = -1;
                commands::CheckToolBarDisplay();
                break;
            case 65: case 66: case 70: r.Scoresheet = true; break;
            case 71: r.SpeechNotice = on ? 1 : -1; break;
            case 73:
                cards::SetSlices();
                r.PlayerHand = r.OpponentHand = true;
                spreadChanged = true;
                break;
            case 76:
                if (on) {
                    deal.BackupTurn = -99;
                    deal.PreviousBackupTurn = -99;
                    // The trick number is 0 just while CleanupTurnBackups runs and is then put
                    // back, so play goes on at the same trick.
                    const qint16 keep = deal.TrickNumber;
                    deal.TrickNumber = 0;
                    game::CleanupTurnBackups();
                    deal.TrickNumber = keep;
                    commands::Menus.MenuItems.menuReturnTurn = false;
                } else {
                    commands::Menus.MenuItems.menuReturnTurn = true;
                }
                commands::ApplyPrefItems();
                r.StatusBar = true;
                break;
            case 77:
                r.StatusButtons = r.StatusBar = true;
                table::ClearStatusBar();
                break;
            case 79:
                r.PlayerHand = r.OpponentHand = true;
                game::SortOpponent();
                break;
            case 80: case 82: case 83:
                // The recogniser starts listening afresh with the new grammar and training files.
                audio::ResetSpeechRec();
                audio::InitListen(2);
                break;
            default: break;
            }
        }

        // Language and deck design are compared together because either one calls for new card
        // images. The held back design takes the stored value here, so the comparison further down
        // reacts to a different choice in the back list.
        if (p.CardDeckDesign != d.HeldCardDeckDesign || p.CardLang != d.HeldCardLang) {
            d.HeldCardDeckDesign = p.CardDeckDesign;
            d.HeldCardBackDesign = p.CardBackDesign;
            d.HeldCardLang = p.CardLang;
            r.CardImages = r.TableCards = true;
        }
        p.CardBackDesign = f->cboCardBack->currentText();
        if (p.CardBackDesign != d.HeldCardBackDesign) {
            // Clearing this mark makes the ApplyAltCardbacks call below run for the new design.
            cards::Sheet.AltCardBacksApplied = 0;
            d.HeldCardBackDesign = p.CardBackDesign;
            r.CardBacks = true;
        }
        if (r.CardImages) {
            // The flag is up for the length of this one load.
            p.CardReloadFlag = -1;
            cards::LoadCards(int(cards::Services.CardWidth));
            p.CardReloadFlag = 0;
            LoadStandardControl();
            ShowStandardBack(d.PrefCardBack);
        }
        // Comes after LoadCards, so that the alternative backs go on top of freshly loaded images
        // and are not replaced by them.
        if (!cards::Sheet.AltCardBacksApplied)
            cards::ApplyAltCardbacks();
        // Speech counts as switched when the mode changes sign: positive to negative gives the
        // silent notice, negative to positive the speaking one. A change between two positive
        // modes, or to or from 0, sets no notice here and leaves one from box 71 as it was.
        const qint16 mode = audio::Audio.SpeechCurrent.Mode;
        const qint16 held = audio::Audio.SpeechHeld.Mode;
        if (mode < 0 && held > 0)
            r.SpeechNotice = -1;
        if (mode > 0 && held < 0)
            r.SpeechNotice = 1;
        if (p.SortOptionChanged || p.SuitSortOptionChanged || p.StaggerOptionChanged)
            r.PlayerHand = true;
        // The file the box names is stored even when nothing plays (a name typed or erased
        // with music off).
        if (d.HeldMusicMethod.toInt() != d.PendingMusicMethod || d.PendingMusicFile != d.HeldMusicFile
            || d.PendingMusicFile != p.Music)
            r.Music = true;
        // Compared with the live skill, as there is no held copy; storing it here ends the
        // difference for the next Apply.
        if (d.PendingOpponentSkill != p.OpponentSkill[0]) {
            p.OpponentSkill[0] = d.PendingOpponentSkill;
            r.Skill = true;
        }
        for (int i = 0; i < kColorTargets; ++i)
            if (d.PrefColorTable[i][0] != d.HeldColors[i][0] || d.PrefColorTable[i][1] != d.HeldColors[i][1])
                r.Colors = true;
        // A Preview since the last Apply put its colours on the table and into some preferences:
        // the panel's colours take their place even when they are the held ones again.
        if (d.PrefDialogFlags[1])
            r.Colors = true;
        if (t.MasterFontName != d.HeldMasterFontName) {
            table::SetMasterFont();
            d.HeldMasterFontName = t.MasterFontName;
            r.Layout = true;
        }
        if (p.MatEffectFile != d.HeldMatEffectFile) {
            d.HeldMatEffectFile = p.MatEffectFile;
            r.MatEffect = true;
        }
        if (p.TableEffectFile != d.HeldTableEffectFile) {
            d.HeldTableEffectFile = p.TableEffectFile;
            r.TableEffect = true;
        }
        // A moved custom back counts as a change even when picture and file stay the same. The
        // working offsets become the applied ones here.
        if (p.CustomCardFile != d.HeldCustomCardFile || p.CardPicture != d.HeldCardPicture
            || p.CustomBackOffsetX != p.CustomBackOffX || p.CustomBackOffsetY != p.CustomBackOffY) {
            d.HeldCardPicture = p.CardPicture;
            d.HeldCustomCardFile = p.CustomCardFile;
            p.CustomBackOffX = p.CustomBackOffsetX;
            p.CustomBackOffY = p.CustomBackOffsetY;
            r.CardBacks = true;
        }
        if (t.PendingScreenSize != t.ScreenSizeInUse)
            r.Layout = true;
        // A choice of 0 or less does not ask for a new layout.
        if (t.CardSizeChoice > 0 && t.CardSizeChoice != t.CardSizeInUse)
            r.Layout = true;

        // Done before a layout can drop the StatusBar request. The counters are redrawn separately
        // just when no status bar redraw has been asked for.
        if (r.StatusButtons) {
            table::SetButtonPositions();
            if (!r.StatusBar)
                table::RedrawCounters();
        }
        if (r.Layout) {
            // A new layout redraws everything anew. A colour change in the same Apply is
            // carried out after it rather than dropped, so that it is not lost.
            r.TableEffect = r.MatEffect = r.TableCards = r.CardBacks = r.PlayerHand = r.OpponentHand = false;
            r.Scoresheet = r.StatusBar = r.Skill = r.ThreeD = r.OpponentArea = false;
        }
        // Clears the table and then hands the drawing on: PlayerHand and CardBacks are switched on
        // for the blocks below, and OpponentHand is switched off because the CardBacks block shows
        // the opponent's cards anyway.
        if (r.TableCards) {
            table::ClearDiscard(false);
            cards::ClearOpponent();
            cards::ClearPlayer(false);
            table::ClearDeckBox();
            r.PlayerHand = true;
            r.OpponentHand = false;
            r.CardBacks = true;
            cards::ShowTricks(4);
            cards::ShowDiscard();
        }
        if (r.Layout) {
            table::ClearDisplay(1);
            table::LoadCardSize(t.CardSizeChoice);
            // Showing or hiding the toolbar changes the room for the table, so the layout is
            // adjusted before the new size is set. The held value is still the old one here.
            if (BoxValue(38) != d.HeldOptionBoxes[38]) {
                table::AdjustTableLayout();
                table::CheckResizeOK();
            }
            // Sizes from 6 up take the maximum path, while lower ones are passed to SwitchRes as
            // they are.
            if (t.PendingScreenSize >= 6) {
                table::SwitchToResMax();
                table::RedrawDisplay();
            } else {
                table::SwitchRes(t.PendingScreenSize);
            }
            // Recorded after the switch, so that the next Apply finds no difference and does not
            // lay the table out again.
            t.ScreenSizeInUse = t.PendingScreenSize;
            t.CardSizeInUse = t.CardSizeChoice;
            ShowStandardBack(p.CardPicture);
            ShowCustomBack();
            table::SizeLists lists{f->cboCardSize, f->cboScreenSize, f->isVisible(), 0};
            table::SetScreenSizeControl(lists);
        }
        // The order is sort, lay out, show: positions depend on the order of the cards.
        if (r.PlayerHand) {
            game::SortPlayer(1);
            cards::AdjustPlayerDisplay();
            cards::ShowPlayer(true);
            table::ShowButtons(1);
            table::ShowButtons(2);
        }
        if (r.OpponentHand) {
            // The running game has its own copy of this setting, which must be renewed before the
            // hand is shown.
            deal.OpponentHandFaceUp = p.ShowOpponentFaceUp;
            if (spreadChanged)
                game::SortOpponent();
            cards::AdjustOpponentDisplay(4);
            cards::ShowOpponent(true);
        }
        // The custom picture is loaded first, since the hand, the tricks and the deck drawn after
        // it show the backs.
        if (r.CardBacks) {
            table::LoadCustomCard();
            cards::ShowOpponent(true);
            if (deal.PlayerBoxActive)
                cards::ShowPlayer(false);
            table::ClearDeckBox();
            cards::ShowTricks(4);
            cards::ShowDeck();
        }
        if (r.Skill)
            scores::CheckScoremasts();
        if (r.Scoresheet) {
            scores::RedrawScoresheet();
            if (deal.RoundNumber != 1)
                scores::ShowGameCounters();
        }
        if (r.OpponentArea) {
            table::Services.OpponentArea.Visible = 0;
            table::PositionOpponentArea();
            cards::AdjustOpponentDisplay(1);
            cards::ShowOpponent(true);
            scores::CheckScoremasts();
        }
        if (r.StatusBar)
            table::RedrawStatusBar(false);
        if (r.Music)
            ApplyMusicRefresh();
        // The colours come before the mat and table effects, so that the effects are drawn over
        // the new colours.
        if (r.Colors)
            ApplyNewColors();
        if (r.MatEffect) {
            t.MatEffectLoaded = 0;
            table::CheckTableEffect(1);
        }
        if (r.TableEffect) {
            t.MainEffectLoaded = 0;
            table::CheckMainEffect(1, -1, -1);
            if (window::MainWindow())
                window::MainWindow()->update();
        }
        if (r.ThreeD)
            Apply3DEffects();
        game::ShowRules();
        if (r.SpeechNotice == 1) {
            audio::SpeakOut(0, "I will speak");
        } else if (r.SpeechNotice == -1) {
            // The mode is switched to 2 for this one announcement and put back at once, so the
            // user's choice is not altered by it.
            auto& m = audio::Audio.SpeechCurrent.Mode;
            const qint16 keep = m;
            m = 2;
            audio::SpeakOut(0, "I will be silent");
            m = keep;
        }
        // Stored whether or not a sound was changed, so no comparison is needed.
        for (int i = 0; i < kSoundEvents; ++i)
            p.*kSoundPrefs[i] = d.PrefSound[i];
        SetTextBackColors();
        deal.QuickDisplayNow = p.QuickDisplay;
        if (commands::ToolbarVisible()) {
            commands::CheckSoundButts();
            commands::CheckOnlineButtons();
            commands::CheckMuteButtons();
        }
        // Encoded near the end, so that it is taken from the preferences after the changes stored
        // above.
        online::Link.Masks.OnlinePrefsAgreed[1] = prefs::OnlinePrefsEncode();
    });
}

void Apply3DEffects()
{
    shell::Trap("Options:Apply3DEffects", [] {
        auto& s = table::Services;
        table::Effect3D(s.Table, true, false);
        table::Effect3D(s.Scoresheet, false, false);
        table::Effect3D(s.Rules, false, false);
        table::Effect3D(table::Display.Banner[0], true, false);
        table::Effect3D(table::Display.Banner[1], true, false);
    });
}

// Makes the present state of the boxes the baseline, so that ApplyConfigRefresh sees later clicks
// as changes. A box clicked twice is back at its held value and counts as unchanged.
void HoldOptions()
{
    shell::Trap("Options:HoldOptions", [] {
        for (int box = 0; box < kOptionBoxes; ++box)
            PrefDialog.HeldOptionBoxes[box] = qint16(BoxValue(box));
    });
}

// Takes the held colours from the preferences and then makes the panel's table equal to them,
// which discards colour choices not yet applied. Entries without a preference keep the held value
// they had.
void HoldColors()
{
    shell::Trap("Options:HoldColors", [] {
        auto& d = PrefDialog;
        const auto& p = prefs::Prefs;
        for (int i = 0; i < kColorTargets; ++i) {
            if (kColourSlots[i].Back)
                d.HeldColors[i][0] = p.*kColourSlots[i].Back;
            if (kColourSlots[i].Text)
                d.HeldColors[i][1] = p.*kColourSlots[i].Text;
        }
        for (int i = 0; i < kColorTargets; ++i)
            for (int k = 0; k < 2; ++k)
                d.PrefColorTable[i][k] = d.HeldColors[i][k];
    });
}

// Takes the baseline for fonts, effects and card designs, the values RevertOthers restores. It
// also lowers the Preview flag, which would otherwise make the next Apply redraw the colours
// without need.
void HoldOthers()
{
    shell::Trap("Options:HoldOthers", [] {
        auto& d = PrefDialog;
        const auto& p = prefs::Prefs;
        d.HeldTableEffectFile = p.TableEffectFile;
        d.HeldMatEffectFile = p.MatEffectFile;
        d.HeldMasterFontName = table::Display.MasterFontName;
        d.HeldCardLang = p.CardLang;
        d.HeldCardDeckDesign = p.CardDeckDesign;
        d.HeldCardBackDesign = p.CardBackDesign;
        d.HeldCardPicture = p.CardPicture;
        d.HeldCustomCardFile = p.CustomCardFile;
        d.PrefDialogFlags[1] = 0;
        d.MusicSettingsChanged = 0;
    });
}

// Makes the panel's colours the held ones first, so a later RevertColors returns to these. The
// preferences are written before RedisplayColors is called, so that it finds the new values there.
void ApplyNewColors()
{
    shell::Trap("Options:ApplyNewColors", [] {
        auto& d = PrefDialog;
        for (int i = 0; i < kColorTargets; ++i)
            for (int k = 0; k < 2; ++k)
                d.HeldColors[i][k] = d.PrefColorTable[i][k];
        ColoursFrom(d.PrefColorTable);
        table::DrawButtonDown(18);
        table::RedisplayColors();
    });
}

// Returns the panel's table to the held colours. If no entry differs it leaves early, without
// touching the preferences or redrawing the table.
void RevertColors()
{
    shell::Trap("Options:RevertColors", [] {
        auto& d = PrefDialog;
        bool differed = false;
        for (int i = 0; i < kColorTargets; ++i) {
            if (d.PrefColorTable[i][0] != d.HeldColors[i][0] || d.PrefColorTable[i][1] != d.HeldColors[i][1]) {
                d.PrefColorTable[i][0] = d.HeldColors[i][0];
                d.PrefColorTable[i][1] = d.HeldColors[i][1];
                differed = true;
            }
        }
        if (!differed)
            return;
        ColoursFrom(d.HeldColors);
        table::DrawButtonDown(18);
        table::RedisplayColors();
    });
}

// Stores the pending file and method and brings playback into line with MusicOn. A new file stops
// the old music first, because StartMusic is called below just when nothing is noted as playing;
// an unchanged piece therefore plays on without a restart.
void ApplyMusicRefresh()
{
    shell::Trap("Options:ApplyMusicRefresh", [] {
        auto& p = prefs::Prefs;
        auto& d = PrefDialog;
        if (p.Music != d.PendingMusicFile) {
            p.Music = d.PendingMusicFile;
            audio::StopMusic();
        }
        p.MusicPlayMethod = d.PendingMusicMethod;
        if (p.MusicOn) {
            if (p.Music.isEmpty()) {
                shell::SoundBell();
                shell::ShowMessage("You haven't defined your music file!", 1, "OK", "", "", "", 1,
                                   "Cannot Start Music");
                // Without a file the preference is turned off again, so the test at the end also
                // stops the music in this case.
                p.MusicOn = 0;
            } else {
                if (audio::Audio.Music.MusicNowPlaying.isEmpty())
                    audio::StartMusic(p.Music);
                const QString folder = shell::FilePath(p.Music);
                const QStringList files = QDir(folder).entryList({"*.mid", "*.mp3", "*.wma"}, QDir::Files);
                // Set when the folder of the current piece holds at least two music files: one
                // file gives 0, two give -1.
                p.MusicFilesAvailable = files.size() >= 2 ? -1 : 0;
            }
        }
        if (!p.MusicOn)
            audio::StopMusic();
    });
}

// Stops the music and gives the test button its caption back. It asks for LoadedConfig and checks
// the result, so it also works when the window is not loaded.
void HaltMusic()
{
    shell::Trap("Options:HaltMusic", [] {
        if (ConfigForm* f = LoadedConfig())
            f->Command19->setText("Test");
        audio::StopMusic();
    });
}

// Ends a test and returns to the held file, provided music is on in the preferences. It does not
// read the pending file or the box.
void RevertMusic()
{
    shell::Trap("Options:RevertMusic", [] {
        HaltMusic();
        if (prefs::Prefs.MusicOn)
            audio::StartMusic(PrefDialog.HeldMusicFile);
    });
}

// Copies the music panel into the pending values without starting or storing anything;
// ApplyMusicRefresh does that on Apply. If no method button is checked, the earlier pending method
// stays.
void ReviseMusicSettings()
{
    shell::Trap("Options:ReviseMusicSettings", [] {
        ConfigForm* f = Config();
        auto& d = PrefDialog;
        for (int i = 0; i < 4; ++i) {
            if (f->optMusic[i]->isChecked()) {
                d.PendingMusicMethod = qint16(i);
                break;
            }
        }
        const QString text = f->txtMusicFileName->text();
        d.PendingMusicFile = text == "[none]" ? QString() : text;
    });
}

// Puts the values taken by HoldOthers back into the preferences and the font name. It draws
// nothing itself.
void RevertOthers()
{
    shell::Trap("Options:RevertOthers", [] {
        const auto& d = PrefDialog;
        auto& p = prefs::Prefs;
        p.TableEffectFile = d.HeldTableEffectFile;
        p.MatEffectFile = d.HeldMatEffectFile;
        table::Display.MasterFontName = d.HeldMasterFontName;
        p.CardLang = d.HeldCardLang;
        p.CardDeckDesign = d.HeldCardDeckDesign;
        p.CardBackDesign = d.HeldCardBackDesign;
        p.CardPicture = d.HeldCardPicture;
        p.CustomCardFile = d.HeldCustomCardFile;
        // Marks the alternative backs as applied, so that the next refresh calls ApplyAltCardbacks
        // only if something clears the mark, such as a different back design.
        cards::Sheet.AltCardBacksApplied = -1;
    });
}

} // namespace prefsdialog
