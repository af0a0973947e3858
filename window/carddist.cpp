#include "window/carddist.h"

#include "game/state.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "scores/textbox.h"
#include "shell/error.h"
#include "shell/message.h"
#include "strategy/cardmap.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace window {

namespace {

using scores::TwipsX;
using scores::TwipsY;

// The classic 16-colour palette, by number: 1 dark blue, 3 dark cyan, 4 dark red, 9 bright
// blue, and so on. Written red-green-blue, as QRgb reads it.
QColor Palette16(int n)
{
    static const QRgb kColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                      0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                      0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return QColor::fromRgb(kColours[qBound(0, n, 15)]);
}

const QString kLineBreak = QStringLiteral("\n");

QFont Courier(bool bold)
{
    QFont f("Courier");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // The grid's eight lines (four suits, a blank line between) fill its designed height: the
    // face is sized by pixels so that a wider desktop font still fits.
    f.setPixelSize(qMax(8, TwipsY(1455) / 9));
    f.setBold(bold);
    return f;
}

} // namespace

CardDistCell CardDistLabel(int code)
{
    // Palette numbers as the grid was designed (its own numbering, not Qt's).
    switch (code) {
    case strategy::MapStockFaceUp: return {"St ", 5};
    case strategy::MapPlayedByComputer: return {"Op ", 4};
    case strategy::MapPlayedByPerson: return {"Pp ", 4};
    case strategy::MapComputerSeen: return {"Os ", 3};
    case strategy::MapPersonSeen: return {"Ps ", 9};
    case strategy::MapPersonHidden: return {"Pu ", 8};
    default: return {" - ", 0};
    }
}

CardDist::CardDist(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Corvane Duel Card Distribution");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(TwipsX(5415), TwipsY(2670));
    setFont(Courier(true));
    Label1 = new QLabel(" 2  3  4  5  6  7  8  9 10  J  Q  K  A", this);
    Label1->setFont(Courier(false));
    Label1->setGeometry(TwipsX(450), TwipsY(270), TwipsX(5145), TwipsY(195));
    Label2 = new QLabel("C\n\nD\n\nS\n\nH", this);
    Label2->setFont(Courier(false));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(TwipsX(180), TwipsY(540), TwipsX(195), TwipsY(1365));
    Picture1 = new QLabel(this);
    Picture1->setFont(Courier(false));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setGeometry(TwipsX(450), TwipsY(540), TwipsX(4695), TwipsY(1455));
    QFont buttons("MS Sans Serif");
    buttons.setPointSizeF(8.25);
    Command2 = new QPushButton("Legend", this);
    Command2->setFont(buttons);
    Command2->setGeometry(TwipsX(900), TwipsY(2160), TwipsX(1185), TwipsY(375));
    Command1 = new QPushButton("Done", this);
    Command1->setFont(buttons);
    Command1->setGeometry(TwipsX(3480), TwipsY(2160), TwipsX(1185), TwipsY(375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void CardDist::Form_Load()
{
    shell::Trap("Cardmap:Form_Load", [this] {
        strategy::LoadCardMap();
        if (QWidget* main = MainWindow()) {
            const QRect m = main->frameGeometry();
            move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2 + 10);
        }
        // The grid keeps its drawing: each cell printed in its colour, three characters a card,
        // a blank line between suits.
        QPixmap grid(Picture1->size());
        grid.fill(palette().color(QPalette::Window));
        QPainter painter(&grid);
        painter.setFont(Picture1->font());
        const QFontMetrics metrics(Picture1->font());
        GridText.clear();
        for (int suit = 1; suit <= 4; ++suit) {
            const int y = (suit - 1) * 2 * metrics.height() + metrics.ascent();
            for (int value = 2; value <= 14; ++value) {
                const CardDistCell cell = CardDistLabel(strategy::Auto.CardMap[suit][value]);
                GridText += cell.label;
                painter.setPen(Palette16(cell.colour));
                painter.drawText(metrics.horizontalAdvance(QString(3 * (value - 2), ' ')), y, cell.label);
            }
            GridText += "\n\n";
        }
        painter.end();
        Picture1->setPixmap(grid);
        // The suits' letters drawn as the grid's rows are, each on the line of its row: a label's
        // own line pitch would let them drift from the rows.
        // As tall as the grid, so that the last row's letter is whole whatever the font's pitch.
        Label2->resize(Label2->width(), Picture1->height());
        QPixmap letters(Label2->size());
        letters.fill(palette().color(QPalette::Window));
        QPainter lettering(&letters);
        lettering.setFont(Label2->font());
        lettering.setPen(palette().color(QPalette::WindowText));
        for (int suit = 1; suit <= 4; ++suit)
            lettering.drawText(0, (suit - 1) * 2 * metrics.height() + metrics.ascent(), QString("CDSH").at(suit - 1));
        lettering.end();
        Label2->setPixmap(letters);
        if (prefs::Prefs.AutoDialog && !strategy::Auto.AutoPlayActive)
            QCursor::setPos(Command1->mapToGlobal(Command1->rect().center()));
    });
}

void CardDist::Command2_Click()
{
    shell::Trap("Cardmap:Command2_Click", [this] {
        const QStringList lines = {"St:  Visible stock card", "", "Os: Opponent took from stock",
                                   "Op: Opponent played to trick", "", "Ps: Player took from stock",
                                   "Pp: Player played to trick", "Pu: Unseen in player hand", "",
                                   " - : All others"};
        auto& d = game::Deal;
        d.AutoPointerHeld = -1;
        shell::ShowMessage(lines.join(kLineBreak), 5, "OK", "", "", "", 1, "Card Distribution Legend");
        d.AutoPointerHeld = 0;
        if (prefs::Prefs.AutoDialog && !strategy::Auto.AutoPlayActive)
            QCursor::setPos(Command1->mapToGlobal(Command1->rect().center()));
    });
}

void CardDist::Command1_Click()
{
    shell::Trap("Cardmap:Command1_Click", [this] {
        if (game::Deal.AutoPointerHeld != -1)
            CheckMousePosition();
        accept();
    });
}

void ShowCardDist()
{
    // Owned by the main window, as the game's other windows are: kept above it, no taskbar entry.
    CardDist window(MainWindow());
    window.Form_Load();
    platform::RunModal(window);
}

} // namespace window
