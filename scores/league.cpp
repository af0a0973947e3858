/*
 * Ranks the players by average points per finished game and shows the result in a modal window.
 * ShowLeagueTable creates the window, calls Form_Load to lay it out and fill it from RankPlayers,
 * and only then runs it. Form_Load also finds the current player's rank, which Form_Activate
 * speaks. The Done button closes the window through Command1_Click.
 */
#include "scores/league.h"

#include "audio/speech.h"
#include "platform/modal.h"
#include "platform/picture.h"
#include "platform/pointer.h"
#include "prefs/state.h"
#include "scores/activation.h"
#include "scores/playerlist.h"
#include "scores/records.h"
#include "scores/textbox.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/state.h"
#include "shell/values.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"

#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace scores {

namespace {

// Positions and widths that go through TwipsX or TwipsY before use, unlike kListLeftPx, which goes
// through ScaledX.
constexpr int kBoxLeft = 180, kBoxTop = 540, kBoxWidth = 4785;
constexpr int kWindowWidth = 5115;
constexpr int kDoneLeft = 1800, kDoneWidth = 1365, kDoneHeight = 375;
constexpr int kListLeftPx = 12;   // the list box's left edge: the headings line up with its columns

// Column positions are written for a scale of 1 and divided by the screen scale: at a scale of
// 0.5, column 95 is drawn at 190. The fraction is cut off.
int ScaledX(double px)
{
    return int(px / shell::App.ScreenScaleX);
}

} // namespace

std::vector<LeagueRow> RankPlayers()
{
    std::vector<LeagueRow> ranked;
    for (const ListingEntry& e : PlayerListing()) {
        if (!e.Player)
            continue;
        LeagueRow r;
        // Slots count the players only, so skipped listing entries leave no gaps. The slot later
        // separates equal averages.
        r.Slot = int(ranked.size()) + 1;
        r.Name = e.Name;
        int games = 0;
        for (const FinishedGame& g : ReadFinishedGames(ScoreboardPath(e.Name))) {
            // Only a strictly higher score is a win, so a tie adds to Lost.
            if (g.Opponent < g.Player)
                ++r.Won;
            else
                ++r.Lost;
            r.For += g.Player;
            r.Against += g.Opponent;
            ++games;
        }
        // The default rounding mode goes to the even neighbour at a half.
        r.Average = games ? int(std::nearbyint(double(r.For) / games)) : 0;
        // A player without finished games is kept, with an average of 0 and no division. At a
        // half, 205 points in 2 games give 102.5 and so 102, while 207 give 103.5 and so 104.
        ranked.push_back(r);
    }
    // The keys sort as text, and are read from the last.
    auto key = [](const LeagueRow& r) { return shell::RightFormat(r.Average, "00000") + "," + QString::number(r.Slot); };
    // The five-digit form makes text order agree with number order: 00102 comes before 00095.
    // Slots are compared without padding, so at equal averages slot 9 ranks ahead of slot 10. No
    // two slots are the same, so no two keys are equal.
    std::sort(ranked.begin(), ranked.end(), [&](const LeagueRow& a, const LeagueRow& b) { return key(a) > key(b); });
    // Ranks run from 1 without gaps or sharing, even for equal averages; Form_Load relies on this
    // to give each row its own line.
    for (size_t i = 0; i < ranked.size(); ++i)
        ranked[i].Rank = int(i) + 1;
    return ranked;
}

LeagueTable::LeagueTable(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kLeagueCaption);
    // Only a title bar is asked for, without a close button, in line with the reject override that
    // ignores Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    shell::HelpOnF1(this, [] { return shell::kHelpScoreRecords; });
    QFont bold = font();
    bold.setBold(true);
    // The font is set before Form_Load runs because the row height, and with it the window height,
    // is taken from its metrics.
    bold.setPointSizeF(kListFontPoints);
    setFont(bold);
    Headings = new TextBox(this, false);
    ScoreBox = new TextBox(this);
    Command1 = new QPushButton("Done", this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    new ActivationWatch(this, [this] { Form_Activate(); });
}

