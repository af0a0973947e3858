/*
 * Builds and runs the modal scoreboard dialog, which lists either finished games from the record
 * file or the deals of the game in progress, and can start a listed game again from its seed.
 * ShowScoreboardWindow constructs the widgets, Form_Load adapts them to the request, LoadScores
 * fills ScoreList with sums and counts, and ShowScores paints one page of it. The skill buttons go
 * back through LoadScores, while scrolling and clicking only repaint through ShowScores. RowGame
 * and the Selected fields carry the state between paints: they tell a click which slots hold a
 * game and give Command1_Click the seed to deal from.
 */
#include "scores/scorewindow.h"

#include "audio/speech.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/modal.h"
#include "platform/picture.h"
#include "platform/pointer.h"
#include "prefs/state.h"
#include "scores/records.h"
#include "scores/state.h"
#include "scores/textbox.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/values.h"
#include "strategy/state.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

namespace scores {

namespace {

// Besides the page size, this is the divisor by which Scorebox_MouseDown turns a height into a
// slot, so it has to agree with the number of whole rows the list font leaves in ScoreBox.
constexpr int kRowsShown = 14;
// RowGame is indexed by slot from 1, so its 16 entries just hold slot 15; a larger value here
// needs a larger array.
constexpr int kRowSlots = 15;       // a 15th row is drawn and cut off by the box's lower edge
constexpr int kListGrowth = 50;
constexpr int kButtonMargin = 8;
constexpr QRgb kReplayableBar = 0xFF00FF00;   // light green
constexpr QRgb kAutoPlayBar = 0xFF00FFFF;     // light cyan: a game of automatic play
constexpr QRgb kFlatOptionBack = 0xFFC0C0C0;
// The first six positions are the skill numbers 0 to 5 that the filter compares with the records;
// position 6 stands for no filter.
const char* const kSkillCaptions[7] = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master", "All Opponents"};

// Takes the position and size in twips, so the layout figures below stay independent of the
// screen's pixel density.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsX(left), TwipsY(top), TwipsX(width), TwipsY(height));
}

// Turns a column stop into pixels by dividing by the screen scale and dropping the fraction: at a
// scale of 0.5, stop 45 lands at pixel 90.
int ScaledX(double px)
{
    return int(px / shell::App.ScreenScaleX);
}

QRgb Colour(qint32 ref)
{
    return platform::FromColorRef(ref);
}

} // namespace

