#pragma once
// The option boxes' one click handler, the ordered rules between the boxes, the colour-depth
// warning and the QuickSet presets.

namespace prefsdialog {

void optNum_Click(int index);
void CheckEnabled(int changed);
void CheckResWarning();
void aupreset_Click(int index);
void vispreset_Click(int index);
void effpreset_Click(int index);
void respreset_Click(int index);
void allpreset_Click(int index);

} // namespace prefsdialog
