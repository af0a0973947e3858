// The settings store at every length. The store keeps each value on a line of its own, so a
// damaged file is read as far as its lines are whole: cut at every byte, a line left out or
// added, a line a hundred thousand characters long, or its line ends mixed, each value whose line
// is whole reads as written, a line cut after its "=" keeps what is left of its value, and
// nothing else is read. Reading never writes the file.
#include "tests/support/damage.h"
#include "tests/support/home.h"

#include "platform/registry.h"

#include <QMap>
#include <gtest/gtest.h>
#include <optional>

namespace {

using testsupport::DamagedForm;

const QString kProduct = "HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel";
const QString kPlayer = kProduct + "\\Ann";

struct Value {
    QString key;
    QString name;
    QString data;
    QByteArray line; // as the file holds it
};

// Two keys of values as the program stores them; one value holds a line break, which the file
// keeps as "\n".
const QList<Value> kValues = {
    {kProduct, "LastPlayer", "Ann", "LastPlayer=Ann"},
    {kProduct, "WindowState", "2", "WindowState=2"},
    {kPlayer, "AutoSave", "-1", "AutoSave=-1"},
    {kPlayer, "PlayerName", "Ann", "PlayerName=Ann"},
    {kPlayer, "Signature", "Good game\nAnn", "Signature=Good game\\nAnn"},
    {kPlayer, "SkillLevel", "4", "SkillLevel=4"},
};

// What the store reads from `bytes`: every value of every key, as "key|name" and data.
QMap<QString, QString> Read(const QByteArray& bytes)
{
    testsupport::WriteAll(platform::RegistryFile(), bytes);
    platform::RegForgetCache();
    QMap<QString, QString> read;
    for (const QString& key : platform::RegKeyTree(platform::kUserRoot))
        for (const auto& [name, data] : platform::RegValues(key))
            read.insert(key.toLower() + "|" + name, data);
    EXPECT_EQ(testsupport::ReadAll(platform::RegistryFile()), bytes) << "reading wrote the store";
    return read;
}

QString Id(const Value& v)
{
    return v.key.toLower() + "|" + v.name;
}

class StoreAtEveryLength : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RegForgetCache();
        for (const Value& v : kValues)
            ASSERT_TRUE(platform::RegSetValue(v.key, v.name, v.data));
        good = testsupport::ReadAll(platform::RegistryFile());
        for (const Value& v : kValues)
            ASSERT_TRUE(good.contains("\n" + v.line + "\n")) << v.line.toStdString();
    }
    QByteArray good;
};

TEST_F(StoreAtEveryLength, ACutReadsEveryWholeLineAndWhatIsLeftOfTheValueItCuts)
{
    QMap<QString, QString> whole;
    for (const Value& v : kValues)
        whole.insert(Id(v), v.data);
    ASSERT_EQ(Read(good), whole);
    for (const DamagedForm& f : testsupport::EveryCut(good)) {
        SCOPED_TRACE(f.Name);
        QMap<QString, QString> expected;
        std::optional<Value> cutValue;
        for (const Value& v : kValues) {
            const qsizetype start = good.indexOf("\n" + v.line + "\n") + 1;
            const qsizetype dataStart = start + v.name.size() + 1;
            if (f.CutAt >= start + v.line.size())
                expected.insert(Id(v), v.data);
            else if (f.CutAt >= dataStart)
                cutValue = v;
        }
        QMap<QString, QString> read = Read(f.Bytes);
        if (cutValue) {
            // What is left of the value it cuts: the start of its data.
            ASSERT_TRUE(read.contains(Id(*cutValue)));
            QString left = read.take(Id(*cutValue));
            left.replace("\n", "\\n");
            EXPECT_TRUE(cutValue->line.startsWith((cutValue->name + "=" + left).toUtf8())) << left.toStdString();
        }
        EXPECT_EQ(read, expected);
    }
}

TEST_F(StoreAtEveryLength, ALineMissingAddedTooLongOrWithOtherLineEndsLeavesTheOtherValuesAsTheyAre)
{
    const QList<QByteArray> lines = good.split('\n');
    QMap<QString, QString> whole;
    for (const Value& v : kValues)
        whole.insert(Id(v), v.data);
    // Each value's line left out: that value alone is missing.
    for (const Value& v : kValues) {
        SCOPED_TRACE(v.line.toStdString() + " left out");
        QByteArray bytes = good;
        bytes.replace("\n" + v.line + "\n", "\n");
        QMap<QString, QString> expected = whole;
        expected.remove(Id(v));
        EXPECT_EQ(Read(bytes), expected);
    }
    // A line added at each place: a value after a key's heading is one more value of that key;
    // a line that holds no "=" is no value.
    const QByteArray longData(100000, 'x');
    const struct {
        QByteArray line;
        QString name;
        QString data;
    } added[] = {
        {"Extra=1", "Extra", "1"},
        {"Long=" + longData, "Long", QString::fromLatin1(longData)},
        {longData, {}, {}},
        {"", {}, {}},
    };
    for (const auto& a : added) {
        for (qsizetype at = 1; at < lines.size(); ++at) {
            SCOPED_TRACE("\"" + a.line.left(20).toStdString() + "\" added as line " + std::to_string(at + 1));
            QList<QByteArray> l = lines;
            l.insert(at, a.line);
            QMap<QString, QString> expected = whole;
            if (!a.name.isEmpty()) {
                // The key whose heading stands last above the line, if any.
                QString key;
                for (qsizetype i = at - 1; i >= 0 && key.isEmpty(); --i)
                    if (l[i].startsWith('['))
                        key = QString::fromUtf8(l[i].mid(1, l[i].size() - 2));
                if (!key.isEmpty())
                    expected.insert(key.toLower() + "|" + a.name, a.data);
            }
            EXPECT_EQ(Read(l.join('\n')), expected);
        }
    }
    // Line ends of both kinds, blank lines among them.
    for (const QList<QByteArray>& ends : QList<QList<QByteArray>>{{"\r\n"}, {"\n", "\r\n"}, {"\r\n\r\n", "\n\n"}}) {
        SCOPED_TRACE("line ends mixed: " + std::to_string(ends.size()));
        EXPECT_EQ(Read(testsupport::JoinLines(testsupport::SplitLines(good), ends)), whole);
    }
}

} // namespace
