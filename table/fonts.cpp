#include "table/fonts.h"

#include "platform/fonts.h"
#include "shell/error.h"
#include "table/state.h"

#include <QComboBox>

namespace table {

QString GetSystemDefaultFontName()
{
    return shell::Trap("Fonter:GetSystemDefaultFontName", []() -> QString {
        platform::StatusFontMetrics m;
        if (!platform::GetStatusFontMetrics(m))
            return QString();
        return m.FaceName;
    });
}

std::optional<double> GetSystemDefaultFontSize()
{
    return shell::Trap("Fonter:GetSystemDefaultFontSize", []() -> std::optional<double> {
        platform::StatusFontMetrics m;
        if (!platform::GetStatusFontMetrics(m))
            return std::nullopt;
        // Only a character height gives a size: 0 ("default") and a cell height would turn
        // into 0 or a negative size.
        if (m.Height >= 0 || m.Height < -kLargestStatusFontPixels)
            return std::nullopt;
        return m.Height * -0.75;
    });
}

qint32 EnumFontFamProc(const QString& faceName, QComboBox* combo)
{
    return shell::Trap("Fonter:EnumFontFamProc", [&]() -> qint32 {
        if (!combo)
            CV_RAISE(shell::kErrInternal, "No list to fill");
        // The list keeps itself in alphabetical order, as a sorted list box does: the new entry
        // goes after every entry that does not sort after it.
        int at = combo->count();
        while (at > 0 && QString::compare(combo->itemText(at - 1), faceName, Qt::CaseInsensitive) > 0)
            --at;
        combo->insertItem(at, faceName);
        return 1;
    }, faceName, combo ? combo->currentText() : QString());
}

void FillComboWithFonts(QComboBox* combo)
{
    shell::Trap("Fonter:FillComboWithFonts", [&] {
        if (!combo)
            return;
        combo->clear();
        platform::EnumFontFamilies([combo](const QString& face) { return EnumFontFamProc(face, combo); });
    }, combo ? combo->currentText() : QString());
}

void LoadFontConfig(QComboBox* cboFont)
{
    shell::Trap("Fonter:LoadFontConfig", [&] {
        FillComboWithFonts(cboFont);
        if (!cboFont)
            return;
        for (int i = 0; i < cboFont->count(); ++i)
            if (cboFont->itemText(i) == Display.MasterFontName) {
                cboFont->setCurrentIndex(i);
                return;
            }
        // Filling selects the first entry by itself; a master font not in the list selects none.
        // The box still names it ("MS Shell Dlg", which no family carries by that name), so it
        // never stands empty while a master font is in use.
        cboFont->setCurrentIndex(-1);
        if (cboFont->isEditable())
            cboFont->setEditText(Display.MasterFontName);
    });
}

} // namespace table
