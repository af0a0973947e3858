/*
 * Turns recognised words into table commands, one word at a time. ProcessWord classes the word and
 * puts it in the 1-based buffer of Audio.Listen, ValidSoFar judges the whole buffer against the
 * game and the hand, and ShowSoFar draws it and records whether the last word was accepted. A
 * rejected word stays in the buffer until the next known word drops it. "OK" on a complete command
 * leads to ExecuteSpeechAction, which checks again before it acts. SpokenWordCount,
 * RejectedWordMark and SpeechInputState tie these steps together and must stay in agreement.
 */
#include "audio/spoken.h"

#include "audio/neighbours.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "cards/services.h"
#include "game/cards.h"
#include "game/state.h"
#include "prefs/state.h"
#include "prefsdialog/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/waits.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QHash>

namespace audio {

namespace {

auto& L() { return Audio.Listen; }

bool MouseBusy()
{
    const auto& d = game::Deal;
    return d.MustWait || d.MousePressRejected || d.MouseUpInProgress[0];
}

bool IsCommandClass(qint16 c)
{
    return c == kPlayWord || c == kGameCommandWord;
}

// Whether a complete command of the first word's kind waits for a spoken "OK".
bool ConfirmationOn()
{
    // Word 1 alone picks the setting, since ValidSoFar lets a game command stand nowhere else. An
    // empty buffer, or one that starts with "Play", a rank or a suit, goes by SRConfAct.
    const auto& h = L();
    const auto& p = prefs::Prefs;
    const bool game = h.SpokenWordCount > 0 && h.SpokenWordTypes[1] == kGameCommandWord;
    return (game ? p.SRConfGame : p.SRConfAct) != 0;
}

// The buffer holds 50 words; a word beyond them is refused rather than written past its end.
bool AppendWord(const QString& word, qint16 wordClass, bool keepClass)
{
    auto& h = L();
    if (h.SpokenWordCount >= kSpokenWordSlots - 1)
        return false;
    ++h.SpokenWordCount;
    h.SpokenWords[h.SpokenWordCount] = word;
    if (!keepClass)
        h.SpokenWordTypes[h.SpokenWordCount] = wordClass;
    return true;
}

} // namespace

// Matching is exact, including case, and ranks 2 to 10 come as digits. "Stock" is classed as a
// suit although WhatSuitSpoken has no number for it.
qint16 WhatTypeIsIt(const QString& word)
{
    static const QHash<QString, qint16> classes = {
        {"Play", kPlayWord},
        {"Hint", kGameCommandWord}, {"Assist", kGameCommandWord}, {"Exit", kGameCommandWord},
        {"Undo", kGameCommandWord}, {"Cut", kGameCommandWord}, {"Preferences", kGameCommandWord},
        {"2", kRankWord}, {"3", kRankWord}, {"4", kRankWord}, {"5", kRankWord}, {"6", kRankWord},
        {"7", kRankWord}, {"8", kRankWord}, {"9", kRankWord}, {"10", kRankWord}, {"Jack", kRankWord},
        {"Queen", kRankWord}, {"King", kRankWord}, {"Ace", kRankWord},
        {"Clubs", kSuitWord}, {"Diamonds", kSuitWord}, {"Spades", kSuitWord}, {"Hearts", kSuitWord},
        {"Stock", kSuitWord},
        {"OK", kConfirmWord}, {"No", kTakeBackWord}, {"Forget", kForgetWord}, {"Junk", kJunkWord},
    };
    return classes.value(word, kNotACommandWord);
}

bool IsExpected(qint16 wordClass)
{
    // This test also acts: "Forget" empties the buffer here, before ProcessWord looks for a
    // rejected word to drop.
    if (wordClass == kForgetWord)
        L().SpokenWordCount = 0;
    return wordClass != kNotACommandWord;
}

bool ValidSoFar()
{
    return shell::Trap("Speech:ValidSoFar", [] {
        auto& h = L();
        const auto& d = game::Deal;
        // Each check starts from collecting, so taking back a word undoes completeness: "Play 7
        // Hearts" less its last word is "Play 7", which "OK" no longer carries out.
        h.SpeechInputState = kCollecting;
        const int count = h.SpokenWordCount;
        QString command;
        int commandAt = 0;
        for (int i = 1; i <= count; ++i) {
            if (!IsCommandClass(h.SpokenWordTypes[i]))
                continue;
            if (commandAt)
                return false;
            if (h.SpokenWords[i] == "Cut" && d.CutState != 1)
                return false;
            command = h.SpokenWords[i];
            commandAt = i;
        }
        if (commandAt) {
            // A command word may open or close the phrase but not split it. "7 Play" passes this
            // test with the command at 2 of 2, then fails once "Hearts" makes it 2 of 3.
            if (commandAt != 1 && commandAt != count)
                return false;
            if (command == "Play" && d.PlayStatus != 3)
                return false;
        }
        int ranks = 0, suits = 0;
        for (int i = 1; i <= count; ++i) {
            const qint16 c = h.SpokenWordTypes[i];
            if (c == kGameCommandWord && i != 1)
                return false;
            ranks += c == kRankWord;
            suits += c == kSuitWord;
        }
        // Several cards named: a card's rank and suit words must not be split by another card's.
        if ((suits > 0 && ranks > 1) || (ranks > 0 && suits > 1)) {
            int r = 0, s = 0;
            qint16 last = 0;
            for (int i = 1; i <= count; ++i) {
                const qint16 c = h.SpokenWordTypes[i];
                if (c == kRankWord) {
                    // In "7 Hearts 8 Clubs 9" the 8 follows a suit with r = 1 and passes, but the
                    // 9 follows a suit with r = 2 and is refused.
                    if (last == kSuitWord && r >= 2)
                        return false;
                    ++r;
                    last = c;
                } else if (c == kSuitWord) {
                    if (last == kRankWord && s >= 2)
                        return false;
                    ++s;
                    last = c;
                }
            }
        }
        if (command == "Play") {
            // A lone game command is completed in ProcessWord instead. If CardExistOK fails below,
            // the state is already kComplete, and the caller's ShowSoFar(3) puts it back.
            if (ranks == 1 && suits == 1)
                h.SpeechInputState = kComplete;
            else if (ranks > 1 || suits > 1)
                return false;
        }
        if (ranks > 0 || suits > 0) {
            ConstructCommands();
            if (!CardExistOK())
                return false;
        }
        return true;
    });
}

void ConstructCommands()
{
    shell::Trap("Speech:ConstructCommands", [] {
        auto& h = L();
        h.SpokenCommandCount = 0;
        for (int i = 1; i <= h.SpokenWordCount; ++i)
            h.SpokenCommands[i] = h.SpokenCommands[0];
        qint16 previous = 0;
        auto startEntry = [&h] {
            // A further card inherits the command word and class of the entry before it, while its
            // rank and suit start empty.
            const SpokenCommand current = h.SpokenCommandCount ? h.SpokenCommands[h.SpokenCommandCount] : SpokenCommand {};
            ++h.SpokenCommandCount;
            h.SpokenCommands[h.SpokenCommandCount].CommandWord = current.CommandWord;
            h.SpokenCommands[h.SpokenCommandCount].CommandClass = current.CommandClass;
        };
        for (int i = 1; i <= h.SpokenWordCount; ++i) {
            const qint16 c = h.SpokenWordTypes[i];
            const QString& w = h.SpokenWords[i];
            if (IsCommandClass(c)) {
                // The command joins an entry that has none yet, so "7 Hearts Play" becomes one
                // entry holding all three words, just as "Play 7 Hearts" does.
                if (h.SpokenCommandCount == 0 || !h.SpokenCommands[h.SpokenCommandCount].CommandWord.isEmpty())
                    h.SpokenCommands[++h.SpokenCommandCount] = h.SpokenCommands[0];
                h.SpokenCommands[h.SpokenCommandCount].CommandWord = w;
                h.SpokenCommands[h.SpokenCommandCount].CommandClass = c;
            } else if (c == kRankWord) {
                if (h.SpokenCommandCount == 0 || previous == kRankWord)
                    startEntry();
                h.SpokenCommands[h.SpokenCommandCount].RankWord = w;
            } else if (c == kSuitWord) {
                if (h.SpokenCommandCount == 0 || previous == kSuitWord)
                    startEntry();
                h.SpokenCommands[h.SpokenCommandCount].SuitWord = w;
            }
            previous = c;
        }
    });
}

bool CardExistOK()
{
    return shell::Trap("Speech:CardExistOK", [] {
        const auto& h = L();
        const auto& d = game::Deal;
        if (h.SpokenCommandCount == 0)
            return true;
        const int cards = d.HandCount[1];
        // Each entry claims a card of its own, so "7 7" needs two sevens in the hand.
        QList<bool> used(cards + 1, false);
        for (int e = 1; e <= h.SpokenCommandCount; ++e) {
            const int s = WhatSuitSpoken(h.SpokenCommands[e].SuitWord);
            const int r = WhatRankSpoken(h.SpokenCommands[e].RankWord);
            bool found = false;
            for (int k = 1; k <= cards && !found; ++k) {
                const qint16 card = d.PlayerHand[k];
                if (used[k] || card <= 0 || card == 999)
                    continue;
                // Zero, from a part not yet spoken or from "Stock", matches anything. Half-named
                // cards can so pass while the person is still speaking: "Hearts" alone needs just
                // one heart in the hand.
                if ((s == 0 || game::Suitof(card) == s) && (r == 0 || game::Valueof(card) == r)) {
                    used[k] = true;
                    found = true;
                }
            }
            if (!found)
                return false;
        }
        return true;
    });
}

void ShowSoFar(int mode)
{
    shell::Trap("Speech:ShowSoFar", [mode] {
        auto& h = L();
        auto& heard = Audio.Heard;
        auto& d = game::Deal;
        heard.SpokenCommandWidth = 0;
        const bool confirm = ConfirmationOn();
        QString text;
        for (int i = 1; i <= h.SpokenWordCount; ++i) {
            text += h.SpokenWords[i] + " ";
            // Measures the words before the rejected one: when the 9 of "Play 7 9" is refused, the
            // width covers "Play 7 " and, further down, half a space more. A lone rejected word
            // leaves it at 0.
            if (mode == 3 && i < h.SpokenWordCount)
                heard.SpokenCommandWidth += table::StatusBarTextWidth(h.SpokenWords[i] + " ");
        }
        if (h.SpokenWordCount > 0 && mode != 2 && mode != 3)
            text += confirm && h.SpeechInputState == kComplete ? "?" : "...";
        heard.SpokenCommandText = text;
        if (mode == 3) {
            h.SpeechInputState = h.SavedInputState;
            // A mark one below the count is how ProcessWord knows that the last word must go. With
            // three words it is 2 here; after an accepted word it equals the count.
            h.RejectedWordMark = qint16(h.SpokenWordCount - 1);
            if (heard.SpokenCommandWidth > 0)
                heard.SpokenCommandWidth += table::StatusBarTextWidth(" ") / 2;
            SayAgain();
        } else {
            h.RejectedWordMark = h.SpokenWordCount;
        }
        if (heard.SpokenCommandText.isEmpty()) {
            table::DrawButtonDown(10);
            return;
        }
        if (d.NewCardMark) {
            d.NewCardMark = 0;
            d.NewCardSlot = 0;
            cards::ShowPlayer(true);
        }
        heard.SpeechRecIndicator = qint16(mode);
        table::Services.StatusBarUnderline = mode != 2 && confirm ? -1 : 0;
        table::DrawButtonDown(111);
        table::Services.StatusBarUnderline = 0;
        heard.SpeechRecIndicator = 0;
    }, mode);
}

bool ExecuteSpeechAction()
{
    return shell::Trap("Speech:ExecuteSpeechAction", [] {
        auto& h = L();
        const auto& d = game::Deal;
        // ValidSoFar rebuilds the entries only when a rank or suit was spoken, so without this
        // call a lone "Hint" would run on the entries of an earlier command.
        ConstructCommands();
        if (!ValidSoFar())
            return false;
        ShowSoFar(2);
        shell::WaitAMoment(kSpokenCommandShowMs);
        bool answer = true;
        // The hand as it was when the command began; a card is named once however often it is said.
        const int cards = d.HandCount[1];
        QList<qint16> hand(cards + 1, 0);
        for (int k = 1; k <= cards; ++k)
            hand[k] = d.PlayerHand[k];
        QList<bool> used(cards + 1, false);
        const int entries = h.SpokenCommandCount;
        QList<SpokenCommand> list;
        for (int e = 1; e <= entries; ++e)
            list.append(h.SpokenCommands[e]);
        for (const SpokenCommand& entry : list) {
            const QString& word = entry.CommandWord;
            if (word == "Preferences") {
                // Cleared before the knock, so that the menu routine starts with no spoken command
                // pending. "Play" clears afterwards, once its card has been released.
                ResetSpeechActions();
                auto& pd = prefsdialog::PrefDialog;
                pd.PrefSection = kMicrophonePage;
                pd.PrefStartNode = pd.ConfigNodeTable[kMicrophonePage];
                shell::Knock(Neighbours.ClickmenuConfigure);
            } else if (word == "Hint") {
                ResetSpeechActions();
                shell::Knock(Neighbours.DoHint, 1);
            } else if (word == "Cut") {
                ResetSpeechActions();
                game::Deal.CutState = 2; // as the cut button does
            } else if (word == "Assist") {
                ResetSpeechActions();
                shell::Knock(Neighbours.ClickmenuAssist);
            } else if (word == "Exit") {
                ResetSpeechActions();
                shell::Knock(Neighbours.ClickmenuQuit);
            } else if (word == "Play") {
                const int n = ConvertSpokenCard(entry.RankWord, entry.SuitWord);
                int slot = 0;
                // A hand entry divided by ten gives the card number, so the Queen of Hearts, 13 x
                // 3 + 12 = 51, matches entries 510 to 519.
                for (int k = 1; k <= cards && !slot; ++k)
                    if (!used[k] && hand[k] / 10 == n)
                        slot = k;
                if (!slot) {
                    SayAgain();
                    answer = false;
                    continue;
                }
                used[slot] = true;
                // The left edge of the card: with the hand at 100 and a width of 20, slot 3 gives
                // 140, so the press lands at 151 and the release at 141.
                const double x = d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1];
                Audio.Voice.SpokenPlayActive = -1;
                shell::Knock(Neighbours.PlayerMouseDown, 2, 0, x + 11, 1.0);
                shell::Knock(Neighbours.PlayerMouseUp, 2, 0, x + 1, 1.0);
                Audio.Voice.SpokenPlayActive = 0;
                ResetSpeechActions();
            } else {
                // "Undo" and a command without a word have nothing to do at the table.
                answer = false;
                break;
            }
        }
        return answer;
    });
}