ScoreboardWindow::ScoreboardWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kScoreboardCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Every control takes the window's small dialog font: at the toolkit's larger size the skill
    // captions would be cut at their buttons' edges.
    QFont dialog("MS Sans Serif");
    dialog.setPointSizeF(8.25);
    setFont(dialog);
    shell::HelpOnF1(this, [] { return shell::kHelpScoreboard; });
    TitleBar = new QLabel(kNoGames, this);
    TitleBar->setAlignment(Qt::AlignCenter);
    Place(TitleBar, 450, 180, 5235, 240);
    Heading = new TextBox(this, false);
    Place(Heading, 450, 540, 5232, 240);
    ScoreBox = new TextBox(this);
    Place(ScoreBox, 450, 810, 5235, 2790);
    ScoreBox->Pressed = [this](int y) { Scorebox_MouseDown(y); };
    QFont list = ScoreBox->font();
    list.setPointSizeF(kListFontPoints);
    ScoreBox->setFont(list);
    Scroller = new QScrollBar(Qt::Vertical, this);
    Place(Scroller, 5715, 810, 240, 2790);
    // Range and value are set before valueChanged is connected. Connected earlier, these changes
    // would run ShowScores while PlayerGrand and Command1 are still null.
    Scroller->setMinimum(1);
    Scroller->setPageStep(kRowsShown);
    Scroller->setValue(1);
    Scroller->hide();
    connect(Scroller, &QScrollBar::valueChanged, this, [this] { Scroller_Change(); });
    GrandTotals = new QLabel("  Totals", this);
    Place(GrandTotals, 450, 3630, 5235, 240);
    PlayerGrand = new QLabel(this);
    PlayerGrand->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(PlayerGrand, 3210, 3645, 1320, 195);
    OpponentGrand = new QLabel(this);
    OpponentGrand->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(OpponentGrand, 4245, 3645, 1185, 195);
    ScoreSkillFrame = new QGroupBox("Scores Of Games Against:", this);
    Place(ScoreSkillFrame, 450, 3870, 5235, 1365);
    const int lefts[3] = {810, 2610, 4230};
    for (int i = 0; i < 7; ++i) {
        // The buttons are children of the dialog and not of the frame around them, so they are
        // placed in window coordinates and Form_Load has to hide them separately. Sharing one
        // parent also makes them exclusive. Button 4, for example, falls in column 1 of the second
        // row, at 2610, 4500.
        SkillOption[i] = new QRadioButton(kSkillCaptions[i], this);
        if (i < 6)
            Place(SkillOption[i], lefts[i % 3], i < 3 ? 4230 : 4500, i % 3 == 2 ? 1095 : 1170, 225);
        else
            Place(SkillOption[i], 2610, 4860, 1635, 240);
        // The clicked signal comes from the person's click and not from setChecked, so checking
        // the last button below does not load scores before the window is set up.
        connect(SkillOption[i], &QRadioButton::clicked, this, [this, i] { SkillOption_Click(i); });
    }
    SkillOption[6]->setChecked(true);
    Command2 = new QPushButton("Help", this);
    Place(Command2, 480, 5400, 1395, 405);
    Command1 = new QPushButton("Replicate", this);
    Place(Command1, 2400, 5400, 1395, 405);
    Command1->setEnabled(false);
    OKButton = new QPushButton("OK", this);
    Place(OKButton, 4200, 5400, 1395, 405);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed
    // elsewhere in the window would then press one of them.
    for (QPushButton* b : {Command1, Command2, OKButton})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    // Tall enough for the button row, which the designed height would cut off here.
    setFixedSize(TwipsX(6405), TwipsY(5400 + 405) + kButtonMargin);
}

// A request other than 1 takes its rows from the round table, but Form_Load removes the skill
// controls for request 2 alone.
bool ScoreboardWindow::GameDisplay() const
{
    return Board.ScoreDisplayRequest == 1;
}

// Has to run once after construction and before the dialog is shown: it fits the layout to the
// request, applies the colours and loads the first list.
void ScoreboardWindow::Form_Load()
{
    shell::Trap("Scoreboa:Form_Load", [this] {
        const auto& p = prefs::Prefs;
        ScoreBox->Back = Colour(p.DialogBackColor);
        // The deals of one game have no skill to filter by, so the frame and its buttons go, the
        // button row moves up into their place and the window is shortened to match.
        if (Board.ScoreDisplayRequest == 2) {
            ScoreSkillFrame->hide();
            for (QRadioButton* o : SkillOption)
                o->hide();
            // The whole button row comes up with the window's foot, not OK alone.
            for (QPushButton* b : {Command2, Command1, OKButton})
                b->move(b->x(), ScoreSkillFrame->y() + OKButton->height() / 3);
            setFixedHeight(TwipsY(4980 - 405));
        }
        if (auto* main = window::MainWindow()) {
            // Centred on the main window and ten pixels lower: a main window 1000 wide at 100 puts
            // a dialog 400 wide at 100 + 300 = 400.
            const QRect m = main->frameGeometry();
            move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2 + 10);
        }
        // Matches the seventh button, which the constructor checked, and must be set before
        // LoadScores reads it.
        SkillFilter = -1;
        audio::SpeakOut(0, GameDisplay() ? "Game scoreboard" : "Round scoreboard");
        if (p.No3D) {
            for (QWidget* w : std::initializer_list<QWidget*>{TitleBar, Heading, GrandTotals}) {
                w->setAutoFillBackground(true);
                QPalette pal = w->palette();
                pal.setColor(QPalette::Window, QColor::fromRgb(Colour(p.DialogBackColor)));
                w->setPalette(pal);
            }
            Heading->Back = Colour(p.DialogBackColor);
            for (QRadioButton* o : SkillOption) {
                // A button fills with its button colour unless told to use the window's.
                o->setBackgroundRole(QPalette::Window);
                o->setAutoFillBackground(true);
                QPalette pal = o->palette();
                pal.setColor(QPalette::Window, QColor::fromRgb(kFlatOptionBack));
                o->setPalette(pal);
            }
        }
        // Listed numbers start at 1, so 0 matches no row and the list opens without a selection.
        SelectedGame = 0;
        LoadScores(true);
        ScoreBox->update();
        if (p.AutoDialog && !strategy::Auto.AutoPlayActive)
            platform::MovePointer(OKButton, OKButton->rect().center());
        shell::SetMousePointer(96);
    });
}

