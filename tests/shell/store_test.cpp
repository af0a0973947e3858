// The settings store's file as another editor or a dead write leaves it: the key paths and lines
// it reads, and the write's leftovers that the start-up clears away.
#include "platform/registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <fcntl.h>
#include <sys/stat.h>

using namespace platform;

namespace {

// A store folder of the test's own, given back when the test ends.
class StoreFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        keptConfig_ = qEnvironmentVariable("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        folder_ = config_.path() + "/Pellmoor Games";
        ASSERT_TRUE(QDir().mkpath(folder_));
        RegForgetCache();
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", keptConfig_.toUtf8());
        RegForgetCache();
    }
    void Put(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder_ + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString& name)
    {
        QFile f(folder_ + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Sets a file's (or a link's own) last change, seconds since the epoch.
    void Changed(const QString& name, qint64 secs)
    {
        const struct timespec times[2] = {{secs, 0}, {secs, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder_ + "/" + name).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
            << name.toStdString();
    }

    QTemporaryDir config_;
    QString keptConfig_;
    QString folder_;
};

TEST_F(StoreFile, LinesWithCarriageReturnsAndKeyPathsWithOuterBackslashesRead)
{
    Put("registry.ini", "[\\\\HKEY_CURRENT_USER\\Software\\Pellmoor Games\\\\]\r\n"
                        "Sound=1\r\n"
                        "\r\n"
                        "[]\r\n"
                        "Lost=yes\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Sizes]\r\n"
                        "Width=1024\r\n");
    EXPECT_EQ(RegGetValue("HKEY_CURRENT_USER\\Software\\Pellmoor Games", "Sound"), std::optional<QString>("1"));
    EXPECT_EQ(RegGetValue("HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Sizes", "Width"),
              std::optional<QString>("1024"));
    // A value under an empty key path belongs to no key and goes with the next write.
    EXPECT_EQ(RegKeyTree("HKEY_CURRENT_USER"),
              QStringList({"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software",
                           "HKEY_CURRENT_USER\\Software\\Pellmoor Games",
                           "HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Sizes"}));
    // Backslashes at either end of a key path name the same key.
    ASSERT_TRUE(RegSetValue("\\\\HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Sizes\\", "Height", "768"));
    EXPECT_EQ(Read("registry.ini"), QByteArray("[HKEY_CURRENT_USER]\n\n"
                                               "[HKEY_CURRENT_USER\\Software]\n\n"
                                               "[HKEY_CURRENT_USER\\Software\\Pellmoor Games]\n"
                                               "Sound=1\n\n"
                                               "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Sizes]\n"
                                               "Width=1024\n"
                                               "Height=768\n\n"));
}

TEST_F(StoreFile, WriteLeftoversOlderThanTheRunningCopyGoAndEverythingElseStays)
{
    const qint64 lock = 1'700'000'000;
    struct Row { const char* name; qint64 changed; bool goes; };
    const Row rows[] = {
        {"registry.ini.corvane-write-a1B2c3", lock - 60, true},
        {"registry.ini.corvane-write-Z9y8X7", lock - 1, true},
        {"registry.ini.corvane-write-from69", -60, true},        // before the epoch
        {"registry.ini.corvane-write-q1w2e3", lock, false},      // may be a write under way
        {"registry.ini.corvane-write-zzzzzz", lock + 60, false},
        {"registry.ini.corvane-write-ab-cd!", lock - 60, false}, // not a name the write gives
        {"registry.ini.corvane-write-abcdefg", lock - 60, false},
        {"registry.ini.backup", lock - 60, false},
        {"registry.ini", lock - 60, false},
    };
    for (const Row& r : rows) {
        Put(r.name, "[HKEY_CURRENT_USER]\n");
        Changed(r.name, r.changed);
    }
    // A link of the write's name is no file the write left.
    ASSERT_TRUE(QFile::link(folder_ + "/registry.ini.backup", folder_ + "/registry.ini.corvane-write-l1n2k3"));
    Changed("registry.ini.corvane-write-l1n2k3", lock - 60);

    // Without the running copy's start time nothing goes, however old.
    EXPECT_EQ(RemoveStaleStoreTemporaries(QDateTime()), 0);
    EXPECT_TRUE(QFile::exists(folder_ + "/registry.ini.corvane-write-from69"));
    EXPECT_EQ(RemoveStaleStoreTemporaries(QDateTime::fromSecsSinceEpoch(lock)), 3);
    for (const Row& r : rows)
        EXPECT_EQ(QFile::exists(folder_ + "/" + r.name), !r.goes) << r.name;
    EXPECT_TRUE(QFileInfo(folder_ + "/registry.ini.corvane-write-l1n2k3").isSymLink());
    EXPECT_EQ(Read("registry.ini.backup"), QByteArray("[HKEY_CURRENT_USER]\n"));
}

// Where a setting lands on disk: the configuration folder the environment names when it is an
// absolute path, else the home's own ".config", never a folder taken from wherever the program
// was started.
TEST_F(StoreFile, TheStoreIsWrittenInTheNamedConfigurationFolderOrElseInTheHomes)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString keptHome = qEnvironmentVariable("HOME");
    const QString keptCwd = QDir::currentPath();
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    struct Row {
        const char* name;
        std::optional<QByteArray> config;
        QString file; // under the temporary home
    };
    const Row rows[] = {
        {"named", QByteArray("<home>/named"), "named/Pellmoor Games/registry.ini"},
        {"relative", QByteArray("relative"), ".config/Pellmoor Games/registry.ini"},
        {"empty", QByteArray(""), ".config/Pellmoor Games/registry.ini"},
        {"unset", std::nullopt, ".config/Pellmoor Games/registry.ini"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.config)
            qputenv("XDG_CONFIG_HOME", QByteArray(*r.config).replace("<home>", home.path().toUtf8()));
        else
            qunsetenv("XDG_CONFIG_HOME");
        RegForgetCache();
        ASSERT_TRUE(RegSetValue("HKEY_CURRENT_USER\\Software\\Pellmoor Games", "Where", r.name));
        QFile written(home.path() + "/" + r.file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains(QByteArray("Where=") + r.name));
        written.close();
        // Nothing under the folder the program was started in but what the rows name.
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/relative/Pellmoor Games"));
        QFile::remove(home.path() + "/" + r.file);
    }
    QDir::setCurrent(keptCwd);
    qputenv("HOME", keptHome.toUtf8());
}

} // namespace
