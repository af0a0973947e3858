#include "platform/help.h"

#include "shell/log.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QPointer<HelpWindow> g_window;

// The page part of "Page.htm#place".
QString PagePart(const QString& pageWithPlace)
{
    const qsizetype hash = pageWithPlace.indexOf('#');
    return hash < 0 ? pageWithPlace : pageWithPlace.left(hash);
}

QString PlacePart(const QString& pageWithPlace)
{
    const qsizetype hash = pageWithPlace.indexOf('#');
    return hash < 0 ? QString() : pageWithPlace.mid(hash + 1);
}

HelpWindow* EnsureWindow()
{
    if (!g_window) {
        g_window = new HelpWindow;
        g_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return g_window;
}

// Pixels a window system's frame may add round the window, known only once the window shows.
constexpr int kFrameRoom = 48;

// A window placed by the window system partly off the screen (under its parent, low on the
// screen) is moved back onto the free area, its frame and all.
void KeepOnScreen(HelpWindow* w)
{
    const QScreen* screen = w->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect outer = w->frameGeometry();
    QPoint to = outer.topLeft();
    to.setX(std::max(free.left(), std::min(to.x(), free.right() + 1 - outer.width())));
    to.setY(std::max(free.top(), std::min(to.y(), free.bottom() + 1 - outer.height())));
    if (to != outer.topLeft())
        w->move(to);
}

void Present(HelpWindow* w)
{
    // Help asked for from a modal window (the tip of the day's "More Info", F1 in a dialog) is tied
    // to that window, so the modal wait does not block the pages the person asked to read.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w && modal->windowHandle()) {
        w->winId();
        if (QWindow* own = w->windowHandle())
            own->setTransientParent(modal->windowHandle());
    }
    const bool first = !w->isVisible();
    if (first) {
        // No larger than the screen's free area leaves room for, with the window system's frame.
        // Placed by the program, in the middle of the free area: a window system left to place
        // it (over the window that asked, low on the screen) put its foot past the screen's edge.
        if (const QScreen* screen = w->screen()) {
            const QRect free = screen->availableGeometry();
            w->resize(w->size().boundedTo(free.size() - QSize(kFrameRoom, kFrameRoom)));
            w->move(free.left() + (free.width() - w->width() - kFrameRoom / 2) / 2,
                    free.top() + (free.height() - w->height() - kFrameRoom) / 2);
        }
    }
    w->show();
    if (first)
        KeepOnScreen(w);
    w->raise();
    w->activateWindow();
}

} // namespace

HelpSet ReadHelpSet(const QString& folder)
{
    HelpSet set;
    set.Folder = folder;
    QFile list(folder + "/" + kHelpTopicList);
    // Only a regular file is read: opening a pipe under the list's name would wait for ever.
    if (folder.isEmpty() || !QFileInfo(list).isFile() || !list.open(QIODevice::ReadOnly | QIODevice::Text))
        return set;
    for (const QString& raw : QString::fromUtf8(list.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('|');
        if (f[0] == "topic" && f.size() >= 3 && !f[1].trimmed().isEmpty()) {
            HelpTopic t;
            t.Page = f[1].trimmed();
            t.Title = f[2].trimmed();
            if (f.size() >= 4)
                for (const QString& k : f[3].split(',', Qt::SkipEmptyParts))
                    t.Keywords << k.trimmed();
            set.Topics << t;
        } else if (f[0] == "title" && f.size() >= 2) {
            set.Title = f[1].trimmed();
        } else if (f[0] == "context" && f.size() >= 3) {
            bool ok = false;
            const qint32 n = f[1].trimmed().toInt(&ok);
            if (ok)
                set.Contexts.append({n, f[2].trimmed()});
        }
    }
    set.Loaded = !set.Topics.isEmpty();
    return set;
}

bool HelpSetPresent(const QString& folder)
{
    return !folder.isEmpty() && QFile::exists(folder + "/" + kHelpTopicList);
}

namespace {
// What a page gets for a file it may not read, or for a picture that does not decode.
QVariant Nothing(int type)
{
    // Not a null answer: with one the document reads the file itself. Nor an empty picture: with
    // one the page's image drawing loads the named file itself, relative to the working folder
    // or outside the help set. A blank dot ends the search.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QByteArray();
}
} // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    const QVariant nothing = Nothing(type);
    QUrl url = name;
    if (url.isRelative()) {
        const QUrl base = source().isLocalFile() ? source() : QUrl::fromLocalFile(Folder + "/");
        url = base.resolved(name);
    }
    if (!url.isLocalFile() || Folder.isEmpty())
        return nothing;
    // Links are followed before the place is compared, so a link inside cannot lead out.
    const QString root = QFileInfo(Folder).canonicalFilePath();
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (root.isEmpty() || !path.startsWith(root + "/"))
        return nothing;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nothing;
    struct stat sb {};
    QFile file;
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_size > kHelpResourceLimit
        || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return nothing;
    }
    const QByteArray bytes = file.read(kHelpResourceLimit);
    if (type != QTextDocument::ImageResource)
        return bytes;
    const QImage picture = QImage::fromData(bytes);
    return picture.isNull() ? nothing : QVariant(picture);
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setWindowTitle("Help");
    resize(760, 520);

    Panes = new QTabWidget;
    Contents = new QListWidget;
    Panes->addTab(Contents, "Contents");
    auto* indexPane = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(new QLabel("Type the word to look for:"));
    IndexWord = new QLineEdit;
    Index = new QListWidget;
    indexLayout->addWidget(IndexWord);
    indexLayout->addWidget(Index);
    Panes->addTab(indexPane, "Index");

    Page = new HelpBrowser;
    Page->setOpenLinks(true);
    Page->setOpenExternalLinks(false);

    auto* back = new QPushButton("Back");
    auto* forward = new QPushButton("Forward");
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();

    auto* split = new QSplitter;
    split->addWidget(Panes);
    split->addWidget(Page);
    split->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split);

    connect(back, &QPushButton::clicked, Page, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, Page, &QTextBrowser::forward);
    connect(Page, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(Page, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(Contents, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ShowPage(item->data(Qt::UserRole).toString());
    });
    connect(Contents, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ShowPage(item->data(Qt::UserRole).toString());
    });
    connect(Index, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ShowPage(item->data(Qt::UserRole).toString());
    });
    connect(Index, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ShowPage(item->data(Qt::UserRole).toString());
    });
    connect(IndexWord, &QLineEdit::textChanged, this, [this](const QString& word) { FillIndex(word); });
    // Without a window manager the window has no close box of its own: Escape closes it from
    // wherever the keyboard is in it, the index's word box included.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // A link inside a page keeps the record of what is shown in step with the browser.
    connect(Page, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        PageShown = url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
    });
}

