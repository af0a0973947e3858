/*
 * Opens the file selector with a title and a pattern cut from the search specification.
 */
#include "shell/fileselect.h"

#include "prefsdialog/selector.h"
#include "shell/error.h"

namespace shell {

QString GetFileSpec(const QString& title, const QString& searchSpec, const QString& current)
{
    return Trap("General:GetFileSpec", [&] {
        QString pattern = searchSpec;
        // Skips the bar and one character after it: in "Music| *.mid" the bar is at 5, so the
        // pattern starts at 7.
        if (const int bar = int(searchSpec.indexOf('|')); bar >= 0)
            pattern = searchSpec.mid(bar + 2);
        return prefsdialog::ShowSelector(title + " File Selector", pattern, current);
    }, title, searchSpec, current);
}

} // namespace shell
