/*
 * Makes the short remarks the program speaks. A situation code selects a list of wordings,
 * GetRandomSpeechCode selects one of them by index, and GetRandomText returns it with a space at
 * its end. The wordings depend on the current engine, which decides the emphasis marks, and some
 * also on the player's name, the deal's numbers or the clock. GameResultText is emptied after a
 * line is made, so it must be set anew before each request that is to speak a result.
 */
#include "audio/comments.h"

#include "audio/state.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/waits.h"

#include <QTime>
#include <chrono>
#include <map>
#include <random>

namespace audio {
namespace {
constexpr char kProductName[] = "Corvane Duel";
constexpr int kExitConfirmation = 111;

// Every wording of a situation: the terse one first, then the Standard ones. Empty when the
// situation has no lines.
QStringList Wordings(int situation)
{
    const auto& d = game::Deal;
    // A name is the person's text, never markup: for the engine that reads markup it is escaped,
    // and the speech service loses nothing of it to its own tag marker.
    QString player = prefs::Prefs.PlayerName;
    if (Audio.SpeechCurrent.Engine == kVoicePair)
        player = player.toHtmlEscaped();
    else if (Audio.SpeechCurrent.Engine == kVoiceControl)
        player.replace('\\', ' ');
    // Both numbers bring their own leading space, so a wording can append them straight to a word,
    // as in "You have tied round" + deal.
    const QString deal = " " + QString::number(d.RoundNumber);
    const QString gameNo = " " + QString::number(d.GameNumber);
    const QString product = kProductName;
    QString on, off;
    switch (Audio.SpeechCurrent.Engine) {
    case kVoiceControl: on = "\\emp\\"; break;
    case kVoicePair: on = "<emph>"; off = "</emph>"; break;
    default: break;
    }
    switch (situation) {
    case 1:
        return {"Welcome", "Welcome to " + product, "This is " + product, "Playing " + product,
                "Let's play " + product, "Starting " + product};
    case 2:
        // TimeOfDay ends its phrase with a space, so the name follows directly. The clock and the
        // name also keep this situation out of the cached ones in WordingsOf.
        return {"Hello", "Hello " + player, "Hi " + player, "Greetings " + player, TimeOfDay(1) + player,
                "Get ready " + player, "Good luck " + player, player + " let's play."};
    case 3: return {"Press deal", "Press button to start", "Press deal button", "Ready to start"};
    case 4:
        return {"My round", "Round " + deal + " to " + on + "me" + off, "I win round " + deal,
                "Round " + deal + " is " + on + "mine" + off, "You lose round " + deal};
    case 5:
        return {"Your round ", "Round " + deal + " to " + on + "you" + off, on + "You " + off + "win round " + deal,
                "Round " + deal + " is yours", "Your opponent lost round " + deal};
    case 6: return {"Tied Round", "Round " + deal + " is tied", "This is a tie", "You have tied round" + deal};
    case 7:
        return {"My game", on + "I " + off + "won game " + gameNo + " by " + d.GameResultText,
                on + "I " + off + "won game " + gameNo, "Game " + gameNo + " is " + on + "mine" + off};
    case 8:
        return {"Your game ", "You won game " + gameNo + " by " + d.GameResultText, "You won game " + gameNo,
                "Game " + gameNo + " is yours"};
    case 9:
        return {"Tied game", "We tied game " + gameNo + d.GameResultText, "This is a tie",
                "You have tied game" + gameNo};
    case 10: {
        // 32767 is the largest signed 16-bit number, so the question raises an overflow error here
        // instead of naming game 32768.
        if (d.GameNumber == 32767)
            CV_RAISE(shell::kErrOverflow, "Overflow");
        return {"Another?", "Play another?", "Another game?",
                "Continue to game " + QString::number(d.GameNumber + 1) + "?", "Should we continue?",
                "Do you want to go on?"};
    }
    case 11:
        return {"Sure?", "Are you sure?", "Please confirm", "Is this OK?", "May I carry on?", "Shall we carry on?",
                "OK to carry on?", "Should I continue?", "Is this alright?", "OK to continue?", "Alright to proceed?"};
    case kExitConfirmation:
        return {"Sure?", "Are you sure?", "Please confirm", "Is this OK?", "OK to finish?", "Are we done?",
                "Are we finished?", "Is this alright?", "Alright to finish?"};
    case 12:
        return {"Take care", "Take care " + player, TimeOfDay(2) + player, "See you later " + player,
                "So long " + player, "Goodbye " + player, on + "Bye " + off + " for now " + player,
                "Let's meet again soon " + player};
    case 13: return {"Cut", "Cut for deal", "Cut the cards", "Please cut"};
    case 14: return {"Cut", "Cut again", "Once more", "Recut the cards"};
    case 15: return {"Tied", "Tied cut", "Both the same", "No winner"};
    case 16: return {"Mine", "My deal", "Me to deal", on + "I " + off + "am dealing", on + "I " + off + "deal this"};
    case 17:
        return {"Yours", "Your deal", "You to deal", on + "You " + off + "are " + "dealing",
                on + "You " + off + "deal " + on + "this" + off};
    case 18:
        return {on + "I " + off + "start", on + "I " + off + "start " + d.StarterText, d.StarterText + ", I go first",
                on + "I " + off + "play first"};
    case 19:
        return {"You start", on + "You " + off + "start " + d.StarterText,
                d.StarterText + ", " + on + "You " + off + "go " + on + "first" + off,
                on + "You " + off + "play first", on + "Play your first card"};
    case 20:
        return {"Hint", "I would do this", "My suggestion is this", on + "This " + off + "might be " + on + "good" + off,
                "How about this?", on + "This " + off + "is what " + on + "I'd " + off + "do"};
    case 22: return {"Hello again", "Hello again" + QString(" ") + player, "Let us continue " + player, "Good luck " + player};
    case 23: return {"Goodbye", "Come back soon", "Until next time", "We're always open", "See you again", "Drop by any time"};
    case 24:
        return {"Resuming", "Continue your game", "Resuming your game", "Your game is restored",
                "Resuming where you left off"};
    case 51: return {"Play off", "Play off tricks", "Phase 2", "Play cards for tricks"};
    case 52: return {"Mine", "My trick", "That's " + on + "mine" + off, "This is " + on + "mine" + off, "Mine"};
    case 53: return {"Mine", "Mine again", "and another", "also mine", "Mine"};
    case 54: return {"Yours", on + "Your " + off + "trick", "That's yours", "This is yours", "Yours"};
    case 55: return {"Yours", "Yours again", "and another", "also yours", "Yours"};
    default: return {};
    }
}
// The wordings of a situation that hang on nothing but the engine's markup are made once per
// engine: the tricks' remarks are asked for many times a deal.
QStringList WordingsOf(int situation)
{
    // A situation may stand in this list only while its wordings use no name, number, result,
    // starter text or clock. Otherwise the text made at the first request would be spoken again
    // after those values had changed.
    switch (situation) {
    case 1: case 3: case 11: case kExitConfirmation: case 13: case 14: case 15: case 16: case 17:
    case 20: case 23: case 24: case 51: case 52: case 53: case 54: case 55:
        break;
    default:
        return Wordings(situation);
    }
    // The engine is part of the key because the same situation differs in markup: 52 holds "That's
    // <emph>mine</emph>" for the voice pair and "That's mine" for an engine without emphasis
    // marks. Entries stay until the program ends.
    static std::map<std::pair<int, int>, QStringList> made;
    const auto key = std::make_pair(situation, int(Audio.SpeechCurrent.Engine));
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, Wordings(situation)).first;
    return it->second;
}

} // namespace

