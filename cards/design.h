#pragma once
// Card-design files: the layout file reader, the list of designs on disk and the lists of the
// preferences window's card panel.
#include <QString>
#include <QtGlobal>

class QComboBox;

namespace cards {

// Reads Sheet.LoadedLayoutFile into Sheet.Design, loads its picture into Sheet.Picture2 and
// sets the size class, cell and symbol sizes.
void GetParameters();

// Fills Sheet.DesignList from the custom and the program layout folders (once per run).
void LoadCardDesignNames();

// The preferences window's card-panel lists.
struct DesignCombos {
    QComboBox* cboCardDesign = nullptr; // sorted
    QComboBox* cboCardBack = nullptr;   // sorted
    QComboBox* Combo1 = nullptr;        // back names, in file order
    qint16* PrefDialogFlag = nullptr;   // the dialog's "filling, ignore clicks" flag
};
void LoadCardDesignCombo(qint16 size, const DesignCombos& combos);
void LoadCardBackCombo(const QString& design, QComboBox* combo1);

QString StripNulls(const QString& text);
QString StripExt(const QString& name);

// Size class 1 to 4 of a design picture of that pixel size; 0 for any other size.
int SizeClassOfPicture(int width, int height);

} // namespace cards
