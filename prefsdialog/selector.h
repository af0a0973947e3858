#pragma once
// The file selector: the program's own modal window for choosing one sound, music or picture
// file. A drive list, a folder list and a file list filtered by a pattern; the current selection;
// a sound frame that plays each file clicked, or a picture preview in which a custom card back
// is dragged to choose the part of the picture that fills the card.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {
class PictureBox;
}

namespace prefsdialog {

// The bordered label of the current selection: it keeps the whole name as its text and shows a
// name too long for it shortened in the middle, so the file name stays in sight.
class SelectionLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The folder and file lists share one kind of list: each keeps the folder it shows (Path) and
// tells of the mouse and focus events that the selector answers. A press is reported after the
// list has moved its highlight to the entry pressed.
class SelectorList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    QString Path;

signals:
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp();
    void DblClick();
    void LostFocus();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// The folder list: the folders from the drive's top down to the open one, then its subfolders.
// Each entry keeps its full path; the open folder is the list's Path.
using FolderList = SelectorList;

// The file list: the names in one folder that match its pattern.
class FileList : public SelectorList {
public:
    using SelectorList::SelectorList;
    QString Pattern = "*.*";
    void Refresh();
};

// The preview box: a sunken border around the picture area, which reports presses and moves.
class PreviewBox : public QFrame {
    Q_OBJECT
public:
    explicit PreviewBox(QWidget* parent);
    platform::PictureBox* Area = nullptr;   // the picture area inside the border
    void SetBoxSize(int width, int height); // outer size, border included

signals:
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

class Selector : public QDialog {
    Q_OBJECT
public:
    explicit Selector(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    SelectionLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* drvList = nullptr;
    FolderList* dirList = nullptr;
    FileList* filList = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdPlay = nullptr;
    PreviewBox* Picture1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QLineEdit* txtSearchSpec = nullptr;

    // Set at every opening.
    QString InitialSelection;
    bool PresetBusy = false;
    bool SavedApplyEnabled = false;
    qint16 SavedOffsetX = 0;
    qint16 SavedOffsetY = 0;
    // The last pointer position of a drag in the preview, pixels of the picture area.
    qint16 CustomBackDragX = 0;
    qint16 CustomBackDragY = 0;

    // Sets the folder list's open folder; the file list follows it.
    void SetDirPath(const QString& folder);
    // Sets the drive list to the drive that holds a folder.
    void SetDrive(const QString& folder);

    void reject() override; // Escape: Cancel

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void DrvList_Change();
    void Dirlist_MouseUp();
    void DirList_LostFocus();
    void DirList_Change();
    void Fillist_MouseDown(int button, int shift, int x, int y);
    void filList_DblClick();
    void Check1_Click();
    void cmdPlay_Click();
    void TestSound();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void cmdExit_Click();
    void cmdCancel_Click();
    void GetSelectorPic();
    void FillDrives();
    void OpenHighlightedFolder();
    void RestorePrefButtons();
    void Finish(int result);
    bool PictureOpening() const;
    bool CardBackOpening() const;
    bool MusicOpening() const;

    bool activated_ = false;
    bool closing_ = false;
    bool drivesFilling_ = false;
    bool prefButtonsHeld_ = false;
};

// Shows the selector modally with a caption, a file pattern and the current selection, and
// returns shell::App.SelectorResult: the chosen file after OK or a double-click, the selection it
// opened with after Cancel or a forced close.
QString ShowSelector(const QString& caption, const QString& pattern, const QString& current);

// The selector window is on screen.
bool SelectorShowing();

} // namespace prefsdialog
