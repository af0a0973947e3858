#include "prefsdialog/selector.h"

#include "shell/state.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace prefsdialog {

QString ShowSelector(const QString& caption, const QString& pattern, const QString& current)
{
    QDialog dlg;
    dlg.setObjectName("Selector");
    dlg.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* folderEdit = new QLineEdit(&dlg);
    folderEdit->setObjectName("txtFolder");
    auto* list = new QListWidget(&dlg);
    list->setObjectName("lstFiles");
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel("Current Selection:", &dlg));
    auto* label2 = new QLabel(current, &dlg);
    label2->setObjectName("Label2");
    row->addWidget(label2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(folderEdit);
    layout->addWidget(list, 1);
    layout->addLayout(row);
    layout->addWidget(buttons);

    const QStringList filters = pattern.split(';', Qt::SkipEmptyParts);
    QStringList cleanFilters;
    for (const QString& f : filters)
        cleanFilters << f.trimmed();
    auto fill = [=](const QString& folder) {
        list->clear();
        const QDir dir(folder);
        for (const QFileInfo& fi : dir.entryInfoList(cleanFilters, QDir::Files, QDir::Name | QDir::IgnoreCase))
            list->addItem(fi.fileName());
    };
    QString folder = QFileInfo(current).absolutePath();
    if (current.isEmpty() || !QFileInfo(folder).isDir())
        folder = shell::App.ProgramFolder;
    folderEdit->setText(folder);
    fill(folder);
    QObject::connect(folderEdit, &QLineEdit::editingFinished, &dlg, [=] { fill(folderEdit->text()); });
    QObject::connect(list, &QListWidget::currentTextChanged, &dlg, [=](const QString& file) {
        if (!file.isEmpty())
            label2->setText(QDir(folderEdit->text()).filePath(file));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);

    shell::App.SelectorResult = dlg.exec() == QDialog::Accepted ? label2->text() : current;
    return shell::App.SelectorResult;
}

} // namespace prefsdialog
