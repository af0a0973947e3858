// The score sheet beside the table, written like a paper score pad: a heading, one row per
// finished deal, the totals and the deal in play. Every redraw writes it whole from the score
// tables; the title and the two banners carry the games won where the person wants them.
#include "game/state.h"
#include "online/state.h"
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/sheet.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/state.h"
#include "shell/values.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"
#include "window/state.h"

#include <QFontMetricsF>
#include <QMainWindow>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace scores {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr qint32 kDarkBlueRef = 0x800000;   // red 0, green 0, blue 128, as a stored colour
constexpr QRgb kDarkRed = 0xFF800000u;
constexpr QRgb kBlue = 0xFF0000FFu;
// Serves as the font to switch to and also as the mark by which Handwriting recognises that the
// switch was made.
constexpr char kHandwriting[] = "Pellmoor";
// Heads shrunk to fit their halves stay readable: they are never set below this share of the
// sheet's own size, and what is still too wide at that size is shortened instead.
constexpr double kSmallestHeadShare = 0.85;
constexpr double kHeadClearPx = 3; // pixels a head keeps from the sheet's edge and the middle line

// Written as the number-to-text conversion writes it: a blank before a number that is not negative.
QString SignedText(int n)
{
    // 3 becomes " 3" and -3 stays "-3", so a caller that adds a blank of its own gets two before a
    // positive number.
    return n >= 0 ? " " + QString::number(n) : QString::number(n);
}

// Gives null when drawing is off or the sheet has no box; callers test this before touching the
// picture.
platform::Picture* SheetPicture()
{
    auto& area = table::Services.Scoresheet;
    if (!table::Drawing() || !table::BoxOf(area))
        return nullptr;
    return &table::Pic(area);
}

// Reads the preference at each call, which lets RedrawScoresheet recolour the rows by changing the
// preference for the length of one redraw.
QRgb TextColour()
{
    return platform::FromColorRef(prefs::Prefs.ScoresheetTextColor);
}

// The sheet's own font, as the picture box keeps it between writes.
QFont& SheetFont()
{
    // One font shared by the writers here, so bold, italic, size or family set for one line stays
    // in force until it is set back.
    return Sheet.Font;
}

// Measured against the picture's own image, as Put draws, so that widths and drawn text agree on
// resolution.
double Width(const platform::Picture& pic, const QString& text)
{
    return QFontMetricsF(SheetFont(), &pic.Image()).horizontalAdvance(text);
}

double LineHeight(const platform::Picture& pic)
{
    return QFontMetricsF(SheetFont(), &pic.Image()).height();
}

// Text with its top at the writing y; positions are worked out in fractions and drawn at the
// nearest whole pixel, halves to the even one.
void Put(platform::Picture& pic, double x, const QString& text)
{
    // Draws without moving the writing position, which is how two cells share one line; EndLine
    // moves on. The ascent is added because drawText wants the baseline and Sheet.Y is the top of
    // the text.
    QPainter p(&pic.Image());
    p.setFont(SheetFont());
    p.setPen(QColor::fromRgb(pic.ForeColor()));
    const QFontMetricsF m(SheetFont(), &pic.Image());
    p.drawText(QPointF(table::RoundEven(x), table::RoundEven(Sheet.Y) + m.ascent()), text);
}

// Advances by the height of the font in force now, so it has to be called before the font is set
// back.
void EndLine(const platform::Picture& pic)
{
    Sheet.Y += LineHeight(pic);
}

// Draws at the writing position without advancing it, and stays one pixel clear of each side.
void Rule(platform::Picture& pic)
{
    const int y = table::RoundEven(Sheet.Y);
    platform::DrawLine(pic, 1, y, pic.Width() - 2, y, pic.ForeColor());
}

bool Handwriting()
{
    return SheetFont().family() == kHandwriting;
}

} // namespace

