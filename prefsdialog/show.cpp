#include "prefsdialog/show.h"

#include "platform/modal.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/options.h"
#include "prefsdialog/state.h"

#include <QPointer>
#include <QPushButton>

namespace prefsdialog {

void ShowConfig(const std::function<void(QWidget& window)>& place)
{
    ConfigForm* f = Config();
    if (place)
        place(*f);
    else
        PlaceConfig(f);
    SetConfigSelector();
    // Not every handler heeds the filling flag (the online fields, for one): whatever they
    // enabled while the controls were filled is no change of the person's.
    f->cmdApply->setEnabled(false);
    PrefDialog.PrefDialogShown[0] = 0;
    PrefDialog.PrefDialogShown[1] = 0;
    PrefDialog.MusicSettingsChanged = 0;
    // Only this opening's Apply or OK may restart the game: a flag left from an earlier opening
    // asks for nothing, while an Apply before OK still does.
    PrefDialog.ConfigRefreshFlag = 0;
    QPointer<ConfigForm> form(f);
    platform::RunModal(*form);
    // OK and Cancel hide the window and have it deleted; whatever else closed it was Cancel.
    if (form)
        delete form.data();
}

} // namespace prefsdialog
