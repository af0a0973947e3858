// The undo copy of the person's answer to the computer's lead, and the undo itself.
#include "audio/sounds.h"
#include "audio/speech.h"
#include "cards/services.h"
#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/error.h"
#include "shell/waits.h"
#include "strategy/honours.h"
#include "table/areas.h"
#include "table/services.h"

namespace game {

// Mode 1 copies from Deal into PlayerUndoCopy; any other mode copies back. The two halves mirror
// each other, so a field added to one must be added to the other, or an undo would leave that
// field at its later value. The computer's hand is not part of the copy.
void BackupGameStatus(qint16 side, int mode)
{
    shell::Trap("Backups:BackupGameStatus", [=] {
        auto& d = Deal;
        auto& u = PlayerUndoCopy;
        // Raises an error for a count that would carry the loops past their arrays. Each half runs
        // its checks before its first assignment, so a bad count leaves the destination unchanged.
        // A count equal to the limit passes, because the loops run from 1 up to and including it.
        const auto check = [](int count, int limit) {
            if (count < 0 || count > limit)
                CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        };
        if (mode == 1) {
            check(d.HandCount[1], kHandSlots);
            check(d.ScoreEntryCount, kRoundDetails);
            check(d.OpponentTricks + d.PlayerTricks, kTrickSlots);
            for (int i = 1; i <= kHandSlots; ++i)
                u.SpareListA[i] = d.SpareListA[i];
            u.PlayerRoundPoints = d.PlayerRoundPoints;
            // Only the used entries are copied. Slots above the count keep whatever they held
            // before, so the count has to travel with the hand, as it does for the score entries
            // and trick winners below.
            for (int i = 1; i <= d.HandCount[1]; ++i)
                u.PlayerHand[i] = d.PlayerHand[i];
            u.HandCount = d.HandCount[1];
            u.PlayerRemovedCount = d.PlayerRemovedCount;
            u.StockPosition = d.StockPosition;
            u.PlayedCount = d.PlayedCount;
            u.PlayStatus = d.PlayStatus;
            u.ScoreEntryCount = d.ScoreEntryCount;
            for (int i = 1; i <= d.ScoreEntryCount; ++i)
                u.RoundDetails[i] = d.RoundDetails[i];
            u.OpponentTricks = d.OpponentTricks;
            u.PlayerTricks = d.PlayerTricks;
            for (int i = 1; i <= d.OpponentTricks + d.PlayerTricks; ++i)
                u.TrickWinners[i] = d.TrickWinners[i];
            u.TrickLeader = d.TrickLeader;
            return;
        }
        check(u.HandCount, kHandSlots);
        check(u.ScoreEntryCount, kRoundDetails);
        check(u.OpponentTricks + u.PlayerTricks, kTrickSlots);
        for (int i = 1; i <= kHandSlots; ++i)
            d.SpareListA[i] = u.SpareListA[i];
        d.PlayerRoundPoints = u.PlayerRoundPoints;
        for (int i = 1; i <= u.HandCount; ++i)
            d.PlayerHand[i] = u.PlayerHand[i];
        d.HandCount[1] = u.HandCount;
        cards::ClearPlayerHilites();
        d.PlayerRemovedCount = u.PlayerRemovedCount;
        // The live count is not stored but derived: a hand of 12 with 4 cards removed gives 8.
        d.PlayerLiveCount = qint16(u.HandCount - u.PlayerRemovedCount);
        d.StockPosition = u.StockPosition;
        d.PlayedCount = u.PlayedCount;
        d.PlayStatus = u.PlayStatus;
        d.ScoreEntryCount = u.ScoreEntryCount;
        for (int i = 1; i <= u.ScoreEntryCount; ++i)
            d.RoundDetails[i] = u.RoundDetails[i];
        d.OpponentTricks = u.OpponentTricks;
        d.PlayerTricks = u.PlayerTricks;
        for (int i = 1; i <= u.OpponentTricks + u.PlayerTricks; ++i)
            d.TrickWinners[i] = u.TrickWinners[i];
        d.TrickLeader = u.TrickLeader;
    }, side, mode);
}

// Restores the state first and redraws afterwards, since the display calls must see the restored
// hand, tricks and stock position.
void UndoPlayer()
{
    shell::Trap("Playr:UndoPlayer", [] {
        auto& d = Deal;
        BackupGameStatus(kPerson, 2);
        // An honour taken back must not count again when it is played again.
        strategy::RecountHonors();
        // The copy holds a single step, so undo is switched off once it has been used.
        table::SetCanUndo(false);
        table::Refresh(table::Services.DiscardArea);
        cards::ShowTricks(4);
        cards::ShowDeckBack(cards::kSrcCopy);
        shell::WaitForSilence();
        cards::AdjustPlayerDisplay();
        cards::ShowPlayer(true);
        cards::ShowOpponent(1);
        audio::PlaySoundEffect(prefs::Prefs.SoundCardPlace, false, false);
        d.SelectedHandPosition = 0;
        scores::RedrawScoresheet();
        table::DrawButtonDown(13);
        audio::SpeakOut(0, "As you were");
        d.LastSpokenTrickWinner = -998;
    });
}

} // namespace game
