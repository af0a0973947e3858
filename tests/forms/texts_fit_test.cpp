// Every window and box of the program opened at the fonts it is drawn with, and every text it
// shows measured where it is drawn: a label's, a button's, a check box's or an option's caption, a
// frame's title, each entry of a choice, a heading printed over a list and each row of a list box.
// The ink of each text must lie inside its control, inside every control that holds it, and below
// and within the border of a frame it stands in; a heading stands over the box it heads. A text
// keeps a margin from every line drawn round it (a frame's, a bordered box's, the window's edge),
// a caption keeps clear of the control beside it, a check box's or an option's mark shows whole,
// and every text is tall enough to read. Each window stands on the screen with its buttons within
// reach: the tests run a second time on a screen of 640 x 480. What does not fit is written out,
// one line a text.
#include "tests/support/fixture.h"
#include "tests/support/table.h"
#include "tests/support/home.h"

#include "audio/state.h"
#include "commands/customize.h"
#include "game/state.h"
#include "online/commform.h"
#include "online/prefneg.h"
#include "online/state.h"
#include "platform/picture.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/selector.h"
#include "prefsdialog/show.h"
#include "scores/details.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/fame.h"
#include "scores/league.h"
#include "scores/restart.h"
#include "scores/scorewindow.h"
#include "scores/sheet.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "scores/textbox.h"
#include "shell/emailer.h"
#include "shell/message.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "shell/start.h"
#include "shell/tips.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/windowsize.h"
#include "window/carddist.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// The same fonts as the kept window pictures: what else a machine has installed changes nothing.
const bool kFontsChosen = [] {
    return ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/tests/data/fonts.conf", 1) == 0;
}();

// Clear pixels a text or a mark keeps from a line drawn round it: closer, it reads as run into it.
constexpr double kFrameMargin = 2;
// Clear pixels between a caption and the control beside it.
constexpr double kBesideGap = 2;
// The least height of a capital letter that a person reads without a magnifier, in pixels.
constexpr double kLegibleCapHeight = 6;

QString Quoted(const QString& text)
{
    return '"' + QString(text).replace('\n', "\\n") + '"';
}

QString Box(const QRectF& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the ink of `text` falls when drawn in `box` with `flags`, as the painter lays a text out
// in a rectangle: lines one below the other, each placed by the alignment. Empty for no ink.
QRectF InkOf(const QFont& font, const QRectF& box, int flags, QString text)
{
    if (flags & Qt::TextShowMnemonic) {
        static const QRegularExpression mark("&(.)");
        text.replace(mark, "\\1");
    }
    text.replace('\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(flags & Qt::TextWordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(flags & Qt::TextWordWrap ? box.width() : 1e6);
        height += metrics.leading();
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    double top = box.top();
    if (flags & Qt::AlignBottom)
        top = box.bottom() - height;
    else if (flags & Qt::AlignVCenter)
        top = box.top() + (box.height() - height) / 2;
    // The lines drawn as the painter draws them, each at its place, and the pixels they darken.
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    const QRectF natural(0, 0, widest, height);
    // Room on every side: a text wider than its box may start left of it.
    const int pad = 8 + int(std::ceil(natural.width()));
    QImage canvas(int(std::ceil(natural.width())) + 2 * pad + 2, int(std::ceil(height)) + 16 + 2,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QPointF whole(std::floor(box.left()), std::floor(top));
    {
        QPainter painter(&canvas);
        painter.setPen(Qt::black);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const double width = line.naturalTextWidth();
            double left = box.left();
            if (flags & Qt::AlignRight)
                left = box.right() - width;
            else if (flags & Qt::AlignHCenter)
                left = box.left() + (box.width() - width) / 2;
            line.draw(&painter, QPointF(pad + left - whole.x() - line.x(), 8 + top - whole.y()));
        }
    }
    // A pixel counts as ink from a quarter of full strength: the faintest edge of a smoothed glyph
    // reads as nothing.
    QRect inked;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(row[x]) >= 64)
                inked |= QRect(x, y, 1, 1);
    }
    if (inked.isEmpty())
        return {};
    return QRectF(inked).translated(whole.x() - pad, whole.y() - 8);
}