// The You and Me preference wins over names, and without either the heads are Me and You. With
// names, the right head is the opponent's skill name, or the online peer's text once connected. A
// skill outside 0 to 5 leaves just a blank.
QPair<QString, QString> ColumnHeads()
{
    const auto& p = prefs::Prefs;
    QString left = "Me", right = "You";
    if (p.ScoresheetYouMe) {
        left = "You";
        right = "Me";
    } else if (p.ScoresheetNames) {
        left = p.PlayerName + " ";
        if (!online::Link.OnlineConnected) {
            const int skill = p.OpponentSkill[0];
            right = (skill >= 0 && skill <= 5 ? window::Main.SkillNames[skill] : QString()) + " ";
        } else {
            const QString& peer = online::Link.GameLink.PeerScoreText;
            right = peer.isEmpty() ? QString("Online") : peer;
        }
    }
    return {left, right};
}

namespace {

// Writes the optional games line, the game number and the two column heads from Sheet.Y down, and
// leaves Sheet.Y just under the last rule, where the rows begin.
void WriteHeading(platform::Picture& pic)
{
    const auto& p = prefs::Prefs;
    const auto& b = Board;
    const auto& d = game::Deal;
    const double W = pic.Width();
    const double H = pic.Height();
    pic.SetForeColor(TextColour());
    SheetFont().setItalic(false);
    if (p.SheetScores) {
        SheetFont().setBold(true);
        const QString games = QString::number(b.GamesWon) + " - " + QString::number(b.GamesLost);
        Put(pic, (W - Width(pic, games)) / 2, games);
        EndLine(pic);
        Rule(pic);
        SheetFont().setBold(false);
    }
    const QString game = "Game " + SignedText(d.GameNumber);
    Put(pic, (W - Width(pic, game)) / 2, game);
    EndLine(pic);
    Rule(pic);

    const auto [left, right] = ColumnHeads();
    const double keptSize = SheetFont().pointSizeF();
    const double headsTop = Sheet.Y;
    HeadsFit fit = FitHeads(left, right, W, keptSize, [&](const QString& s) { return Width(pic, s); });
    // The smaller size applies only if the heads are too wide, the preference allows it and
    // CanShrinkNames gives true; an empty answer counts as no. From 10 points, a computed 5.1 is
    // raised to 8.5.
    if (fit.Shrink && p.ShrinkScoresheetNames && table::CanShrinkNames(fit.NewSize).value_or(false))
        SheetFont().setPointSizeF(std::max(fit.NewSize, kSmallestHeadShare * keptSize));
    // Measured in the size just chosen, so letters are cut only for what shrinking did not solve.
    fit = TruncateHeads(left, right, W, [&](const QString& s) { return Width(pic, s); });
    // A head cut by six is still wider than its half on a narrow sheet: it is cut on until it
    // stands in its half clear of the sheet's edge and the middle line, keeping its first letter.
    for (QString* head : {&fit.Left, &fit.Right})
        while (head->size() > 1 && Width(pic, *head) > W / 2 - 2 * kHeadClearPx)
            head->chop(1);
    // Each head is centred in its own half: on a sheet 200 wide, a head of 60 starts at 20 on the
    // left and at 120 on the right.
    Put(pic, (W / 2 - Width(pic, fit.Left)) / 2, fit.Left);
    Put(pic, W / 2 + (W / 2 - Width(pic, fit.Right)) / 2, fit.Right);
    EndLine(pic);
    // Set back after EndLine, which needed the height of the shrunk heads, and before the rows,
    // which are written in the full size.
    SheetFont().setPointSizeF(keptSize);
    Rule(pic);
    const int middle = table::RoundEven(W / 2);
    // The middle line runs from the top of the heads to the foot of the sheet, so the rows written
    // later need not draw their own part.
    platform::DrawLine(pic, middle, table::RoundEven(headsTop), middle, int(H), pic.ForeColor());
    Sheet.Y += 2;
}

// Writes one line with the person's points at the left and the computer's at the right. Kind 18 is
// the bold carried row, 8 a finished deal, 19 and 20 the totals, and 4 the italic line at the
// foot.
void WriteRow(platform::Picture& pic, int kind, qint32 person, qint32 computer)
{
    const double W = pic.Width();
    const double H = pic.Height();
    pic.SetForeColor(TextColour());
    SheetFont().setItalic(kind == 4);
    if (kind == 18)
        SheetFont().setBold(true);
    const double h123 = QFontMetricsF(SheetFont(), &pic.Image()).height();
    if (kind == 4) {
        // This kind ignores the writing position and stands on the last line: a sheet 300 high
        // with lines of 20 puts it at 280. Handwriting is set lower by 0.23 of its height.
        Sheet.Y = H - LineHeight(pic);
        if (Handwriting())
            Sheet.Y += 0.23 * h123;
    }
    const auto cell = [&](qint32 value, double rightEdge) {
        const QString text = QString::number(value) + " ";
        // The place is worked out from the number even where a dash is drawn, so the dash of a
        // scoreless deal starts where its 0 would.
        const double x = rightEdge - Width(pic, text);
        Put(pic, x, kind == 8 && value == 0 ? QString("-") : text);
    };
    // One pixel less than the half keeps the cell off the middle line.
    cell(person, W / 2 - 1);
    cell(computer, W);
    EndLine(pic);
    if (kind == 18)
        SheetFont().setBold(false);
    if (Handwriting())
        Sheet.Y -= 0.33 * h123;
}

} // namespace

