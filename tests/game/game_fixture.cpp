/*
 * Puts the game state, preferences and clock into known conditions for tests, then drives the
 * person's moves by direct calls. The fixtures build on each other through SetUp, while the free
 * functions write straight into the shared game::Deal, so a hand or stock laid by one stays there
 * for the next call. Hand and stock tables are filled from index 1, and card codes are multiples
 * of ten from 10 to 520.
 */
#include "tests/game/game_fixture.h"
#include "tests/support/wav.h"

#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/picturebox.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "shell/message.h"
#include "table/areas.h"
#include "window/state.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <set>

namespace gametest {

void GameTest::SetUp()
{
    ProgramTest::SetUp();
    // Each reading of the clock moves it on a second: every pause ends after one pump.
    platform::SetClockForTests([this] { return now += 1000; });
    auto& p = prefs::Prefs;
    p.AutoStart = -1;        // no start button before each deal
    p.NoStartReminder = -1;  // no reminder box of who starts
}

void GameTest::TearDown()
{
    // The clock's lambda holds this fixture's pointer, so it has to be replaced before the fixture
    // is destroyed.
    platform::SetClockForTests({});
}

void TurnsTest::SetUp()
{
    GameTest::SetUp();
    prefs::Prefs.PlayerName = "Casey";
    folder = shell::App.MakerFolder + "/Turn Data/";
    QDir().mkpath(folder);
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::remove(folder + f);
}

std::vector<int> CardsOf(const qint16* hand, int count)
{
    std::vector<int> cards;
    for (int i = 1; i <= count; ++i)
        if (hand[i] != 999 && hand[i] != 0)
            cards.push_back(hand[i]);
    return cards;
}

std::vector<qint16> LegalPersonSlots()
{
    std::vector<qint16> legal;
    // Slots count from 1, and a refusal code of 0 means the rules accept the card.
    for (qint16 s = 1; s <= game::Deal.HandCount[1]; ++s)
        if (game::PlayRefusal(game::kPerson, s) == 0)
            legal.push_back(s);
    return legal;
}

void PlaySlot(qint16 slot)
{
    game::Deal.SelectedHandPosition = slot;
    game::PlayerDiscard();
}

bool ReplyWins(int lead, int reply, int trumps)
{
    const int ln = lead / 10, rn = reply / 10;
    // Code 220 gives 22, so suit (22 - 1) / 13 + 1 = 2 and rank 21 % 13 + 1 = 9.
    const int ls = (ln - 1) / 13 + 1, rs = (rn - 1) / 13 + 1;
    auto rank = [](int n) { const int r = (n - 1) % 13 + 1; return r == 1 ? 14 : r; };
    if (ls == rs)
        return rank(rn) > rank(ln);
    // Reached only when the suits differ, so a trump lead cannot be beaten here; trumps of 0 means
    // no trump suit.
    return trumps != 0 && rs == trumps;
}

QString LongCardSound()
{
    const QString card = shell::App.DataFolder + "/long-card.wav";
    // Preferences change only once the file is written, so a failure leaves the sound settings as
    // they were.
    if (!testsupport::WriteRecognitionWav(card, std::vector<qint16>(10 * platform::kRecognitionRate, 0)))
        return {};
    prefs::Prefs.SoundCardPlace = card;
    prefs::Prefs.SoundEnabled = -1;
    shell::App.SoundAvailable = -1;
    return card;
}

void ThreeCardsAgainstTwo(qint16 computersSecond)
{
    auto& d = game::Deal;
    d.Phase = 1;
    d.TrumpSuit = 4;
    d.StockPosition = 27;
    d.Stock[27] = 470;
    d.SplitIndex[0] = d.SplitIndex[1] = game::kNoSplit;
    const qint16 person[] = {0, 220, 40, 50};
    for (int i = 1; i <= 3; ++i)
        d.PlayerHand[i] = person[i];
    d.HandCount[1] = 3;
    d.PlayerLiveCount = 3;
    d.OpponentHand[1] = 190;
    d.OpponentHand[2] = computersSecond;
    d.HandCount[0] = 2;
}

void LayStock(const std::vector<int>& person, const std::vector<int>& computer, const std::vector<int>& rest)
{
    auto& d = game::Deal;
    std::set<int> used;
    int pos = 1;
    // Cards alternate, person on odd positions and computer on even, so computer needs at least as
    // many cards as person. With six each, rest starts at position 13.
    for (size_t i = 0; i < person.size(); ++i) {
        d.Stock[2 * i + 1] = qint16(person[i]);
        d.Stock[2 * i + 2] = qint16(computer[i]);
        used.insert(person[i]);
        used.insert(computer[i]);
        pos = int(2 * i + 3);
    }
    for (int c : rest) {
        d.Stock[pos++] = qint16(c);
        used.insert(c);
    }
    // Unnamed cards follow in ascending order. The named cards must be distinct, since a repeat
    // would push this fill past position 52.
    for (int c = 10; c <= 520; c += 10)
        if (!used.count(c))
            d.Stock[pos++] = qint16(c);
    d.PackSize = 52;
    d.RedealSameCards = -1;
}

ShownMainWindow::ShownMainWindow()
{
    auto* client = new platform::PictureBox(&main);
    main.setCentralWidget(client);
    main.setGeometry(100, 50, 800, 600);
    main.show();
    table::RegisterMainWindow(&main, client);
    window::Main.MainLoaded = -1;
    parked = main.mapToGlobal(QPoint(790, 5));
}

ShownMainWindow::~ShownMainWindow()
{
    // Runs before the main member is destroyed, so the table never keeps a pointer to a dead
    // window.
    window::Main.MainLoaded = 0;
    table::RegisterMainWindow(nullptr, nullptr);
}

bool ShownMainWindow::ParkPointer() const
{
    QCursor::setPos(parked);
    return QCursor::pos() == parked;
}

} // namespace gametest
