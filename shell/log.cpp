#include "shell/log.h"

// Only critical messages pass unless a rule turns a category on.
Q_LOGGING_CATEGORY(lcPlatform, "corvane.platform", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcShell, "corvane.shell", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPrefs, "corvane.prefs", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcGame, "corvane.game", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcStrategy, "corvane.strategy", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcCards, "corvane.cards", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcTable, "corvane.table", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcWindow, "corvane.window", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcScores, "corvane.scores", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcCommands, "corvane.commands", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcAudio, "corvane.audio", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcOnline, "corvane.online", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPrefsDialog, "corvane.prefsdialog", QtCriticalMsg)