// The part of a control that shows: its own rectangle within each control that holds it, and
// within a frame's inside wherever it stands in a frame. In the window's coordinates.
QRectF ShownPart(QWidget* w, QWidget* top)
{
    QRectF shown(w->mapTo(top, QPoint(0, 0)), w->size());
    for (QWidget* holder = w->parentWidget(); holder && holder != top->parentWidget(); holder = holder->parentWidget()) {
        const QPointF at = holder->mapTo(top, QPoint(0, 0));
        QRectF inner(at, holder->size());
        // Within a frame, the inside of its border below its title, as the style lays it out.
        if (auto* frame = qobject_cast<QGroupBox*>(holder))
            inner = QRectF(frame->contentsRect()).translated(at);
        shown &= inner;
        if (holder == top)
            break;
    }
    return shown;
}

// The frame line a frame draws, in its own coordinates; empty for a frame that draws none.
QRectF FrameLine(QWidget* w)
{
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->isFlat())
            return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
    }
    if (auto* f = qobject_cast<QFrame*>(w))
        if (f->frameShape() != QFrame::NoFrame && f->frameWidth() > 0)
            return f->frameRect();
    return {};
}

// Where a text or a mark in `w` may stand clear of the lines drawn round it: inside the window's
// edge and inside the line of every frame that holds it (the control's own frame too, for a
// bordered label), each less the margin. In the window's coordinates.
QRectF FramedPart(QWidget* w, QWidget* top)
{
    // The window's edge counts as a line one pixel wide: a window without a frame of the window
    // system's (the splash and the About box) draws its own border there.
    const double edge = 1 + kFrameMargin;
    QRectF framed = QRectF(top->rect()).adjusted(edge, edge, -edge, -edge);
    for (QWidget* holder = w; holder && holder != top; holder = holder->parentWidget()) {
        const QRectF line = FrameLine(holder);
        if (line.isEmpty())
            continue;
        // The line's own width inside the frame's rectangle, then the margin.
        const double width = qobject_cast<QGroupBox*>(holder) ? 1 : std::max(1, static_cast<QFrame*>(holder)->frameWidth());
        const double in = width + kFrameMargin;
        framed &= line.adjusted(in, in, -in, -in).translated(holder->mapTo(top, QPoint(0, 0)));
    }
    return framed;
}

struct Findings {
    QString window;
    QStringList lines;
    std::vector<std::pair<QLabel*, QRectF>> captions; // each label's ink, in the window's coordinates

    // A text drawn at `ink` keeps the margin from the lines round it.
    void Clear(const QString& what, const QString& text, const QRectF& ink, const QRectF& framed)
    {
        if (ink.isEmpty() || framed.isEmpty())
            return;
        if (!framed.adjusted(-0.25, -0.25, 0.25, 0.25).contains(ink))
            lines << QString("%1: %2 %3 drawn at %4, less than %5 px from a line round it (inside %6)")
                         .arg(window, what, Quoted(text), Box(ink)).arg(kFrameMargin).arg(Box(framed));
    }

    // A text is tall enough to read.
    void Legible(const QString& what, const QString& text, const QFont& font)
    {
        const double cap = QFontMetricsF(font).capHeight();
        if (!text.trimmed().isEmpty() && cap < kLegibleCapHeight)
            lines << QString("%1: %2 %3 set with capitals %4 px high, below %5")
                         .arg(window, what, Quoted(text)).arg(cap).arg(kLegibleCapHeight);
    }

    // A text drawn at `ink` (window coordinates) must lie within `room`.
    void Check(const QString& what, const QString& text, const QRectF& ink, const QRectF& room)
    {
        // A control placed wholly past the window's edge shows nothing to be cut.
        if (ink.isEmpty() || room.isEmpty())
            return;
        // A quarter pixel of a glyph's box is no ink that shows.
        const QRectF slack = room.adjusted(-0.25, -0.25, 0.25, 0.25);
        if (!slack.contains(ink))
            lines << QString("%1: %2 %3 drawn at %4, outside %5").arg(window, what, Quoted(text), Box(ink), Box(room));
    }
};

QString Named(QWidget* w)
{
    return QString(w->metaObject()->className()) + (w->objectName().isEmpty() ? QString() : ' ' + w->objectName());
}

