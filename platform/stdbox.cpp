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
    // Only the program's own streams: flushing every stream would wait for the lock a library's
    // reader thread holds on its connection's stream while it waits for the next message.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace platform
