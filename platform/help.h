#pragma once
// The help viewer: the program's help set (a folder of HTML pages with a topic list) shown in a
// window of its own that stays open beside the game. It takes the commands of the help engine
// the program was designed for: a topic by page name, the contents, the index, a context number.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

class QLineEdit;
class QListWidget;
class QTabWidget;

namespace platform {

// Help engine commands.
inline constexpr int HH_DISPLAY_TOPIC = 0;
inline constexpr int HH_DISPLAY_TOC = 1;
inline constexpr int HH_DISPLAY_INDEX = 2;
inline constexpr int HH_HELP_CONTEXT = 15;

// The older help format's commands. No reader for that format exists on this system.
inline constexpr int HELP_CONTEXT = 1;
inline constexpr int HELP_KEY = 257;
inline constexpr int HELP_PARTIALKEY = 261;

// The topic list of a help set: "Help/topics.txt", one entry a line, fields split by "|":
//   title|<the help window's caption>
//   topic|<page>|<title>|<index words, comma separated>
//   context|<number>|<page>[#<place>]
// Lines starting with "#" and blank lines are skipped.
inline constexpr char kHelpTopicList[] = "topics.txt";

struct HelpTopic {
    QString Page;
    QString Title;
    QStringList Keywords;
};

struct HelpSet {
    QString Folder;
    QString Title;
    QList<HelpTopic> Topics;               // in contents order
    QList<QPair<qint32, QString>> Contexts; // context number -> page, with a place in it
    bool Loaded = false;
};

// Reads a help set's topic list; Loaded is false when the folder holds none.
HelpSet ReadHelpSet(const QString& folder);
// True when the folder holds a help set's topic list.
bool HelpSetPresent(const QString& folder);

// Carries out one command on the help set in `folder`, opening the help window as needed and
// never waiting for it. `text` is the page (HH_DISPLAY_TOPIC) or the index word
// (HH_DISPLAY_INDEX); `number` the context (HH_HELP_CONTEXT). False when the set or the page
// asked for is missing; the window then says so itself.
bool HtmlHelp(const QString& folder, int command, const QString& text = QString(), qint32 number = 0);

// The older format cannot be shown here: always false, and the call is logged.
bool WinHelp(const QString& file, int command, const QString& text = QString(), qint32 number = 0);

// The most that one file of a help set (a page, a picture, a style sheet) may hold.
inline constexpr qint64 kHelpResourceLimit = 8 * 1024 * 1024;

// The page viewer of the help window: it reads only regular files inside the help set's folder,
// each of at most kHelpResourceLimit bytes. Anything else a page asks for (a file elsewhere, a
// link or a name leading out of the folder, a device, a pipe, another scheme) comes back empty.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
    QString Folder;   // the help set's folder
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();
    void Load(const HelpSet& set);
    bool ShowPage(const QString& pageWithPlace); // false when the page is not in the set
    void ShowMissing(const QString& what);
    void ShowContents();
    void ShowIndex(const QString& word);

    QTabWidget* Panes = nullptr;   // 0 contents, 1 index
    QListWidget* Contents = nullptr;
    QLineEdit* IndexWord = nullptr;
    QListWidget* Index = nullptr;
    HelpBrowser* Page = nullptr;
    HelpSet Set;
    QString PageShown;             // the page and place on display, as the set names it

private:
    void FillIndex(const QString& word);
};

// The help window when one is open, else null.
HelpWindow* HelpWindowLoaded();
// Closes the help window (the program's end and tests).
void CloseHelpWindow();

} // namespace platform