void CheckLabel(QLabel* l, QWidget* top, Findings& f)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QPointF at = l->mapTo(top, QPoint(0, 0));
    QRectF box = QRectF(l->contentsRect()).adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QRectF ink;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        doc.setTextWidth(l->wordWrap() ? box.width() : -1);
        const QSizeF size(doc.idealWidth(), doc.size().height());
        const Qt::Alignment a = l->alignment();
        double x = box.left(), y = box.top();
        if (a & Qt::AlignRight)
            x = box.right() - size.width();
        else if (a & Qt::AlignHCenter)
            x = box.left() + (box.width() - size.width()) / 2;
        if (a & Qt::AlignBottom)
            y = box.bottom() - size.height();
        else if (a & Qt::AlignVCenter)
            y = box.top() + (box.height() - size.height()) / 2;
        ink = QRectF(QPointF(x, y), size);
    } else {
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0)
            | (l->buddy() ? Qt::TextShowMnemonic : 0);
        ink = InkOf(l->font(), box, flags, l->text());
    }
    f.Check(Named(l), l->text(), ink.translated(at), ShownPart(l, top));
    f.Clear(Named(l), l->text(), ink.translated(at), FramedPart(l, top));
    f.Legible(Named(l), l->text(), l->font());
    if (!ink.isEmpty())
        f.captions.push_back({l, ink.translated(at)});
}

void CheckButton(QAbstractButton* b, QWidget* top, Findings& f)
{
    if (b->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRectF box;
    QRectF mark; // a check box's square or an option's circle
    int flags = Qt::TextShowMnemonic;
    if (qobject_cast<QCheckBox*>(b)) {
        box = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        mark = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b);
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<QRadioButton*>(b)) {
        box = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        mark = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b);
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<QPushButton*>(b)) {
        box = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        flags |= Qt::AlignCenter;
    } else {
        return;
    }
    if (!b->icon().isNull())
        box.setLeft(box.left() + b->iconSize().width() + 4);
    const QPointF at = b->mapTo(top, QPoint(0, 0));
    const QRectF ink = InkOf(b->font(), box, flags, b->text()).translated(at);
    f.Check(Named(b), b->text(), ink, ShownPart(b, top));
    f.Legible(Named(b), b->text(), b->font());
    if (mark.isEmpty())
        return;
    // The mark and the caption show whole, clear of any line round them.
    f.Clear(Named(b), b->text(), ink, FramedPart(b, top));
    const QRectF shownMark = mark.translated(at);
    if (!ShownPart(b, top).contains(shownMark))
        f.lines << QString("%1: %2 %3 has its mark at %4 cut to %5")
                       .arg(f.window, Named(b), Quoted(b->text()), Box(shownMark), Box(shownMark & ShownPart(b, top)));
    else
        f.Clear(Named(b) + " mark", b->text(), shownMark, FramedPart(b, top));
}

void CheckFrameTitle(QGroupBox* g, QWidget* top, Findings& f)
{
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel
        | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QPointF at = g->mapTo(top, QPoint(0, 0));
    const QRectF ink = InkOf(g->font(), label, Qt::TextShowMnemonic | Qt::AlignHCenter | int(g->alignment()), g->title());
    f.Check(Named(g) + " title", g->title(), ink.translated(at), QRectF(at, g->size()) & ShownPart(g, top));
    f.Legible(Named(g) + " title", g->title(), g->font());
}

// Every entry of a closed choice shows in its field once chosen.
void CheckChoice(QComboBox* c, QWidget* top, Findings& f)
{
    // An editable choice's entries, and the drive list's volumes, are the machine's own.
    if (c->isEditable() || c->objectName() == "drvList")
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const QPointF at = c->mapTo(top, QPoint(0, 0));
    const QRectF room = (QRectF(field).adjusted(1, 0, -1, 0)).translated(at) & ShownPart(c, top);
    for (int i = 0; i < c->count(); ++i) {
        QRectF box = QRectF(field).adjusted(1, 0, -1, 0);
        if (!c->itemIcon(i).isNull())
            box.setLeft(box.left() + c->iconSize().width() + 4);
        const QRectF ink = InkOf(c->font(), box, Qt::AlignLeft | Qt::AlignVCenter, c->itemText(i));
        f.Check(Named(c) + " entry", c->itemText(i), ink.translated(at), room);
        f.Legible(Named(c) + " entry", c->itemText(i), c->font());
    }
}

