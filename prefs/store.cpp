/*
 * Reads and writes named values, grouped in sections, in the registry, and reads from a legacy
 * store when a section has no key in the current one. A read turns the section into a path with
 * ResolveSection, lets CheckWhichRegSect choose the store, and converts the text it finds to the
 * type asked for. A write first passes SectionWriteBlocked and the comparison with its skip value,
 * then goes to the current store. The choice of store is kept in Prefs for one path at a time, so
 * code that creates, deletes or moves a key must clear CheckedSectionValid when that answer may
 * have changed.
 */
#include "prefs/store.h"

#include "platform/registry.h"
#include "prefs/neighbours.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/files.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace prefs {
namespace {

constexpr char kMakerKey[] = "Software\\Pellmoor Games";
// RegistryRead takes a path containing this text from below the machine root instead of the user's
// maker key.
constexpr char kVoiceTokens[] = "Voices\\Tokens";
// Stands in the store for an empty sound file name, so that "no file" can be told from a missing
// value, which gives the default.
constexpr char kNoFile[] = "[none]";

// An empty path must add no separator: it names the maker key itself. "Corvane Duel" gives the
// product key one level below it.
QString UserKey(const QString& keyPath)
{
    QString key = QString(platform::kUserRoot) + "\\" + kMakerKey;
    if (!keyPath.isEmpty())
        key += "\\" + keyPath;
    return key;
}

// The section name a section path was resolved from.
QString SectionOfPath(const QString& path)
{
    const QString product = QString::fromUtf8(kProduct);
    if (path == product)
        return product;
    // The separator belongs to the test, so a longer name that merely begins like the product does
    // not match. "Corvane Duel\Guest" gives "Guest".
    if (path.startsWith(product + "\\"))
        return path.mid(product.size() + 1);
    // The maker key and paths outside the product key end here; LegacyKey turns the empty name
    // into an empty key.
    return QString();
}

// Ignores case, as registry key names do.
bool SameSectionPath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Numbers as the user's locale writes them, and plain decimal numbers in any locale.
bool ParseNumber(const QString& text, double* out)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    // The user's locale comes first, so "1,5" is 1.5 where the comma is the decimal sign; a text
    // which that locale rejects gets a second chance in plain notation.
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    // NaN would slip through the callers' range tests, where each comparison with it is false, and
    // reach their integer casts.
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Reads the text of a value from the store that the section's lookup selects.
QString ReadText(const QString& section, const QString& name, const QString& defaultText)
{
    const QString path = ResolveSection(kProduct, section);
    // Must run just before the test below: it sets LegacySectionActive for this very path.
    CheckWhichRegSect(path);
    if (Prefs.LegacySectionActive) {
        const QString key = LegacyKey(kProduct, section);
        if (key.isEmpty())
            return defaultText;
        return platform::RegGetValue(key, name).value_or(defaultText);
    }
    return RegistryRead(path, name, defaultText);
}

} // namespace

QString IniValue::ToText() const
{
    switch (kind) {
    case Kind::Integer:
        // Without the cast, 14351358 would be formatted as a double and come out in exponent
        // notation with digits lost.
        return QString::number(qint64(number));
    case Kind::Truth:
        // IniReadInteger turns these words back into -1 and 0.
        return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Float: {
        // Uses the locale that ParseNumber tries first, without group separators and with the
        // fewest digits that still read back as the same number.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(number, 'g', QLocale::FloatingPointShortest);
    }
    case Kind::Text:
        break;
    }
    return text;
}

// A true/false value and an integer compare by number: true equals -1, but not 1.
bool IniValue::operator==(const IniValue& other) const
{
    if (IsNumber() != other.IsNumber())
        return false;
    if (IsNumber())
        return number == other.number;
    return text == other.text;
}