// Rebuilds the list from its source each time. The sums and the won counts cover just the rows
// that pass the filter, but a game keeps its position in the whole file as its number: skills 2,
// 0, 2 under filter 2 list games 1 and 3. The heading is drawn on the first load and left standing
// when only the filter changes.
void ScoreboardWindow::LoadScores(bool drawHeading)
{
    shell::Trap("Scoreboa:LoadScores", [&] {
        // Entry 0 is unused, so the list starts with room for 50 rows; row 51 finds a size of 51
        // and grows it to 101.
        ScoreList.assign(kListGrowth + 1, {});
        int records = 0;
        ListedRows = 0;
        PlayerSum = OpponentSum = 0;
        WonCount = NotWonCount = 0;
        auto addRow = [&](const std::array<double, 8>& row) {
            ++ListedRows;
            if (ListedRows >= int(ScoreList.size()))
                ScoreList.resize(ScoreList.size() + kListGrowth, {});
            ScoreList[size_t(ListedRows)] = row;
            PlayerSum += qint32(row[4]);
            OpponentSum += qint32(row[5]);
        };
        // Holds the file's size in bytes or the number of deals, and zero skips painting. A filter
        // that matches no game leaves it positive, so ShowScores still runs and wipes the rows of
        // the previous filter.
        qint64 noted = 0;
        if (GameDisplay()) {
            const QString path = game::GameRecordFile();
            const QFileInfo file(path);
            if (!file.exists())
                CV_RAISE(shell::kErrFileNotFound, "File not found");
            noted = file.size();
            const auto bytes = ReadWholeFile(path, kRecordFileLimit);
            if (!bytes)
                CV_RAISE(shell::kErrFileIO, "Device I/O error");
            const auto games = ParseGameRecords(*bytes);
            if (!games)
                CV_RAISE(62, "Input past end of file");
            for (const GameRecord& g : *games) {
                // Counted before the filter is applied, which keeps the game numbers the same
                // under each skill.
                ++records;
                if (SkillFilter != -1 && SkillFilter != g.Skill)
                    continue;
                addRow({0, double(records), double(g.Date), double(g.Skill), double(g.PlayerPoints),
                        double(g.OpponentPoints), double(g.Pack), g.Seed});
                if (g.PlayerPoints > g.OpponentPoints)
                    ++WonCount;
                else
                    ++NotWonCount;
            }
        } else {
            const auto& b = Board;
            noted = b.RoundCount;
            for (int d = 1; d <= b.RoundCount; ++d) {
                const RoundRow& r = b.RoundTable[size_t(d)];
                // The round table's columns are reordered to the layout of a game row. Pack and
                // seed are 0, so a selected deal never enables Replicate.
                addRow({0, double(d), double(r[2]), double(r[1]), double(r[3]), double(r[4]), 0, 0});
            }
        }
        if (noted > 0) {
            if (ListedRows >= kRowsShown) {
                // The list opens on its last page: 20 rows give a maximum of 7, and rows 7 to 20
                // fill the 14 slots. The scroll bar's signal is blocked because ShowScores is
                // called directly, and Scroller_Change would paint the page a second time.
                const QSignalBlocker quiet(Scroller);
                Scroller->setMaximum(ListedRows - (kRowsShown - 1));
                Scroller->show();
                Scroller->setValue(ListedRows - (kRowsShown - 1));
                ShowScores(ListedRows - (kRowsShown - 1), 0);
            } else {
                ShowScores(1, 0);
                const QSignalBlocker quiet(Scroller);
                // A click passes the scroll bar's value on as the first row, so it has to be 1
                // even while the bar is hidden.
                Scroller->setValue(1);
                Scroller->hide();
            }
        }
        if (GameDisplay())
            TitleBar->setText(ListedRows > 0 ? QString("Games Won:  %1 %2,  Opponent %3")
                                                   .arg(prefs::Prefs.PlayerName)
                                                   .arg(WonCount)
                                                   .arg(NotWonCount)
                                             : QString(kNoGames));
        else
            TitleBar->setText("Scores For Current Game");
        if (drawHeading) {
            const QRgb ink = palette().color(QPalette::WindowText).rgb();
            Heading->Clear();
            // The heading uses the list's font and the same column stops as ShowScores; a stop
            // changed here has to change there too.
            Heading->setFont(ScoreBox->font());
            Heading->PrintEnding(GameDisplay() ? "Game" : "Round", ScaledX(45), 0, ink);
            Heading->PrintEnding("Date", ScaledX(105), 0, ink);
            Heading->Print("Result", ScaledX(122), 0, ink);
            Heading->Print("Skill", ScaledX(176), 0, ink);
            Heading->PrintEnding("Player", ScaledX(270), 0, ink);
            Heading->PrintEnding("Opponent", ScaledX(330), 0, ink);
        }
    }, drawHeading);
}