// Works out a size and whether it is needed, and cuts nothing. The size would bring the right head
// to 82 percent of its half: on a sheet 200 wide, a head of 100 at 10 points gives 100 * 8.2 / 100
// = 8.2. Shrinking is asked for once the wider head passes 95 percent of the half.
HeadsFit FitHeads(const QString& left, const QString& right, double W, double size,
                  const std::function<double(const QString&)>& width)
{
    HeadsFit fit{left, right, false, size};
    const double wr = width(right);
    // From the right head's width even when the left one is the wider: the sheet has always
    // been sized so.
    fit.NewSize = wr > 0 ? (W / 2) * (0.82 * size) / wr : size;
    fit.Shrink = std::max(width(left), wr) > 0.95 * W / 2;
    return fit;
}

// Takes up to six letters off each head separately and stops as soon as it is within 95 percent of
// its half. The returned size is 0 and carries no meaning.
HeadsFit TruncateHeads(const QString& left, const QString& right, double W,
                       const std::function<double(const QString&)>& width)
{
    HeadsFit fit{left, right, false, 0};
    for (int i = 0; i < 6 && width(fit.Left) > 0.95 * W / 2; ++i)
        fit.Left.chop(1);
    for (int i = 0; i < 6 && width(fit.Right) > 0.95 * W / 2; ++i)
        fit.Right.chop(1);
    return fit;
}

int RowsThatFit(double H, double T)
{
    if (T <= 0)
        return 1;
    return table::RoundEven((H - 6) / T + 1 - 6);
}

// Continues at Sheet.Y with the shared font, so the order of calls is the order on the sheet.
// Kinds other than those tested are ignored, as is a call while drawing is suspended.
void WriteToScoreSheet(int kind, qint32 person, qint32 computer)
{
    shell::Trap("Scoring:WriteToScoreSheet", [=] {
        platform::Picture* pic = SheetPicture();
        if (!pic || table::Display.Sizes.DrawingSuspended)
            return;
        if (kind == 7)
            WriteHeading(*pic);
        else if (kind == 18 || kind == 8 || kind == 19 || kind == 20 || kind == 4)
            WriteRow(*pic, kind, person, computer);
    }, kind, person, computer);
}

// The line starts at a depth measured in the sheet font as the last writer left it.
void DrawSheetDivider()
{
    shell::Trap("Scoring:DrawSheetDivider", [] {
        platform::Picture* pic = SheetPicture();
        if (!pic || table::Display.Sizes.DrawingSuspended)
            return;
        // The automatic player's two columns are parted from one text line below the top down.
        const int top = table::RoundEven(QFontMetricsF(SheetFont(), &pic->Image()).height());
        const int middle = table::RoundEven(pic->Width() / 2.0);
        platform::DrawLine(*pic, middle, top, middle, pic->Height(), pic->ForeColor());
    });
}