int WhatSuitSpoken(const QString& word)
{
    static const QHash<QString, int> suits = {{"Hearts", 4}, {"Clubs", 1}, {"Diamonds", 2}, {"Spades", 3}};
    return suits.value(word, 0);
}

int WhatRankSpoken(const QString& word)
{
    static const QHash<QString, int> faces = {{"Ace", 14}, {"King", 13}, {"Queen", 12}, {"Jack", 11}};
    if (faces.contains(word))
        return faces.value(word);
    bool numeric = false;
    const int n = word.toInt(&numeric);
    return numeric ? n : 0;
}

int ConvertSpokenCard(const QString& rankWord, const QString& suitWord)
{
    // The card number n = 13 x (suit - 1) + value with the ace as 1; "Stock" (suit 0) matches no card.
    const int s = WhatSuitSpoken(suitWord);
    // The ace needs its own branch because WhatRankSpoken gives 14 for it: the Ace of Spades would
    // come out as 13 x 2 + 14 = 40, the number of the Ace of Hearts, instead of 27.
    if (rankWord == "Ace")
        return 13 * (s - 1) + 1;
    return 13 * (s - 1) + WhatRankSpoken(rankWord);
}

void SayAgain()
{
    SpeakOut(0, "Say Again");
}

// A count of 0 is enough to forget the words; their texts and classes stay in the slots until
// overwritten. The status bar is drawn last, when the heard text is already gone.
void ResetSpeechActions()
{
    shell::Trap("Speech:ResetSpeechActions", [] {
        auto& h = L();
        auto& v = Audio.Voice;
        auto& heard = Audio.Heard;
        h.SpokenWordCount = 0;
        h.RejectedWordMark = 0;
        v.SpeechDialogOpen = 0;
        v.VoiceDialogOpen = 0;
        h.SpeechInputState = kCollecting;
        h.SavedInputState = kCollecting;
        heard.SpeechRecIndicator = 0;
        heard.SpokenCommandText.clear();
        v.SpokenPlayActive = 0;
        heard.SpokenCommandWidth = 0;
        table::DrawButtonDown(10);
    });
}

