/*
 * Lets the person choose which toolbar buttons are shown and in what order, by moving items
 * between two lists. Fill builds both lists from an order, and each item carries its button's
 * Built number, which Order reads back after OK. The lists themselves hold the choice while the
 * dialog is open, so the caller's order changes only on acceptance.
 */
#include "commands/customize.h"

#include "platform/modal.h"
#include "window/mainform.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace commands {
namespace {

QString Describe(const ToolButton& b)
{
    if (b.Style == kButtonSeparator)
        return "Separator";
    return b.Description.isEmpty() ? b.Tooltip : b.Description;
}

} // namespace

CustomizeDialog::CustomizeDialog(const QList<ToolButton>& buttons, const QList<int>& order, QWidget* parent)
    : QDialog(parent), buttons_(buttons)
{
    setObjectName("CustomizeToolbar");
    setWindowTitle("Customize Toolbar");
    Available = new QListWidget(this);
    Available->setObjectName("Available");
    Current = new QListWidget(this);
    Current->setObjectName("Current");
    AddButton = new QPushButton("&Add ->", this);
    RemoveButton = new QPushButton("<- &Remove", this);
    UpButton = new QPushButton("Move &Up", this);
    DownButton = new QPushButton("Move &Down", this);
    ResetButton = new QPushButton("R&eset", this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    // Each label's access key takes the person to its list.
    auto* availableLabel = new QLabel("A&vailable toolbar buttons:", this);
    availableLabel->setBuddy(Available);
    auto* currentLabel = new QLabel("&Toolbar buttons:", this);
    currentLabel->setBuddy(Current);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(Available, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addWidget(AddButton);
    middle->addWidget(RemoveButton);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(Current, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(ResetButton);
    side->addStretch();
    side->addWidget(UpButton);
    side->addWidget(DownButton);
    grid->addLayout(side, 1, 3);
    grid->addWidget(box, 2, 0, 1, 4);

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(AddButton, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = Available->currentItem();
        if (!item)
            return;
        const int at = Current->currentRow() >= 0 ? Current->currentRow() : Current->count();
        // takeItem removes the item from its list without deleting it, and insertItem gives it to
        // the other list. With row 2 selected the new item lands at 2 and the old one moves to 3;
        // with nothing selected it goes to the end.
        Current->insertItem(at, Available->takeItem(Available->row(item)));
        Current->setCurrentRow(at);
    });
    connect(RemoveButton, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = Current->currentItem();
        if (!item)
            return;
        Available->addItem(Current->takeItem(Current->row(item)));
    });
    connect(UpButton, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { Move(1); });
    connect(ResetButton, &QPushButton::clicked, this, [this] {
        // Reset lists every button in the order of buttons_, which leaves Available empty.
        QList<int> all;
        for (const ToolButton& b : buttons_)
            all << b.Built;
        Fill(all);
    });
    Fill(order);
}

void CustomizeDialog::Fill(const QList<int>& order)
{
    // Clearing deletes the old items, so a refill after Reset leaves no duplicates.
    Available->clear();
    Current->clear();
    auto item = [this](const ToolButton& b) {
        auto* it = new QListWidgetItem(Describe(b));
        // Order finds the button by this number, so two buttons with the same text stay distinct.
        it->setData(Qt::UserRole, b.Built);
        return it;
    };
    // Built counts from 1, so buttons_ must hold the button with Built 3 at index 2. Numbers
    // outside the list are skipped, and a placeholder goes into neither list.
    for (int built : order)
        if (built >= 1 && built <= buttons_.size() && buttons_[built - 1].Style != kButtonPlaceholder)
            Current->addItem(item(buttons_[built - 1]));
    for (const ToolButton& b : buttons_)
        if (!order.contains(b.Built) && b.Style != kButtonPlaceholder)
            Available->addItem(item(b));
}

void CustomizeDialog::Move(int step)
{
    const int row = Current->currentRow();
    const int to = row + step;
    // Without a selection row is -1 and a step down gives 0, which the range tests on the target
    // alone could let through, so row is tested too.
    if (row < 0 || to < 0 || to >= Current->count())
        return;
    // The item is taken out before insertItem runs, so the target is a position in the shortened
    // list: moving A down in A, B, C first leaves B, C, and inserting at 1 gives B, A, C.
    Current->insertItem(to, Current->takeItem(row));
    Current->setCurrentRow(to);
}

QList<int> CustomizeDialog::Order() const
{
    QList<int> order;
    for (int i = 0; i < Current->count(); ++i)
        order << Current->item(i)->data(Qt::UserRole).toInt();
    // The hidden placeholder always stays last on the bar.
    for (const ToolButton& b : buttons_)
        if (b.Style == kButtonPlaceholder)
            order << b.Built;
    return order;
}

bool ShowCustomizeDialog(const QList<ToolButton>& buttons, QList<int>& order)
{
    CustomizeDialog dialog(buttons, order, window::MainWindow());
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return false;
    order = dialog.Order();
    return true;
}

} // namespace commands