// Clears the sheet and writes it in order: heading, deals, totals, then the deal in play. The
// handwriting colour is lent to the text colour preference meanwhile, so the value kept at the top
// has to be put back at the end.
void RedrawScoresheet()
{
    auto& p = prefs::Prefs;
    const qint32 keptColour = p.ScoresheetTextColor;
    shell::Trap("Scoring:RedrawScoresheet", [&] {
        const auto& b = Board;
        const auto& d = game::Deal;
        auto& t = table::Services;
        table::ClearScoresheet();
        platform::Picture* pic = SheetPicture();
        if (!pic || table::Display.Sizes.DrawingSuspended)
            return;
        Sheet.Y = 0;
        SheetFont() = table::BoxOf(t.Scoresheet)->font();
        if (!table::Display.MasterFontName.isEmpty())
            SheetFont().setFamily(table::Display.MasterFontName);
        SheetFont().setBold(false);
        SheetFont().setItalic(false);
        pic->SetForeColor(TextColour());
        // Written before the switch to handwriting, so the heading keeps the ordinary font and
        // colour.
        WriteToScoreSheet(7, 0, 0);

        if (p.HandwriteScores && shell::LegalFontName(kHandwriting)) {
            SheetFont().setFamily(kHandwriting);
            // Setting the picture's colour alone would not last, because WriteRow takes it from
            // the preference again for each row.
            p.ScoresheetTextColor = kDarkBlueRef;
            pic->SetForeColor(TextColour());
        }

        int written = 0;
        if (b.RoundCount > 0) {
            const QFontMetricsF m(SheetFont(), &pic->Image());
            const int R = RowsThatFit(pic->Height(), m.height());
            if (R >= b.RoundCount) {
                for (int r = 1; r <= b.RoundCount; ++r)
                    WriteToScoreSheet(8, b.RoundTable[size_t(r)][3], b.RoundTable[size_t(r)][4]);
                written = b.RoundCount;
            } else {
                // The oldest deals are carried forward in one bold row.
                const int carried = b.RoundCount - std::max(R, 1) + 1;
                qint16 person = 0, computer = 0;
                for (int r = 1; r <= carried; ++r) {
                    // Added in 32 bits and checked before it is stored, since the running sums are
                    // 16-bit: 32767 is accepted and 32768 raises the overflow error.
                    const qint32 sp = person + b.RoundTable[size_t(r)][3];
                    const qint32 sc = computer + b.RoundTable[size_t(r)][4];
                    if (sp > 32767 || sp < -32768 || sc > 32767 || sc < -32768)
                        CV_RAISE(shell::kErrOverflow, "Overflow");
                    person = qint16(sp);
                    computer = qint16(sc);
                }
                WriteToScoreSheet(18, person, computer);
                for (int r = carried + 1; r <= b.RoundCount; ++r)
                    WriteToScoreSheet(8, b.RoundTable[size_t(r)][3], b.RoundTable[size_t(r)][4]);
                written = b.RoundCount - carried + 1;
            }
        }
        // A single deal would only be repeated by its total, so the totals wait for a second row,
        // unless rounds won are counted, which differ from the points in the row.
        if (written > 1 || (written == 1 && p.ScoreByRound)) {
            pic->SetForeColor(kBlack);
            Rule(*pic);
            const qint32 person = p.ScoreByRound ? d.PlayerRoundsWon : d.PlayerGameTotal;
            const qint32 computer = p.ScoreByRound ? d.OpponentRoundsWon : d.OpponentGameTotal;
            if (d.GameEnded) {
                WriteToScoreSheet(20, person, computer);
                Rule(*pic);
            } else {
                WriteToScoreSheet(19, person, computer);
            }
        }
        // Has to come last, because this row moves the writing position to the foot of the sheet.
        if (d.Phase == 2 || p.AllTricks || p.ScoreByRound)
            WriteToScoreSheet(4, d.PlayerRoundPoints, d.OpponentRoundPoints);
        if (!t.Scoresheet.Visible && !table::Display.Sizes.DrawingSuspended)
            table::SetVisible(t.Scoresheet, true);
        table::Refresh(t.Scoresheet);
    });
    // Stands outside the trapped block so that its early return, when the sheet cannot be drawn,
    // passes through here as well.
    p.ScoresheetTextColor = keptColour;
    // Leaves the shared font in the ordinary family for what is measured between redraws, such as
    // the start of the divider.
    if (Handwriting())
        SheetFont().setFamily(table::Display.MasterFontName);
}