// A list box's printed rows lie inside its border; a heading line's texts stand over the box
// below it, each over the box's inner width.
void CheckPrinted(scores::TextBox* t, QWidget* top, Findings& f)
{
    const QPointF at = t->mapTo(top, QPoint(0, 0));
    QRectF room = ShownPart(t, top);
    const bool heading = t->Bars.empty() && !t->Items.empty() && [&] {
        for (auto* other : t->parentWidget()->findChildren<scores::TextBox*>(Qt::FindDirectChildrenOnly))
            if (other != t && other->y() >= t->geometry().bottom())
                return true;
        return false;
    }();
    scores::TextBox* below = nullptr;
    for (auto* other : t->parentWidget()->findChildren<scores::TextBox*>(Qt::FindDirectChildrenOnly))
        if (other != t && other->isVisibleTo(top) && other->y() >= t->geometry().bottom() && (!below || other->y() < below->y()))
            below = other;
    if (!below)
        room = room.adjusted(1, 1, -1, -1); // inside the box's own border
    if (heading && below) {
        const QRectF under = ShownPart(below, top).adjusted(1, 0, -1, 0);
        room.setLeft(std::max(room.left(), under.left()));
        room.setRight(std::min(room.right(), under.right()));
    }
    // A list scrolls: its last row may stand half below its lower edge; across, every row shows whole.
    if (!heading) {
        room.setTop(-1e6);
        room.setBottom(1e6);
    }
    const QFontMetricsF metrics(t->font());
    for (const scores::TextBox::Item& item : t->Items) {
        const QRectF ink = InkOf(t->font(), QRectF(item.X, item.Y, 1e5, metrics.height()), Qt::AlignLeft | Qt::AlignTop, item.Text);
        f.Check(Named(t) + (heading ? " heading" : " row"), item.Text, ink.translated(at), room);
        f.Legible(Named(t) + (heading ? " heading" : " row"), item.Text, t->font());
    }
}

// The partner finder's box stands inside its frame, below the frame's title, and its printed
// lines, as drawn, keep clear of the box's edges; the chat's lines are a history that scrolls and
// are not measured.
void CheckChatRows(online::ChatBox* c, QWidget* top, Findings& f)
{
    if (online::Link.Comm.CommFormMode != 2 || c->ListLines.isEmpty())
        return;
    const QPointF at = c->mapTo(top, QPoint(0, 0));
    const QRectF own(at, c->size());
    if (ShownPart(c, top) != own)
        f.lines << QString("%1: %2 at %3 runs over its frame's edge, shown %4").arg(f.window, Named(c), Box(own), Box(ShownPart(c, top)));
    const QImage shot = c->grab().toImage();
    const QColor back = c->palette().color(QPalette::Window);
    QRect inked;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (std::abs(p.red() - back.red()) + std::abs(p.green() - back.green()) + std::abs(p.blue() - back.blue()) > 120)
                inked |= QRect(x, y, 1, 1);
        }
    const QString text = c->ListLines.first().Text;
    const QRectF ink = QRectF(inked).translated(at);
    f.Clear(Named(c) + " rows", text, ink, own.adjusted(kFrameMargin, kFrameMargin, -kFrameMargin, -kFrameMargin) & FramedPart(c, top));
    f.Legible(Named(c) + " rows", text, c->font());
}

// The controls a caption may stand beside: what a person types in, picks from or presses.
bool IsControl(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)
        || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractScrollArea*>(w)
        || qobject_cast<QAbstractSlider*>(w);
}

// Each caption keeps a gap from every control that is not its own holder.
void CheckBeside(QWidget* top, Findings& f)
{
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (const auto& [label, ink] : f.captions) {
        for (QWidget* c : all) {
            if (c->window() != top || !c->isVisibleTo(top) || !IsControl(c) || c->isAncestorOf(label)
                || c->objectName().startsWith("qt_"))
                continue;
            // Controls inside another control (a list's scroll bars) are that control's own.
            bool inner = false;
            for (QWidget* h = c->parentWidget(); h && h != top; h = h->parentWidget())
                inner = inner || IsControl(h);
            if (inner)
                continue;
            const QRectF shown = ShownPart(c, top);
            if (shown.isEmpty())
                continue;
            if (ink.adjusted(-kBesideGap, -kBesideGap, kBesideGap, kBesideGap).intersects(shown.adjusted(0.25, 0.25, -0.25, -0.25)))
                f.lines << QString("%1: %2 %3 drawn at %4, closer than %5 px to %6 at %7")
                               .arg(f.window, Named(label), Quoted(label->text()), Box(ink)).arg(kBesideGap)
                               .arg(Named(c), Box(shown));
        }
    }
}