void ProcessWord()
{
    shell::Trap("Speech:ProcessWord", [] {
        auto& h = L();
        auto& d = game::Deal;
        if (MouseBusy())
            return;
        const qint16 c = WhatTypeIsIt(h.SpokenWord);
        bool valid = false;
        if (!IsExpected(c)) {
            SayAgain();
        } else {
            // Drops the word rejected last time: with count 3 and mark 2 the count falls to 2, and
            // a new word takes slot 3.
            if (h.SpokenWordCount > 0 && h.RejectedWordMark == h.SpokenWordCount - 1)
                --h.SpokenWordCount;
            switch (c) {
            case kConfirmWord:
                if (h.SpeechInputState == kComplete) {
                    if (!ExecuteSpeechAction()) {
                        // The "OK" was not stored, so this marks the command's own last word as
                        // rejected, and the next known word drops it.
                        ShowSoFar(3);
                        return;
                    }
                    h.SpokenWordCount = 0;
                    break;
                }
                if (!AppendWord("OK", c, true)) {
                    SayAgain();
                    return;
                }
                // An early "OK" is put in the buffer just to be shown as the rejected word.
                ShowSoFar(3);
                return;
            case kForgetWord:
                h.SavedInputState = kCollecting;
                break;
            case kTakeBackWord:
                h.SavedInputState = kCollecting;
                if (h.SpokenWordCount > 0) {
                    --h.SpokenWordCount;
                    ShowSoFar(1);
                }
                break;
            case kJunkWord:
                // Adds nothing, but a rejected word has been dropped above, and what remains is
                // checked and shown again below.
                break;
            default:
                if (!AppendWord(h.SpokenWord, c, false)) {
                    SayAgain();
                    return;
                }
                break;
            }
        }
        if (h.SpokenWordCount > 0) {
            // Words in the buffer take the status bar over from a notice; with an empty buffer a
            // notice is left standing and nothing is drawn.
            d.StatusNoticeText.clear();
            valid = ValidSoFar();
            ShowSoFar(valid ? 1 : 3);
        } else if (d.StatusNoticeText.isEmpty()) {
            h.SpeechInputState = kCollecting;
            ShowSoFar(1);
        }
        // A lone game command is complete once it has been shown.
        if (h.SpokenWordCount == 1 && c == kGameCommandWord && valid)
            h.SpeechInputState = kComplete;
    });
}

} // namespace audio
