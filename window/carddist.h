#pragma once
// The card-distribution window: what the person can know of each card at this moment.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace window {

class CardDist : public QDialog {
public:
    explicit CardDist(QWidget* parent = nullptr);
    void Form_Load();
    void Command1_Click(); // "Done"
    void Command2_Click(); // "Legend"

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QString GridText;      // the grid as printed, one line a suit with a blank line between
};

// The three characters and the palette colour (classic 16-colour numbering) of a card-map code.
struct CardDistCell {
    const char* label;
    int colour;
};
CardDistCell CardDistLabel(int cardMapCode);

// Opens the window modally ("&Distribution" of the Explore menu).
void ShowCardDist();

} // namespace window