// An empty result means that there is no legacy key, as for the maker key with its empty section
// name. Callers test for it before they use the key.
QString LegacyKey(const QString& application, const QString& section)
{
    if (section.isEmpty() || application.isEmpty())
        return QString();
    return QString(platform::kLegacyRoot) + "\\" + application + "\\" + section;
}

// Letter case does not matter for the marker. With the marker in PlayerName, the maker key and the
// product key stay open for writing; the sections of players are closed.
bool SectionWriteBlocked(const QString& section)
{
    const QString marker = QString(kFinishingMarker).toLower();
    if (section.toLower() == marker)
        return true;
    // Once the program is finishing, a name kept from before cannot reach a player's section either.
    return Prefs.PlayerName.toLower() == marker && !section.isEmpty() && section != kProduct;
}

// ---------------------------------------------------------------------------------------------
// Registry calls

QString RegistryRead(const QString& keyPath, const QString& name, const QString& defaultText)
{
    return shell::Trap("Registry:RegistryRead", [&] {
        const QString key = keyPath.contains(kVoiceTokens)
                                ? QString(platform::kMachineRoot) + "\\" + keyPath
                                : UserKey(keyPath);
        // A missing value gives the default, but a value stored as empty text is returned empty.
        std::optional<QString> data = platform::RegGetValue(key, name);
        if (!data)
            return defaultText;
        // Another program may have stored the text with its terminating zero.
        if (data->endsWith(QChar(0)))
            data->chop(1);
        return *data;
    }, keyPath, name, defaultText);
}

void RegistryWrite(const QString& keyPath, const QString& name, const IniValue& data)
{
    shell::Trap("Registry:RegistryWrite", [&] {
        const QString key = UserKey(keyPath);
        // Asked before the write, since afterwards it could no longer be seen that the key is new.
        const bool existed = platform::RegKeyExists(key);
        if (!platform::RegSetValue(key, name, data.ToText()))
            shell::Knock(Neighbours.SaveFailed);
        // The section last looked up now exists: unless the legacy store still holds values that
        // wait to be moved, the next reader must look again rather than read the legacy store.
        if (!existed && Prefs.CheckedSectionValid && SameSectionPath(keyPath, Prefs.CheckedSectionPath)) {
            const QString legacy = LegacyKey(kProduct, SectionOfPath(keyPath));
            // With no legacy values left, the new key is the sole source. Otherwise the cached
            // choice stands, and readers still find the legacy values that have no copy in the new
            // key yet.
            if (legacy.isEmpty() || platform::RegValues(legacy).isEmpty())
                Prefs.CheckedSectionValid = false;
        }
    }, keyPath, name, data.ToText());
}

// Looks below the user's maker key, also for voice token paths, which RegistryRead sends to the
// machine root.
bool RegistryExists(const QString& keyPath)
{
    return shell::Trap("Registry:RegistryExists", [&] {
        return platform::RegKeyExists(UserKey(keyPath));
    }, keyPath);
}

void RegistryDelete(const QString& keyPath)
{
    shell::Trap("Registry:RegistryDelete", [&] {
        // After a successful deletion the next lookup finds no key and turns to the legacy store;
        // a failed one leaves the cached choice as it was.
        if (platform::RegDeleteKey(UserKey(keyPath)) && SameSectionPath(keyPath, Prefs.CheckedSectionPath))
            Prefs.CheckedSectionValid = false;
    }, keyPath);
}

void RegistryDeleteValue(const QString& keyPath, const QString& name)
{
    shell::Trap("Registry:RegistryDeleteValue", [&] {
        platform::RegDeleteValue(UserKey(keyPath), name);
    }, keyPath, name);
}

// ---------------------------------------------------------------------------------------------
// Preference layer

QString ResolveSection(const QString& product, const QString& section)
{
    // With the product "Corvane Duel", an empty section stays empty, the product's own name is
    // returned as it is, and "Guest" becomes "Corvane Duel\Guest".
    return shell::Trap("Options:ResolveSection", [&] {
        if (section.isEmpty())
            return QString();
        if (section == product)
            return product;
        return product + "\\" + section;
    }, product, section);
}