// The window stands on the screen's free area, and each of its buttons within the window and
// the screen, where a person can press it.
void CheckOnScreen(QWidget* top, Findings& f)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    if (!free.contains(top->frameGeometry()))
        f.lines << QString("%1: the window at %2 runs past the screen's %3").arg(f.window, Box(top->frameGeometry()), Box(free));
    const QRect own(top->mapToGlobal(QPoint(0, 0)), top->size());
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(top) || b->window() != top || b->objectName().startsWith("qt_") || !qobject_cast<QPushButton*>(b))
            continue;
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!(free & own).contains(at))
            f.lines << QString("%1: the button %2 at %3 is out of reach of %4")
                           .arg(f.window, Quoted(b->text()), Box(at), Box(free & own));
    }
}

// The window's caption shows whole in the title bar a window manager draws over it, which centres
// the caption in the title bar's bold type between the window's icon on one side and its three
// buttons (about 56 pixels with their gaps) on the other.
void CheckCaption(QWidget* top, Findings& f)
{
    const QString caption = top->windowTitle();
    if (caption.isEmpty() || top->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(caption) + 2 * 56;
    if (top->width() < needed)
        f.lines << QString("%1: the caption %2 needs a window %3 px wide in a title bar; the window is %4 px")
                       .arg(f.window, Quoted(caption)).arg(needed).arg(top->width());
}

QStringList CheckWindow(const QString& name, QWidget* top)
{
    Findings f{name, {}, {}};
    std::function<void(QWidget*)> walk = [&](QWidget* holder) {
        for (QObject* o : holder->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(top) || w->objectName().startsWith("qt_"))
                continue;
            if (auto* l = qobject_cast<QLabel*>(w))
                CheckLabel(l, top, f);
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                CheckButton(b, top, f);
            else if (auto* c = qobject_cast<QComboBox*>(w))
                CheckChoice(c, top, f);
            else if (auto* t = dynamic_cast<scores::TextBox*>(w))
                CheckPrinted(t, top, f);
            else if (auto* chat = dynamic_cast<online::ChatBox*>(w))
                CheckChatRows(chat, top, f);
            if (auto* g = qobject_cast<QGroupBox*>(w))
                CheckFrameTitle(g, top, f);
            if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w))
                walk(w);
        }
    };
    walk(top);
    CheckBeside(top, f);
    CheckOnScreen(top, f);
    CheckCaption(top, f);
    return f.lines;
}

// Runs of ink along one line of positions: first and last position of each, runs that lie
// closer than `gap` taken as one.
std::vector<std::pair<int, int>> Runs(int from, int to, const std::function<bool(int)>& inked, int gap)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = from; i < to; ++i) {
        if (!inked(i))
            continue;
        if (!runs.empty() && i - runs.back().second <= gap)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

// The distribution grid as a person reads it: each suit's row beside its letter, and each card's
// entry under its rank's heading.
QStringList GridLinesUp(QWidget* w)
{
    auto* d = dynamic_cast<window::CardDist*>(w);
    if (!d)
        return {"card distribution: not the distribution window"};
    const QImage shot = d->grab().toImage();
    const QColor back = d->palette().color(QPalette::Window);
    const auto ink = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue()) > 120;
    };
    const QRect inside = d->rect();
    const QRect head = d->Label1->geometry() & inside, letters = d->Label2->geometry() & inside,
                grid = d->Picture1->geometry() & inside;
    const auto across = [&](const QRect& r, int top, int bottom, int gap) {
        return Runs(r.left(), r.right() + 1, [&](int x) {
            for (int y = top; y <= bottom; ++y)
                if (ink(x, y))
                    return true;
            return false;
        }, gap);
    };
    const auto down = [&](const QRect& r) {
        return Runs(r.top(), r.bottom() + 1, [&](int y) {
            for (int x = r.left(); x <= r.right(); ++x)
                if (ink(x, y))
                    return true;
            return false;
        }, 1);
    };
    static const char* const kRanks[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    static const char* const kSuits[4] = {"C", "D", "S", "H"};
    QStringList lines;
    // The two figures of "10" stand closer than the two blanks between headings.
    const auto columns = across(head, head.top(), head.bottom(), 5);
    const auto suitRows = down(grid);
    const auto letterRows = down(letters);
    if (columns.size() != 13 || suitRows.size() != 4 || letterRows.size() != 4)
        return {QString("card distribution: %1 rank headings, %2 rows of entries, %3 row letters")
                    .arg(columns.size()).arg(suitRows.size()).arg(letterRows.size())};
    // The four letters stand as tall as one another: a letter cut off at the foot of its place is shorter.
    const int tallest = std::max({letterRows[0].second - letterRows[0].first, letterRows[1].second - letterRows[1].first,
                                  letterRows[2].second - letterRows[2].first, letterRows[3].second - letterRows[3].first});
    for (int suit = 0; suit < 4; ++suit)
        if (letterRows[size_t(suit)].second - letterRows[size_t(suit)].first < tallest - 1)
            lines << QString("card distribution: the letter %1 is cut, %2 pixels high of %3")
                         .arg(kSuits[suit]).arg(letterRows[size_t(suit)].second - letterRows[size_t(suit)].first).arg(tallest);
    for (int suit = 0; suit < 4; ++suit) {
        const auto [top, bottom] = suitRows[size_t(suit)];
        const auto [letterTop, letterBottom] = letterRows[size_t(suit)];
        const double middle = (top + bottom) / 2.0;
        if (middle < letterTop || middle > letterBottom)
            lines << QString("card distribution: the row of %1 at y %2-%3 beside its letter at y %4-%5")
                         .arg(kSuits[suit]).arg(top).arg(bottom).arg(letterTop).arg(letterBottom);
        const auto entries = across(grid, top, bottom, 5);
        if (entries.size() != 13) {
            lines << QString("card distribution: the row of %1 shows %2 entries").arg(kSuits[suit]).arg(entries.size());
            continue;
        }
        for (int rank = 0; rank < 13; ++rank) {
            const double x = (entries[size_t(rank)].first + entries[size_t(rank)].second) / 2.0;
            const auto [left, right] = columns[size_t(rank)];
            if (x < left || x > right)
                lines << QString("card distribution: the entry of %1 %2 at x %3 not under its heading at x %4-%5")
                             .arg(kRanks[rank], kSuits[suit]).arg(x).arg(left).arg(right);
        }
    }
    return lines;
}

