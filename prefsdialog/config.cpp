#include "prefsdialog/config.h"

#include "shell/error.h"

#include <QPointer>
#include <QWidget>

namespace prefsdialog {

namespace {
QPointer<QWidget> g_config;
}

void RegisterConfig(QWidget* window)
{
    g_config = window;
}

void CloseConfig()
{
    shell::Trap("Config:CloseConfig", [] {
        if (g_config)
            g_config->close();
    });
}

bool ConfigVisible()
{
    return g_config && g_config->isVisible();
}

void LoadConfig()
{
    shell::Trap("Config:Form_Load", [] {});
}

void SetTreeEquivs()
{
    shell::Trap("Config:SetTreeEquivs", [] {});
}

} // namespace prefsdialog