// The locale's short date; where it names the month in words and runs wider than the column, the
// same order in numbers, so it does not run into the game's number.
QString ScoreboardWindow::ColumnDate(const QDate& date, int room) const
{
    const QLocale locale = QLocale::system();
    const QString text = locale.toString(date, QLocale::ShortFormat);
    if (ScoreBox->TextWidth(text) <= room)
        return text;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // The order of the letters in the locale's pattern decides the numeric form: "yyyy-MMM-dd"
    // gives year first, "MMM d, yyyy" gives month first, and "d MMM yyyy" gives day first.
    const qsizetype d = format.indexOf('d'), m = format.indexOf('M'), y = format.indexOf('y');
    if (y >= 0 && (d < 0 || y < d))
        return date.toString("yy-MM-dd");
    return date.toString(m >= 0 && d >= 0 && m < d ? "MM/dd/yy" : "dd/MM/yy");
}

// Paints the page that begins at startRow. With selected at 0 the row whose number is SelectedGame
// is highlighted, so a selection survives scrolling and filtering; otherwise selected is the
// clicked slot, and its game becomes the new selection.
void ScoreboardWindow::ShowScores(int startRow, int selected)
{
    shell::Trap("Scoreboa:ShowScores", [&] {
        const auto& p = prefs::Prefs;
        // Slots below the last row must read 0, or a click on blank space would find a game from
        // the previous page.
        for (int& g : RowGame)
            g = 0;
        ScoreBox->Clear();
        // Stays false when the selected game is not on this page. Replicate is then hidden, while
        // SelectedGame is kept and the highlight returns when its row does.
        RowSelected = false;
        const int th = ScoreBox->TextHeight();
        int slot = 0;
        for (int r = startRow; r <= startRow + kRowSlots - 1 && r <= ListedRows; ++r) {
            ++slot;
            const auto& row = ScoreList[size_t(r)];
            const int y = (slot - 1) * th;
            if ((int(row[1]) == SelectedGame && selected == 0) || slot == selected) {
                SelectedGame = int(row[1]);
                SelectedPack = int(row[6]);
                SelectedSeed = row[7];
                ScoreBox->FillBar(y, th, SelectedPack != 0 ? kReplayableBar : kAutoPlayBar);
                RowSelected = true;
            }
            const QRgb ink = Colour(row[4] > row[5] ? p.ScoreWinColor : p.ScoreLossColor);
            ScoreBox->PrintEnding(shell::RightFormat(row[1], "####") + ".", ScaledX(45), y, ink);
            RowGame[slot] = int(row[1]);
            // Dates are counted in days from 30 December 1899, so a decoded 36526 is 1 January
            // 2000.
            const QDate date = QDate(1899, 12, 30).addDays(qint64(DateDecode(qint32(row[2]))));
            // The number ends at stop 45 and the date at stop 105; the date may fill what lies
            // between, less one blank.
            ScoreBox->PrintEnding(ColumnDate(date, ScaledX(105) - ScaledX(45) - ScoreBox->TextWidth(" ")), ScaledX(105), y,
                                  ink);
            ScoreBox->Print(row[4] > row[5] ? "Won" : row[4] < row[5] ? "Lost" : "Tied", ScaledX(122), y, ink);
            // A skill no level has (old records) shows as an empty cell.
            const int skill = int(row[3]);
            if (skill >= 0 && skill <= 5)
                ScoreBox->Print(window::Main.SkillNames[skill], ScaledX(176), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(row[4], "#######0"), ScaledX(270), y, ink);
            ScoreBox->PrintEnding(shell::RightFormat(row[5], "#######0"), ScaledX(330), y, ink);
        }
        // These are the sums over the whole filtered list, not over the page being shown.
        PlayerGrand->setText(QString::number(PlayerSum));
        OpponentGrand->setText(QString::number(OpponentSum));
        Command1->setVisible(RowSelected);
        // A row without a pack number shows the button but leaves it disabled.
        Command1->setEnabled(RowSelected && SelectedPack > 0);
    }, startRow, selected);
}