// Opens a modal window through `open`, runs `look` on it once it shows, and hides it, which ends
// its modal wait.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look)
{
    bool ran = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (!ran) {
                ran = true;
                testsupport::PumpPastTimer(0);
                look(w);
            }
            w->hide();
            return true;
        },
        open);
    EXPECT_TRUE(ran) << "no window opened";
}

class TextsFit : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The windows are placed on the screen this run has, as the program places them.
        table::Display.Screen = {};
        table::Display.Sizes = table::WindowSizeState{};
    }
};

// ---------------------------------------------------------------- the program's boxes and windows

struct WindowRow {
    const char* name;
    std::function<void()> open;
    std::function<QStringList(QWidget*)> more = {};   // what else the window must show lined up
};

TEST_F(TextsFit, EveryBoxAndWindowShowsItsWholeTexts)
{
    shell::FillNeighbours();
    shell::LoadTips();
    prefs::Prefs.PlayerName = "Casey";
    const QString home = testsupport::TempHome();
    QDir().mkpath(home + "/pictures");
    QFile(home + "/pictures/table.bmp").open(QIODevice::WriteOnly);
    const auto playerWindow = [](int mode, bool autoPlayer) {
        return [=] {
            scores::Board.Players.SwitchFormMode = qint16(mode);
            strategy::Auto.AutoPlayRequested = autoPlayer ? -1 : 0;
            scores::ShowSwitchForm();
            strategy::Auto.AutoPlayRequested = 0;
        };
    };
    const WindowRow rows[] = {
        {"message with one button", [] { shell::ShowMessage("The deal is over.", 1, "OK", "", "", "", 1, "Corvane Duel"); }},
        {"message with two buttons",
         [] { shell::ShowMessage("Are You Sure?\nThe game in progress will be lost.", 2, "Yes", "No", "", "", 2, "Corvane Duel"); }},
        {"message with three buttons",
         [] { shell::ShowMessage("Save the game before leaving?", 3, "Save", "Leave", "Cancel", "", 3, "Corvane Duel - Exit"); }},
        {"about box", [] { shell::ShowAbout(); }},
        {"support mail", [] { shell::ShowEmailer(); }},
        {"tip of the day", [] { shell::clickmenuShowTips(); }},
        {"card distribution", [] { window::ShowCardDist(); }, GridLinesUp},
        {"card distribution legend", [] {
             window::CardDist w;
             w.Form_Load();
             w.Command2_Click();
         }},
        {"scoreboard of games", [] {
             scores::Board.ScoreDisplayRequest = 1;
             scores::ShowScoreboardWindow();
         }},
        {"scoreboard of deals", [] {
             scores::Board.ScoreDisplayRequest = 2;
             scores::ShowScoreboardWindow();
         }},
        {"league table", [] { scores::ShowLeagueTable(); }},
        {"player window at start", playerWindow(1, false)},
        {"player window switching", playerWindow(3, false)},
        {"player window renaming", playerWindow(99, false)},
        {"opponent's skill", playerWindow(5, false)},
        {"AutoPlay skill", playerWindow(0, true)},
        {"end of deal", [] { scores::ShowEndRoundDialog(); }},
        {"return to a turn", [] { scores::ShowReturnTurnDialog(1); }},
        {"return to a deal", [] { scores::ShowReturnTurnDialog(2); }},
        {"hall of fame", [] { scores::ShowHOF(); }},
        {"deal details", [] { scores::ShowRoundDetails(); }},
        {"customize toolbar", [] {
             QList<commands::ToolButton> buttons(3);
             buttons[0].Key = "Deal";
             buttons[0].Description = "Deal the cards";
             buttons[0].Picture = 1;
             buttons[2].Key = "Hint";
             buttons[2].Description = "Show a hint";
             buttons[2].Picture = 2;
             QList<int> order{0, 1, 2};
             commands::ShowCustomizeDialog(buttons, order);
         }},
        {"picture selector", [&] {
             prefsdialog::ShowSelector("Table Effect File Selector", "*.jpg;*.wmf;*.bmp", home + "/pictures/table.bmp");
         }},
        {"sound selector", [&] { prefsdialog::ShowSelector("Sound File Selector", "*.wav", home + "/pictures/table.bmp"); }},
    };
    for (const WindowRow& row : rows) {
        WithModal(row.open, [&](QWidget* w) {
            QStringList lines = CheckWindow(row.name, w);
            if (row.more)
                lines += row.more(w);
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        });
    }
}

