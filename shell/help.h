#pragma once
// Every help request of the program: the help pages at a topic number or a topic name.
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace shell {

// The help pages' folder in the program folder, and the older help file's name.
inline constexpr char kHelpFolder[] = "Help";
inline constexpr char kOldHelpFile[] = "corvane.hlp";
inline constexpr char kDownloadHelper[] = "retriever.exe";

// Topic numbers the program asks for.
inline constexpr qint32 kHelpIndex = -1;
inline constexpr qint32 kHelpScoreboard = 1021;
inline constexpr qint32 kHelpScoreRecords = 1043;  // the score menus' items and the League Table
inline constexpr qint32 kHelpPreferences = 2000;   // the first page; 2001 + page on the others
inline constexpr qint32 kHelpAgreement = 2500;     // 2501 while aligning with the host
inline constexpr qint32 kHelpTutorialPanel = 3333;
inline constexpr qint32 kHelpTutorialBox = 4321;
inline constexpr qint32 kHelpOldInstallFiles = 4805;
inline constexpr char kHelpContents[] = "Introduction";

// Sets HtmlHelpAvailable: whether the help pages are in the program folder.
void CheckCanDoHTMLHelp();

// Opens help at a topic: a text that reads as a number is a context number (-1 the index), any
// other text a topic name. Returns at once; the help window stays open beside the game.
void ShowHelp(const QString& topic);
void ShowHelp(qint32 topic);

// F1 anywhere in the window opens help at the topic the window names at that moment; a topic
// of 0 opens nothing.
void HelpOnF1(QWidget* window, std::function<qint32()> topic);

} // namespace shell