void ScoreboardWindow::Scorebox_MouseDown(int y)
{
    shell::Trap("Scoreboa:Scorebox_MouseDown", [&] {
        // In a box 280 pixels high, y = 45 gives 45 / 280 * 14 = 2.25 and so slot 3. Rounding down
        // with floor sends a y above the box to slot 0 or less, which the range check rejects;
        // plain truncation would make it slot 1.
        const int slot = int(std::floor(double(y) / ScoreBox->height() * kRowsShown)) + 1;
        if (slot >= 1 && slot <= kRowsShown && RowGame[slot] != 0)
            ShowScores(Scroller->value(), slot);
    }, y);
}

// The whole list is loaded again, so the sums, the title and the scroll range follow the new
// filter.
void ScoreboardWindow::SkillOption_Click(int index)
{
    shell::Trap("Scoreboa:SkillOption_Click", [&] {
        SkillFilter = index == 6 ? -1 : index;
        LoadScores(false);
    }, index);
}

// Passing 0 as the slot keeps the selection on its game and not on its place in the window.
void ScoreboardWindow::Scroller_Change()
{
    shell::Trap("Scoreboa:Scroller_Change", [this] { ShowScores(Scroller->value(), 0); });
}

void ScoreboardWindow::OKButton_Click()
{
    shell::Trap("Scoreboa:OKButton_Click", [this] {
        if (!window::Main.ModalWindowUp)
            window::CheckMousePosition();
        accept();
    });
}

void ScoreboardWindow::Command2_Click()
{
    shell::Trap("Scoreboa:Command2_Click", [] { shell::ShowHelp(shell::kHelpScoreboard); });
}

// Copies the selected seed into the deal state and starts a redeal. It relies on ShowScores having
// set SelectedSeed, which holds because the button is enabled only with a selected row on the
// page.
void ScoreboardWindow::Command1_Click()
{
    shell::Trap("Scoreboa:Command1_Click", [this] {
        if (table::Services.WaitingForStart) {
            shell::SoundBell();
            shell::ShowMessage("You must start Corvane Duel first.", 1, "OK", "", "", "", 1, kReplicateCaption);
            accept();
            return;
        }
        if (shell::ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1, kReplicateCaption) != 1)
            return;
        if (!window::Main.ModalWindowUp)
            window::CheckMousePosition();
        // This only ends the dialog's modal loop; the rest of the handler still runs before
        // control returns to ShowScoreboardWindow.
        accept();
        table::ClearScoresheet();
        // Has to be in place before InitiateRedeal, which deals from it.
        game::Deal.DealSeed = SelectedSeed;
        // The first deal is dealt afresh from the seed, as a restarted game is; keeping the cards
        // would replay the deal on the table instead of the recorded game's first.
        game::InitiateRedeal(false);
    });
}

// The dialog lives on the stack, so its widgets and list are destroyed on return and each opening
// starts afresh.
void ShowScoreboardWindow()
{
    ScoreboardWindow w(window::MainWindow());
    w.Form_Load();
    platform::RunModal(w);
}

} // namespace scores