TEST_F(TextsFit, TheSplashShowsItsWholeTexts)
{
    shell::ShowSplash();
    shell::Intro* splash = shell::SplashWindow();
    ASSERT_NE(splash, nullptr);
    testsupport::PumpPastTimer(0);
    const QStringList lines = CheckWindow("splash", splash);
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    shell::CloseSplash();
}

TEST_F(TextsFit, TheOnlineWindowsShowTheirWholeTexts)
{
    auto& m = online::Link.Masks;
    for (int mode : {1, 2}) {
        m.PrefNegMode = qint16(mode);
        m.OnlinePrefsPeer = 4 + 16;
        m.OnlinePrefsWorking = 1 + 2 + 16;
        online::PrefNeg w;
        w.show();
        w.Form_Activate();
        testsupport::PumpPastTimer(0);
        const QStringList lines = CheckWindow(QString("agreement in mode %1").arg(mode), &w);
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    }
    online::Link.Comm.ForumScanDone = -1; // no scan of the forum over the network
    for (int mode : {1, 2, 3}) {
        online::CommFormSetup(mode);
        // The partner finder as it shows when no host waits.
        if (mode == 2) {
            online::Link.Finder.HostCount = 0;
            online::HostListDisplay();
        }
        testsupport::PumpPastTimer(0);
        const QStringList lines = CheckWindow(QString("link window in mode %1").arg(mode), online::LoadedCommForm());
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    }
    online::UnloadCommForm();
}

// ---------------------------------------------------------------- the Preferences window

// Each page, shown through the section buttons, with every device there so that each page shows
// all its controls; and the window as it opens with the tree of sections instead of the buttons.
TEST_F(TextsFit, EachPageOfThePreferencesWindowShowsItsWholeTexts)
{
    shell::App.SoundAvailable = -1;
    audio::Audio.Devices.MidiDevicePresent = -1;
    audio::Audio.Listen.SpeechRecAvailable = -1;
    prefsdialog::SetTreeEquivs();
    prefs::Prefs.ButtonNavigator = -1;
    WithModal([] { prefsdialog::ShowConfig(); }, [&](QWidget* w) {
        auto* f = dynamic_cast<prefsdialog::ConfigForm*>(w);
        ASSERT_NE(f, nullptr);
        for (int section = 0; section < 20; ++section) {
            // A box the click opens over the window is put away as its close box would.
            testsupport::WithModalDriver(
                [&](QWidget* box) {
                    if (box == f)
                        return false;
                    box->hide();
                    return true;
                },
                [&] {
                    QTest::mouseClick(f->Option2[section], Qt::LeftButton, {}, QPoint(8, f->Option2[section]->height() / 2));
                });
            testsupport::PumpPastTimer(0);
            const QStringList lines = CheckWindow(QString("preferences page %1").arg(section), f);
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        }
    });
    prefs::Prefs.ButtonNavigator = 0;
    WithModal([] { prefsdialog::ShowConfig(); }, [&](QWidget* w) {
        const QStringList lines = CheckWindow("preferences with the tree", w);
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    });
}


