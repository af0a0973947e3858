#include "tests/support/home.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace testsupport {

QString MakeTestHome()
{
    char pattern[] = "/tmp/corvane-test-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (!home)
        return QString();
    const QString h = QString::fromLocal8Bit(home);
    for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
        QDir().mkpath(h + sub);
    ::chmod((h + "/runtime").toLocal8Bit().constData(), 0700);
    ::setenv("HOME", home, 1);
    ::setenv("XDG_DATA_HOME", (h + "/data").toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (h + "/runtime").toLocal8Bit().constData(), 1);
    HearSpeechService(h, h + "/config");
    return h;
}

QString SpeechHeardFile(const QString& home)
{
    return home + "/speech-heard.raw";
}

void HearSpeechService(const QString& home, const QString& configHome)
{
    QDir().mkpath(configHome + "/speech-dispatcher");
    QFile config(configHome + "/speech-dispatcher/speechd.conf");
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write("AudioOutputMethod \"alsa\"\nAudioALSADevice \"corvane_heard\"\n");
    QFile devices(home + "/.asoundrc");
    if (devices.open(QIODevice::WriteOnly | QIODevice::Truncate))
        devices.write("pcm.corvane_heard {\n    type file\n    slave.pcm \"null\"\n    file \""
                      + SpeechHeardFile(home).toLocal8Bit() + "\"\n    format \"raw\"\n}\n");
}

void SeedEarlierStart(const QString& home, bool tipsOff)
{
    const QString folder = home + "/config/Pellmoor Games";
    QDir().mkpath(folder);
    QFile store(folder + "/registry.ini");
    if (!store.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const qint64 today = QDate(1994, 1, 1).daysTo(QDate::currentDate());
    // The player has seen the tips before and turned them off, so no tip window holds up a start.
    store.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel]\nLastPlayer=Player\nLastUpdateAdvisory="
                + QByteArray::number(today) + "\n");
    if (tipsOff)
        store.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Player]\nShowTipOfTheDay=0\n");
}

QString InstallCopy(const QString& where, bool devMarker, const QStringList& leaveOut)
{
    QDir().mkpath(where + "/programfolder");
    const QDir shipped(QStringLiteral(CORVANE_BUILD_DIR) + "/programfolder");
    for (const QString& entry : shipped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != "devmode.plg" && !leaveOut.contains(entry))
            QFile::link(shipped.filePath(entry), where + "/programfolder/" + entry);
    const QString exe = where + "/corvane";
    if (!QFile::exists(exe))
        QFile::copy(QStringLiteral(CORVANE_BUILD_DIR) + "/corvane", exe);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (devMarker) {
        QFile marker(where + "/programfolder/devmode.plg");
        marker.open(QIODevice::WriteOnly);
    }
    return exe;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void RemoveTestHome(const QString& home)
{
    if (!home.isEmpty() && !::getenv("CORVANE_KEEP_TEST_HOME"))
        QDir(home).removeRecursively();
}

} // namespace testsupport