void LeagueTable::Form_Load()
{
    shell::Trap("Leagueta:Form_Load", [this] {
        ScoreBox->Back = platform::FromColorRef(prefs::Prefs.DialogBackColor);
        const int boxLeft = TwipsX(kBoxLeft), boxTop = TwipsY(kBoxTop);
        const int th = fontMetrics().height();
        // The headings sit 1.3 text heights above the box: with a height of 20 they start 26 above
        // it and leave a gap of 6.
        Headings->setGeometry(0, boxTop - int(1.3 * th), TwipsX(kWindowWidth), th);
        Headings->Back = palette().color(QPalette::Window).rgb();
        const QRgb ink = palette().color(QPalette::WindowText).rgb();
        // The heading line spans the window: each heading stands over its column of the box.
        Headings->Print("Player", ScaledX(kListLeftPx + 25), 0, ink);
        const std::pair<const char*, int> heads[] = {{"Won", 95}, {"Lost", 135}, {"For", 185}, {"Against", 245}, {"Average", 310}};
        for (const auto& [text, end] : heads)
            Headings->PrintEnding(text, ScaledX(kListLeftPx + end), 0, ink);

        // Sized to the players before the rows are read, so a fault leaves a window that fits.
        const int n = int(PlayerList().size());
        // One text line per player plus 6 for the edges; the button and the window's height follow
        // from it, so the window grows with the number of players.
        const int boxHeight = n * th + 6;
        const int doneTop = boxTop + boxHeight + 15;
        ScoreBox->setGeometry(boxLeft, boxTop, TwipsX(kBoxWidth), boxHeight);
        Command1->setGeometry(TwipsX(kDoneLeft), doneTop, TwipsX(kDoneWidth), TwipsY(kDoneHeight));
        setFixedSize(TwipsX(kWindowWidth), doneTop + TwipsY(kDoneHeight) + 40);
        // Centred on the main window, 10 lower than the exact middle; without a main window the
        // position is left alone.
        if (auto* main = window::MainWindow()) {
            const QRect m = main->frameGeometry();
            move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2 + 10);
        }

        // Stays 0 if the current player's name is not among the rows.
        MyRank = 0;
        Rows = RankPlayers();
        for (const LeagueRow& r : Rows) {
            // The rank fixes the line: with a text height of 20, rank 1 is drawn at 0 and rank 3
            // at 40.
            const int y = (r.Rank - 1) * th;
            ScoreBox->PrintEnding(shell::RightFormat(r.Rank, "#0") + ". ", ScaledX(20), y, ink);
            if (prefs::Prefs.PlayerName == r.Name)
                MyRank = r.Rank;
            ScoreBox->Print(r.Name, ScaledX(25), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(r.Won, "###0"), ScaledX(95), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(r.Lost, "###0"), ScaledX(135), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(r.For, "######0"), ScaledX(185), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(r.Against, "######0"), ScaledX(245), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(r.Average, "####0"), ScaledX(310), y, ink);
        }
    });
    // Ends the inhibit that ShowLeagueTable began before it created the window, so that Done can
    // be clicked.
    window::MouseInhibit(false);
    // The pointer is not moved during automatic play, whatever the preference says.
    if (prefs::Prefs.AutoDialog && !strategy::Auto.AutoPlayActive)
        platform::MovePointer(Command1, Command1->rect().center());
}

void LeagueTable::Form_Activate()
{
    shell::Trap("Leagueta:Form_Activate", [this] { audio::SpeakOut(0, "You are number " + QString::number(MyRank)); });
}

void LeagueTable::Command1_Click()
{
    shell::Trap("Leagueta:Command1_Click", [this] {
        window::CheckMousePosition();
        // accept is the way to close here, since reject is overridden to do nothing.
        accept();
    });
}

void ShowLeagueTable()
{
    window::MouseInhibit(true);
    LeagueTable table(window::MainWindow());
    // Must come before RunModal: until then the window has neither its size nor its rows, and
    // MyRank is not set for the spoken line.
    table.Form_Load();
    platform::RunModal(table);
}

} // namespace scores