// Puts the games won where the preferences ask for them: the sheet or status bar first, then the
// window title, and the two banners if none of these is chosen. The sheet is redrawn at the end in
// each case, since its heading may carry the count.
void CheckScoremasts()
{
    shell::Trap("Scoring:CheckScoremasts", [] {
        const auto& p = prefs::Prefs;
        const auto& b = Board;
        auto& banners = table::Display.Banner;
        const bool anyPlace = p.SheetScores || p.StatusScores || p.TitleBarScores;
        // The banners are shown and hidden as a pair, so the state of the first speaks for both.
        if (anyPlace && banners[0].Visible) {
            table::SetVisible(banners[0], false);
            table::SetVisible(banners[1], false);
        }
        QString title = shell::kMainCaption;
        if (p.TournamentSequenceCode > 0)
            title += " (Tournament #" + QString::number(p.TournamentSequenceCode) + ")";
        const int skill = p.OpponentSkill[0];
        const QString skillName = skill >= 0 && skill <= 5 ? window::Main.SkillNames[skill] : QString();
        if (p.SheetScores || p.StatusScores) {
            table::DrawButtonDown(10);
        } else if (p.TitleBarScores) {
            // The title gets the count only when neither the sheet nor the status bar has it, in
            // the form " - Name:3, Expert:2".
            title += " - " + p.PlayerName + ":" + QString::number(b.GamesWon) + ", " + skillName + ":"
                     + QString::number(b.GamesLost);
        }
        if (!anyPlace && table::Drawing()) {
            const QString names[2] = {p.PlayerName, skillName};
            const qint16 counts[2] = {b.GamesWon, b.GamesLost};
            for (int i = 0; i < 2; ++i) {
                auto& area = banners[i];
                QWidget* box = table::BoxOf(area);
                if (!box)
                    continue;
                table::Effect3D(area, false, true);
                platform::Picture& pic = table::Pic(area);
                QFont font = box->font();
                if (shell::LegalFontName(table::Display.MasterFontName))
                    font.setFamily(table::Display.MasterFontName);
                // The name is set at 1.4 times the status bar's size and the count below it at the
                // plain size, each measured in its own font before it is centred.
                font.setPointSizeF(1.4 * table::Display.StatusBarFontSize);
                font.setBold(true);
                pic.SetForeColor(kDarkRed);
                pic.SetCurrentY(3);
                pic.SetCurrentX((area.Width - platform::TextWidth(pic, font, names[i])) / 2);
                platform::Print(pic, font, names[i]);
                font.setPointSizeF(table::Display.StatusBarFontSize);
                font.setItalic(false);
                pic.SetForeColor(kBlue);
                pic.SetCurrentY(pic.CurrentY() + 1);
                const double w = platform::TextWidth(pic, font, QString::number(counts[i]) + " Games");
                pic.SetCurrentX((area.Width - 10 - w) / 2);
                platform::Print(pic, font, SignedText(counts[i]) + (counts[i] == 1 ? " Game" : " Games"));
                table::Refresh(area);
            }
            // Shown only after both have been painted, and left alone when already visible.
            if (!table::Display.Sizes.DrawingSuspended && !banners[0].Visible) {
                table::SetVisible(banners[0], true);
                table::SetVisible(banners[1], true);
            }
        }
        // The window is touched only when the text differs, while Sheet.Title is updated even if
        // there is no main window.
        if (QMainWindow* main = table::MainWidget(); main && main->windowTitle() != title)
            main->setWindowTitle(title);
        Sheet.Title = title;
    });
    RedrawScoresheet();
}

} // namespace scores
