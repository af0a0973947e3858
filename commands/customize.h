#pragma once
// The toolbar's customize dialog: the person takes buttons off the bar, puts them back and
// moves them, each listed by its description.
#include "commands/toolbar.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

namespace commands {

class CustomizeDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeDialog(const QList<ToolButton>& buttons, const QList<int>& order, QWidget* parent = nullptr);
    QList<int> Order() const;        // the bar's built positions in the chosen order
    QListWidget* Available = nullptr;
    QListWidget* Current = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;
    QPushButton* ResetButton = nullptr;

private:
    void Fill(const QList<int>& order);
    void Move(int step);
    QList<ToolButton> buttons_;
};

// Shows the dialog modally; true with the new order when the person pressed OK.
bool ShowCustomizeDialog(const QList<ToolButton>& buttons, QList<int>& order);

} // namespace commands
