/*
 * Reads the status-bar buttons' single picture from the program folder into Display; an unreadable
 * file raises before the load, so ButtonImages keeps what it held.
 */
#include "table/buttons.h"

#include "cards/files.h"
#include "platform/metafile.h"
#include "shell/error.h"
#include "shell/state.h"
#include "table/state.h"

namespace table {

void LoadButtons()
{
    shell::Trap("Layout:LoadButtons", [] {
        const QString file = cards::FindNoCase(shell::App.ProgramFolder + kButtonPictureFile);
        const QImage picture = platform::LoadPictureFile(file);
        if (picture.isNull())
            CV_RAISE(shell::kErrFileNotFound, "File not found: " + file);
        Display.ButtonImages.Load(picture);
    });
}

} // namespace table