void CheckWhichRegSect(const QString& sectionPath)
{
    shell::Trap("Options:CheckWhichRegSect", [&] {
        // Keeps a single answer: a different path replaces it, and one differing merely in case is
        // looked up again.
        if (Prefs.CheckedSectionValid && sectionPath == Prefs.CheckedSectionPath)
            return;
        Prefs.CheckedSectionPath = sectionPath;
        Prefs.CheckedSectionValid = true;
        // The missing key alone selects the legacy store. If that has no such section either,
        // reads give their defaults.
        Prefs.LegacySectionActive = RegistryExists(sectionPath) ? 0 : -1;
    }, sectionPath);
}

qint16 IniReadInteger(const QString& section, const QString& name, qint16 defaultValue)
{
    try {
        const QString text = ReadText(section, name, QString::number(defaultValue)).trimmed();
        double v = 0;
        if (ParseNumber(text, &v)) {
            const double r = std::nearbyint(v); // a half goes to the even neighbour
            // A number outside 16 bits gives the default instead of a wrapped value: 40000 would
            // otherwise turn negative.
            if (r < -32768 || r > 32767)
                return defaultValue;
            return qint16(r);
        }
        // Case counts here, and the text need only begin with the word.
        if (text.startsWith("True"))
            return -1;
        return 0; // "False", any other text and the empty value
    } catch (...) {
        return defaultValue;
    }
}

qint32 IniReadLong(const QString& section, const QString& name, qint32 defaultValue)
{
    try {
        const QString text = ReadText(section, name, QString::number(defaultValue)).trimmed();
        double v = 0;
        // Text that is no number gives 0, not the default, and so does "True", which
        // IniReadInteger would read as -1.
        if (!ParseNumber(text, &v))
            return 0;
        const double r = std::nearbyint(v);
        if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
            return defaultValue;
        return qint32(r);
    } catch (...) {
        return defaultValue;
    }
}

QString IniReadString(const QString& section, const QString& name, const QString& defaultValue)
{
    return shell::Trap("Options:IniReadString", [&] {
        // The trimming applies to the default as well as to a stored text.
        return ReadText(section, name, defaultValue).trimmed();
    }, section, name, defaultValue);
}

QString IniReadFilename(const QString& section, const QString& name, const QString& defaultFile)
{
    try {
        const QString text = ReadText(section, name, defaultFile).trimmed();
        // A stored "no file" is respected before the default is considered.
        if (text == kNoFile)
            return QString();
        // A stored pattern is no file, whatever it happens to match.
        const bool pattern = text.contains('*') || text.contains('?');
        // A text whose PathFile part is the "no file" mark skips the fallback and is returned as
        // stored.
        if ((pattern || !shell::FileExists(text)) && shell::PathFile(text) != kNoFile) {
            const QString fallback = defaultFile.trimmed();
            const bool fallbackPattern = fallback.contains('*') || fallback.contains('?');
            // The default has to pass the same tests, without pattern characters and with an
            // existing file; if it fails them, the result is no file.
            return (!fallbackPattern && shell::FileExists(fallback)) ? defaultFile : QString();
        }
        return text;
    } catch (...) {
        return defaultFile;
    }
}

void IniWrite(const QString& section, const QString& name, const IniValue& value, const IniValue& skip)
{
    shell::Trap("Options:IniWrite", [&] {
        // A number never equals a text, so a text as skip value makes a number be written whatever
        // it is.
        if (SectionWriteBlocked(section) || value == skip)
            return;
        RegistryWrite(ResolveSection(kProduct, section), name, value);
    }, section, name, value.ToText(), skip.ToText());
}