QString GetRandomText(int situation)
{
    return shell::Trap("Speech:GetRandomText", [situation] {
        const QStringList wordings = WordingsOf(situation);
        // A situation without wordings gives this single space rather than an empty string.
        QString line = " ";
        if (!wordings.isEmpty()) {
            // The exit confirmation, 111, uses slot 11 and so shares its last number with
            // situation 11. The two lists begin with the same four wordings, so in Standard mode
            // "Please confirm" (number 2) in one is not followed by the same words in the other.
            const int slot = situation == kExitConfirmation ? situation - 100 : situation;
            // Index 0 is the terse wording, so the count handed over leaves it out: a list of five
            // gives a count of 4 and an index of 0 to 4.
            line = wordings[GetRandomSpeechCode(slot, int(wordings.size()) - 1)] + " ";
        }
        // Emptied for every situation, also those that do not speak the result. An error raised
        // while the wordings are made skips this step.
        game::Deal.GameResultText.clear();
        return line;
    }, situation);
}

int GetRandomSpeechCode(int slot, int count)
{
    // 0 selects the terse wording: outside mode 2, for a slot beyond the table of last numbers, or
    // when the list has nothing but that wording.
    if (Audio.SpeechCurrent.Mode != 2 || slot < 0 || slot >= kSpeechCodeSlots || count < 1)
        return 0;
    // Draws begin at 1, so a stored 0 means that nothing has been drawn for this slot yet and any
    // number will do.
    qint16& last = Audio.Speech.LastSpeechCode[slot];
    int n = 0;
    for (;;) {
        // Each pass seeds a new generator from the clock, so a repeated draw can differ only
        // because time has moved on.
        std::mt19937 draw(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
        const double r = std::uniform_real_distribution<double>(0.0, 1.0)(draw);
        // Spreads r evenly over 1 to count: with a count of 4, an r of 0.6 gives 1 + int(2.4) = 3.
        n = 1 + int(count * r);
        // A number equal to the last one is drawn again, so a remark is not repeated at once. This
        // needs a second number to move to; the wordings in this file have at least four entries,
        // which makes the count 3 or more.
        if (last == 0 || n != last)
            break;
        shell::GoDoEvents();
    }
    last = qint16(n);
    return n;
}

QString TimeOfDay(int kind)
{
    return TimeOfDayAt(kind, QTime::currentTime().hour());
}

QString TimeOfDayAt(int kind, int hour)
{
    // Each limit belongs to the later phrase: hour 12 is already afternoon and hour 18 evening.
    // The parting phrases change at other hours, so at 17 the greeting is "Good afternoon " but
    // the parting is "Have a pleasant evening ". Every kind other than 1 gives a parting.
    if (kind == 1)
        return hour < 12 ? "Good morning " : (hour < 18 ? "Good afternoon " : "Good evening ");
    return hour < 16 ? "Have a nice day " : (hour < 20 ? "Have a pleasant evening " : "Goodnight ");
}

} // namespace audio