// ---------------------------------------------------------------- the score sheet

// The sheet's column heads, for names beside the skills, at each size of the window: each head
// shows inside its half of the sheet, clear of the sheet's edge and of the line between the
// halves, and as tall as a person reads, near the height of the sheet's own lines.
TEST_F(TextsFit, TheScoreSheetsHeadsShowInTheirHalves)
{
    auto form = testsupport::LoadFreshMainWindow();
    ASSERT_TRUE(form);
    form->show();
    auto& p = prefs::Prefs;
    p.ScoresheetYouMe = 0;
    p.ScoresheetNames = -1;
    p.ShrinkScoresheetNames = -1;
    p.SheetScores = 0;
    const struct {
        const char* name;
        int skill;
    } rows[] = {{"Casey", 2}, {"Casey", 4}, {"Robin", 0}, {"Al", 5}, {"Bartholomew", 3}};
    const struct {
        const char* size;
        void (*take)();
    } sizes[] = {{"640x480", table::SwitchToRes640}, {"800x600", table::SwitchToRes800}, {"1024x768", table::SwitchToRes1024}};
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    for (const auto& size : sizes) {
        size.take();
        QCoreApplication::processEvents();
        for (const auto& row : rows) {
            p.PlayerName = row.name;
            p.OpponentSkill[0] = qint16(row.skill);
            scores::RedrawScoresheet();
            const QImage sheet = table::Pic(table::Services.Scoresheet).Image().copy();
            sheet.save(testsupport::BuildFolder() + QString("/screens/sheet-heads-%1-%2-%3.png").arg(size.size, row.name).arg(row.skill));
            const int W = sheet.width();
            const QRgb back = sheet.pixel(W / 4, sheet.height() - 3);
            const int middle = W / 2;
            // The bands of rows between the rules (a rule runs the whole width), from the top: the
            // game's number, then the heads.
            std::vector<std::pair<int, int>> bands;
            bool inBand = false;
            for (int y = 0; y < sheet.height() && bands.size() < 3; ++y) {
                bool rule = true;
                for (int x = 2; x < W - 2 && rule; ++x)
                    rule = sheet.pixel(x, y) != back;
                if (rule) {
                    inBand = false;
                    continue;
                }
                if (!inBand)
                    bands.push_back({y, y});
                bands.back().second = y;
                inBand = true;
            }
            ASSERT_GE(bands.size(), 2u) << row.name;
            // The inked rows and columns of a stretch of the sheet, the half-way line left out.
            const auto inked = [&](int top, int bottom, int left, int right) {
                QRect r;
                for (int y = top; y <= bottom; ++y)
                    for (int x = left; x <= right; ++x)
                        if (std::abs(x - middle) > 1 && sheet.pixel(x, y) != back)
                            r |= QRect(x, y, 1, 1);
                return r;
            };
            // "Game 1": capitals and small letters without a descender, as tall as a capital.
            const QRect game = inked(bands[0].first, bands[0].second, 2, W - 3);
            ASSERT_FALSE(game.isEmpty());
            const struct {
                const char* which;
                int left, right;
            } halves[] = {{"left", 2, middle - 2}, {"right", middle + 2, W - 3}};
            for (const auto& half : halves) {
                // Ink at a half's outer columns is a head running into the sheet's edge or the line.
                const QRect head = inked(bands[1].first, bands[1].second, half.left, half.right);
                SCOPED_TRACE(testing::Message() << row.name << " against skill " << row.skill << " in a " << size.size
                                                << " window, the " << half.which << " head");
                ASSERT_FALSE(head.isEmpty());
                EXPECT_GT(head.left(), half.left);
                EXPECT_LT(head.right(), half.right);
                // Every head begins with a capital: it stands as tall as the game's line, near enough.
                EXPECT_GE(head.height(), std::max(kLegibleCapHeight, 0.8 * game.height())) << "the game's line is " << game.height() << " px high";
            }
        }
    }
    form.reset();
    window::Main.MainLoaded = 0;
}

} // namespace