void HelpWindow::Load(const HelpSet& set)
{
    Set = set;
    Page->Folder = set.Folder;
    Page->setSearchPaths({set.Folder});
    Contents->clear();
    for (const HelpTopic& t : set.Topics) {
        auto* item = new QListWidgetItem(t.Title, Contents);
        item->setData(Qt::UserRole, t.Page);
    }
    FillIndex(IndexWord->text());
}

void HelpWindow::FillIndex(const QString& word)
{
    Index->clear();
    QList<QPair<QString, QString>> entries; // index word -> page
    for (const HelpTopic& t : Set.Topics) {
        entries.append({t.Title, t.Page});
        for (const QString& k : t.Keywords)
            entries.append({k, t.Page});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [text, page] : entries) {
        if (!word.isEmpty() && !text.startsWith(word, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(text, Index);
        item->setData(Qt::UserRole, page);
    }
}

bool HelpWindow::ShowPage(const QString& pageWithPlace)
{
    const QString wanted = PagePart(pageWithPlace);
    for (const HelpTopic& t : Set.Topics) {
        if (t.Page.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = Set.Folder + "/" + t.Page;
        if (!QFile::exists(path))
            break;
        QUrl url = QUrl::fromLocalFile(path);
        const QString place = PlacePart(pageWithPlace);
        if (!place.isEmpty())
            url.setFragment(place);
        Page->setSource(url, QTextDocument::HtmlResource);
        PageShown = t.Page + (place.isEmpty() ? QString() : "#" + place);
        for (int i = 0; i < Contents->count(); ++i)
            if (Contents->item(i)->data(Qt::UserRole).toString() == t.Page)
                Contents->setCurrentRow(i);
        return true;
    }
    return false;
}

void HelpWindow::ShowMissing(const QString& what)
{
    Page->setHtml("<p>" + what.toHtmlEscaped() + "</p>");
    PageShown.clear();
}

void HelpWindow::ShowContents()
{
    Panes->setCurrentIndex(0);
}

void HelpWindow::ShowIndex(const QString& word)
{
    Panes->setCurrentIndex(1);
    IndexWord->setText(word);
    IndexWord->setFocus();
}

bool HtmlHelp(const QString& folder, int command, const QString& text, qint32 number)
{
    HelpWindow* w = EnsureWindow();
    const HelpSet set = ReadHelpSet(folder);
    w->Load(set);
    bool found = set.Loaded;
    if (!set.Loaded) {
        w->ShowMissing("The help pages could not be found in " + folder + ".");
    } else {
        switch (command) {
        case HH_DISPLAY_TOPIC:
            found = w->ShowPage(text);
            if (!found)
                w->ShowMissing("There is no help page named " + text + ".");
            break;
        case HH_DISPLAY_TOC:
            w->ShowContents();
            break;
        case HH_DISPLAY_INDEX:
            w->ShowIndex(text);
            break;
        case HH_HELP_CONTEXT: {
            found = false;
            for (const auto& [n, page] : set.Contexts)
                if (n == number) {
                    found = w->ShowPage(page);
                    break;
                }
            if (!found)
                w->ShowMissing("There is no help page for topic " + QString::number(number) + ".");
            break;
        }
        default:
            found = false;
            break;
        }
    }
    w->setWindowTitle(set.Title.isEmpty() ? QString("Help") : set.Title);
    Present(w);
    return found;
}

bool WinHelp(const QString& file, int command, const QString& text, qint32 number)
{
    qCDebug(lcPlatform) << "no reader for the older help format:" << file << command << text << number;
    return false;
}

HelpWindow* HelpWindowLoaded()
{
    return g_window;
}

void CloseHelpWindow()
{
    if (g_window)
        g_window->close();
}

} // namespace platform
