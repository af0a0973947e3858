// Where the program keeps a person's data: the application-data folder as the environment names
// it, never the root of the file system.
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets an environment variable for the scope, or unsets it (nullopt); gives the old value back.
class EnvSet {
public:
    EnvSet(const char* name, std::optional<QByteArray> value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvSet()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(SpecialFolders, ApplicationDataFollowsTheEnvironmentAndNeverTheRoot)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> dataHome, home;
        QString want;
    };
    const Row rows[] = {
        {"named, trailing slashes dropped", QByteArray("/srv/ada/data//"), QByteArray("/home/ada"), "/srv/ada/data"},
        {"a relative name is not taken", QByteArray("data"), QByteArray("/home/ada/"), "/home/ada/.local/share"},
        {"unnamed", std::nullopt, QByteArray("/home/ada"), "/home/ada/.local/share"},
        {"home at the root: the temp folder", std::nullopt, QByteArray("/"), "<temp>/.local/share"},
    };
    QTemporaryDir tempFolder;
    ASSERT_TRUE(tempFolder.isValid());
    const EnvSet temp("TMPDIR", tempFolder.path().toUtf8());
    for (const Row& r : rows) {
        const EnvSet data("XDG_DATA_HOME", r.dataHome);
        const EnvSet home("HOME", r.home);
        QString want = r.want;
        want.replace("<temp>", tempFolder.path());
        EXPECT_EQ(platform::SpecialFolder(platform::CSIDL_APPDATA), want) << r.name;
    }
    EXPECT_EQ(platform::SpecialFolder(7), QString()) << "a folder the program never asks for";
}

// The scoreboards go to the documents folder the person named, when it is an absolute folder other
// than the root; otherwise to the home's own Documents.
TEST(SpecialFolders, DocumentsFollowThePersonsChoiceAndNeverTheRoot)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> named; // the documents line of the user folders file
        QString want;                    // <home> for the home
    };
    const Row rows[] = {
        {"named", QByteArray("<home>/Papers"), "<home>/Papers"},
        {"named with trailing slashes", QByteArray("<home>/Papers//"), "<home>/Papers"},
        {"the root", QByteArray("/"), "<home>/Documents"},
        {"a relative name", QByteArray("papers"), "<home>/Documents"},
        {"none named", std::nullopt, "<home>/Documents"},
    };
    QTemporaryDir home, config;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(config.isValid());
    const EnvSet homeVar("HOME", home.path().toUtf8());
    const EnvSet configVar("XDG_CONFIG_HOME", config.path().toUtf8());
    for (const Row& r : rows) {
        QFile dirs(config.path() + "/user-dirs.dirs");
        if (r.named) {
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
            dirs.write("XDG_DOCUMENTS_DIR=\"" + QByteArray(*r.named).replace("<home>", home.path().toUtf8()) + "\"\n");
            dirs.close();
        } else {
            dirs.remove();
        }
        QString want = r.want;
        want.replace("<home>", home.path());
        EXPECT_EQ(platform::SpecialFolder(platform::CSIDL_PERSONAL), want) << r.name;
    }
}

} // namespace
