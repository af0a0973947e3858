/*
 * Creates, closes and queries the Preferences window for the rest of the program, and records
 * which tree node belongs to which section.
 */
#include "prefsdialog/config.h"

#include "prefsdialog/configform.h"
#include "prefsdialog/state.h"
#include "shell/error.h"

namespace prefsdialog {

void CloseConfig()
{
    shell::Trap("Config:CloseConfig", [] {
        if (ConfigForm* f = LoadedConfig())
            f->close();
    });
}

bool ConfigVisible()
{
    ConfigForm* f = LoadedConfig();
    return f && f->isVisible();
}

void LoadConfig()
{
    shell::Trap("Conf:Form_Load", [] { Config()->hide(); });
}

void SetTreeEquivs()
{
    shell::Trap("Options:SetTreeEquivs", [] {
        static const qint16 nodes[kPrefSections] = {10, 11, 12, 13, 3, 17, 20, 21, 22, 24,
                                                     18, 7,  8,  4,  5, 25, 26, 15, 0,  16};
        // Section 18 holds the group texts and has no single node, so its entry is left alone.
        for (int i = 0; i < kPrefSections; ++i)
            if (i != 18)
                PrefDialog.ConfigNodeTable[i] = nodes[i];
    });
}

} // namespace prefsdialog