void IniWriteString(const QString& section, const QString& name, const QString& text, const QString& skip)
{
    shell::Trap("Options:IniWriteString", [&] {
        if (SectionWriteBlocked(section))
            return;
        // Looser than IniWrite: a text that differs from the skip value merely in case or outer
        // spaces counts as unchanged. What is written keeps its spaces.
        if (text.trimmed().toLower() == skip.trimmed().toLower())
            return;
        RegistryWrite(ResolveSection(kProduct, section), name, IniValue(text));
    }, section, name, text, skip);
}

void IniWriteSoundFile(const QString& section, const QString& name, const QString& file, const QString& skip)
{
    shell::Trap("Options:IniWriteSoundFile", [&] {
        if (SectionWriteBlocked(section))
            return;
        if (file.trimmed().toLower() == skip.trimmed().toLower())
            return;
        // Replaced after the skip test, so an empty name with an empty skip value writes nothing.
        const QString data = file.trimmed().isEmpty() ? QString(kNoFile) : file;
        RegistryWrite(ResolveSection(kProduct, section), name, IniValue(data));
    }, section, name, file, skip);
}

void IniDelete(const QString& section)
{
    try {
        if (SectionWriteBlocked(section))
            return;
        const QString path = ResolveSection(kProduct, section);
        // Makes this path the checked one, so that RegistryDelete recognises it and drops the
        // cached choice.
        CheckWhichRegSect(path);
        // The section goes from both stores: a leftover in either would be read back later.
        const QString legacy = LegacyKey(kProduct, section);
        if (!legacy.isEmpty())
            platform::RegDeleteKey(legacy);
        // An empty path would name the maker key and take everything below it along.
        if (!path.isEmpty())
            RegistryDelete(path);
    } catch (...) {
    }
}

bool MoveSection(const QString& from, const QString& to)
{
    bool moved = false;
    shell::Trap("Options:MoveSection", [&] {
        if (SectionWriteBlocked(from) || SectionWriteBlocked(to))
            return;
        // The early returns below leave without Commit, and moved stays false.
        platform::RegTransaction transaction;
        // In both stores every value of the section, and of the keys below it, goes to the new name.
        const QString sources[2] = {UserKey(ResolveSection(kProduct, from)), LegacyKey(kProduct, from)};
        const QString targets[2] = {UserKey(ResolveSection(kProduct, to)), LegacyKey(kProduct, to)};
        for (int i = 0; i < 2; ++i) {
            // A store without the section is passed over and does not count as a failure.
            if (sources[i].isEmpty() || targets[i].isEmpty() || !platform::RegKeyExists(sources[i]))
                continue;
            const QStringList tree = platform::RegKeyTree(sources[i]);
            for (const QString& key : tree) {
                // Empty for the section's own key, otherwise the path below it: moving "A" to "B"
                // turns "A\Sub" into "B\Sub".
                const QString below = key.mid(sources[i].size());
                const QString target = targets[i] + below;
                if (!platform::RegCreateKey(target))
                    return;
                for (const auto& [name, data] : platform::RegValues(key))
                    if (!platform::RegSetValue(target, name, data))
                        return;
            }
            // Children before their parents: a key with subkeys is never deleted.
            for (auto key = tree.crbegin(); key != tree.crend(); ++key)
                platform::RegDeleteKey(*key);
        }
        // The cached answer may concern the old name or the new one, and both may have changed.
        Prefs.CheckedSectionValid = false;
        moved = transaction.Commit();
    }, from, to);
    return moved;
}

void IniDeleteValue(const QString& product, const QString& section, const QString& name)
{
    try {
        if (SectionWriteBlocked(section))
            return;
        const QString path = product + "\\" + section;
        CheckWhichRegSect(path);
        // Removes the value from the store now in use, whereas IniDelete clears the section from
        // both.
        if (Prefs.LegacySectionActive) {
            const QString legacy = LegacyKey(product, section);
            if (!legacy.isEmpty())
                platform::RegDeleteValue(legacy, name);
        } else {
            RegistryDeleteValue(path, name);
        }
    } catch (...) {
    }
}

} // namespace prefs
