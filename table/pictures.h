#pragma once
// A picture file drawn at card size into the float card (a custom back, or a preview), and the
// flat look of another window's control.
#include <QString>

class QWidget;

namespace table {

void PicfileToFloat(const QString& file, int width, int height, bool fit);
void SetControl2D(QWidget* control);

} // namespace table
