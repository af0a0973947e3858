#include "platform/stdbox.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace platform {

void StandardErrorBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void StandardPlainBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.exec();
}

void SetClipboardText(const QString& text)
{
    if (auto* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

QString ClipboardText()
{
    auto* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

void EndProcessNow(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
