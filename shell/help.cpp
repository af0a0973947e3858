#include "shell/help.h"

#include "platform/help.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/programs.h"
#include "shell/state.h"

#include <QDir>
#include <QKeyEvent>
#include <QWidget>
#include <cmath>
#include <limits>
#include <optional>

namespace shell {
namespace {

QString HelpFolder()
{
    return App.ProgramFolder + "/" + kHelpFolder;
}

// Lookups in the program folder ignore case: a file-name filter does.
bool ProgramFileExists(const QString& name)
{
    return !QDir(App.ProgramFolder).entryList({name}, QDir::Files).isEmpty();
}

// A topic that reads as a number, rounded to a whole one as the help engine takes it.
std::optional<qint32> TopicNumber(const QString& topic)
{
    bool ok = false;
    const double value = topic.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double whole = std::nearbyint(value); // halves go to the even number
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        CV_RAISE(kErrOverflow, "Overflow");
    return qint32(whole);
}

void OfferDownload()
{
    const QString text = QStringList{
        "Your system is not configured to use Corvane Duel's HTML-based help system.",
        "",
        "Either:",
        "        1. Update Microsoft Internet Explorer to version 4.1 or later",
        "or",
        "        2. Download corvane.hlp from the Pellmoor Games website.",
    }.join("\r\n");
    if (ShowMessage(text, 1, "Get It Now", "Cancel", "", "", 1, "Corvane Duel - No Help Facility") == 1)
        RunProgWait(App.ProgramFolder + "/" + kDownloadHelper, {QString("+") + kOldHelpFile}, false);
}

} // namespace

void CheckCanDoHTMLHelp()
{
    // The viewer is part of the program, so the pages alone decide.
    Trap("Helpasst:CheckCanDoHTMLHelp", [] { App.HtmlHelpAvailable = platform::HelpSetPresent(HelpFolder()) ? -1 : 0; });
}

void ShowHelp(const QString& topic)
{
    Trap("Helpasst:ShowHelp", [&] {
        const bool html = App.HtmlHelpAvailable != 0;
        const QString oldFile = App.ProgramFolder + "/Corvane.hlp";
        if (!html && !ProgramFileExists(kOldHelpFile)) {
            OfferDownload();
            return;
        }
        if (const auto n = TopicNumber(topic)) {
            if (*n == kHelpIndex) {
                if (html) {
                    platform::HtmlHelp(HelpFolder(), platform::HH_DISPLAY_TOPIC, "Introduction.htm");
                    platform::HtmlHelp(HelpFolder(), platform::HH_DISPLAY_INDEX, "");
                } else {
                    platform::WinHelp(oldFile, platform::HELP_PARTIALKEY, "");
                }
            } else if (html) {
                platform::HtmlHelp(HelpFolder(), platform::HH_HELP_CONTEXT, QString(), *n);
            } else {
                platform::WinHelp(oldFile, platform::HELP_CONTEXT, QString(), *n);
            }
            return;
        }
        if (html) {
            // Page names join their words with an underscore; only the first blank is joined.
            QString page = topic;
            if (const qsizetype blank = page.indexOf(' '); blank >= 0)
                page[blank] = '_';
            platform::HtmlHelp(HelpFolder(), platform::HH_DISPLAY_TOC);
            platform::HtmlHelp(HelpFolder(), platform::HH_DISPLAY_TOPIC, page + ".htm");
        } else {
            platform::WinHelp(oldFile, platform::HELP_KEY, topic);
        }
    }, topic);
}

void ShowHelp(qint32 topic)
{
    ShowHelp(QString::number(topic));
}

namespace {

// F1 reaches the window from whichever of its controls has the focus, as the controls leave it
// to their window.
class HelpKey : public QObject {
public:
    HelpKey(QWidget* window, std::function<qint32()> topic) : QObject(window), topic_(std::move(topic))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        if (const qint32 t = topic_(); t != 0)
            ShowHelp(t);
        return true;
    }

private:
    std::function<qint32()> topic_;
};

} // namespace

void HelpOnF1(QWidget* window, std::function<qint32()> topic)
{
    new HelpKey(window, std::move(topic));
}

} // namespace shell
