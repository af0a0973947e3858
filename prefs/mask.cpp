/*
 * Packs eight rule preferences into the bits of one integer and back, compares two such masks as
 * text, and clears, counts, keeps or gives back a wider group. Three tables of member pointers
 * into the shared Prefs object drive the loops, so a preference joins an operation by being listed
 * in its table. OfflineOptions must run in mode 1 before any other mode, because giving back reads
 * what mode 1 left in Prefs.OfflineSaved.
 */
#include "prefs/mask.h"

#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/error.h"

namespace prefs {
namespace {

struct MaskBit {
    // A single bit, different in each entry. All eight together make 255, which fits the qint16
    // that the encoder returns.
    qint32 Bit;
    qint16 PrefsState::*Pref;
    const char* Name; // as the difference text names it
};

constexpr MaskBit kMask[] = {
    {1, &PrefsState::RotateTrumps, "Rotating Trump Deals"},
    {2, &PrefsState::NoTrumpRounds, "No-trump Rounds"},
    {4, &PrefsState::BoxDeal, "Box Dealing"},
    {8, &PrefsState::SimpleBoxPlay, " Simplified Box Rules"},
    {16, &PrefsState::ScoreByRound, "Score By Rounds"},
    {32, &PrefsState::AllTricks, "Score All Tricks"},
    {64, &PrefsState::FullHonors, "Full Honors"},
    {128, &PrefsState::PartialHonors, "Partial Honors"},
};

// Switched off at the start of the tutorial and of online play; the trump rules stay, online
// play sets them from the agreed mask.
constexpr qint16 PrefsState::*kCleared[] = {
    &PrefsState::LoserStarts, &PrefsState::AllTricks, &PrefsState::ScoreByRound,
    &PrefsState::MustOverPlay, &PrefsState::SimpleBoxPlay, &PrefsState::Penalty,
    &PrefsState::BoxDeal, &PrefsState::MustOverTrump, &PrefsState::FullHonors,
    &PrefsState::PartialHonors,
};

// The group that is counted and kept aside (the tournament code is counted on its own).
struct GroupMember {
    // The live preference and the place that keeps its value; both pointers of an entry must name
    // the same preference, or giving back would mix settings up.
    qint16 PrefsState::*Pref;
    qint16 OfflineSet::*Saved;
};

constexpr GroupMember kGroup[] = {
    {&PrefsState::TournamentSequenceCode, &OfflineSet::TournamentSequenceCode},
    {&PrefsState::LoserStarts, &OfflineSet::LoserStarts},
    {&PrefsState::AllTricks, &OfflineSet::AllTricks},
    {&PrefsState::ScoreByRound, &OfflineSet::ScoreByRound},
    {&PrefsState::SimpleBoxPlay, &OfflineSet::SimpleBoxPlay},
    {&PrefsState::BoxDeal, &OfflineSet::BoxDeal},
    {&PrefsState::FullHonors, &OfflineSet::FullHonors},
    {&PrefsState::PartialHonors, &OfflineSet::PartialHonors},
    {&PrefsState::RotateTrumps, &OfflineSet::RotateTrumps},
    {&PrefsState::NoTrumpRounds, &OfflineSet::NoTrumpRounds},
    {&PrefsState::QuickDisplay, &OfflineSet::QuickDisplay},
    {&PrefsState::NoAnimation, &OfflineSet::NoAnimation},
    {&PrefsState::QuickDeal, &OfflineSet::QuickDeal},
    {&PrefsState::ShowOpponentFaceUp, &OfflineSet::ShowOpponentFaceUp},
    {&PrefsState::NewGameDealCut, &OfflineSet::NewGameDealCut},
};

} // namespace

qint16 OnlinePrefsEncode()
{
    qint16 mask = 0;
    shell::Trap("Options:OnlinePrefsEncode", [&] {
        // Any nonzero preference sets its bit: with only RotateTrumps and BoxDeal on, the mask is
        // 1 | 4 = 5.
        for (const MaskBit& m : kMask)
            if (Prefs.*m.Pref != 0)
                mask = qint16(mask | m.Bit);
    });
    return mask;
}

void OnlinePrefsDecode(qint32 mask)
{
    shell::Trap("Options:OnlinePrefsDecode", [&] {
        // All eight preferences are overwritten, so a clear bit switches its rule off. Bits above
        // 128 are ignored.
        for (const MaskBit& m : kMask)
            Prefs.*m.Pref = (mask & m.Bit) ? -1 : 0;
    }, mask);
}

QString OnlinePrefsDiscrepencies()
{
    return shell::Trap("Options:OnlinePrefsDiscrepencies", [] {
        const qint32 own = online::Link.Masks.OnlinePrefsWorking;
        const qint32 peer = online::Link.Masks.OnlinePrefsPeer;
        QString text;
        for (const MaskBit& m : kMask) {
            // Own mask 5 against peer mask 6 differs in bits 1 and 2: the text lists Rotating
            // Trump Deals as disabled and No-trump Rounds as enabled, and skips bit 4. Equal masks
            // give an empty text.
            if ((own & m.Bit) == (peer & m.Bit))
                continue;
            // Each line tells what happens to this side's setting if the partner's mask is taken.
            text += "\r\n";
            text += (own & m.Bit) ? "     Disabled: " : "     Enabled: ";
            text += m.Name;
        }
        return text;
    });
}

void ClearOptions()
{
    shell::Trap("Options:ClearOptions", [] {
        // Negating keeps the code's number while tests for a value above 0 fail. A second call
        // leaves the negative value alone, and CountSetOptions still counts it.
        if (Prefs.TournamentSequenceCode > 0)
            Prefs.TournamentSequenceCode = qint16(-Prefs.TournamentSequenceCode);
        for (auto pref : kCleared)
            Prefs.*pref = 0;
    });
}

qint16 CountSetOptions()
{
    qint16 count = 0;
    shell::Trap("Options:CountSetOptions", [&] {
        for (const GroupMember& g : kGroup)
            if (Prefs.*g.Pref != 0)
                ++count;
    });
    return count;
}

void OfflineOptions(int mode)
{
    shell::Trap("Options:OfflineOptions", [&] {
        for (const GroupMember& g : kGroup) {
            if (mode == 1)
                Prefs.OfflineSaved.*g.Saved = Prefs.*g.Pref;
            else
                Prefs.*g.Pref = Prefs.OfflineSaved.*g.Saved;
        }
        // The current deal has its own face-up flag, which must follow the preference just given
        // back.
        if (mode != 1)
            game::Deal.OpponentHandFaceUp = Prefs.ShowOpponentFaceUp ? -1 : 0;
    }, mode);
}

} // namespace prefs
