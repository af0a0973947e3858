#pragma once
// The registry: one INI file holding the tree of keys the program uses, values as text.
// Key paths keep the registry's spelling with "\" and start with their root
// ("HKEY_CURRENT_USER\Software\..."); names of keys and values compare without regard to case,
// as the registry's do. The file is always replaced whole (temporary file, then rename), so a
// crash never leaves half a store behind.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

inline constexpr char kUserRoot[] = "HKEY_CURRENT_USER";
inline constexpr char kMachineRoot[] = "HKEY_LOCAL_MACHINE";
// The older per-application settings store lives in the same file under its own root:
// "Legacy Settings\<application>\<section>".
inline constexpr char kLegacyRoot[] = "Legacy Settings";

// $XDG_CONFIG_HOME/Pellmoor Games/registry.ini
QString RegistryFile();

bool RegKeyExists(const QString& key);
std::optional<QString> RegGetValue(const QString& key, const QString& name);
// Creates the key and its parents when missing. False when the store could not be written.
bool RegSetValue(const QString& key, const QString& name, const QString& data);
bool RegCreateKey(const QString& key);
// Like the system's own call, a key that still has subkeys is not deleted.
bool RegDeleteKey(const QString& key);
bool RegDeleteValue(const QString& key, const QString& name);

// The values of one key in the order they were first written.
QList<QPair<QString, QString>> RegValues(const QString& key);
// The key itself (when it exists) and every key below it, parents before children.
QStringList RegKeyTree(const QString& key);

// Groups changes into one write of the file. Without Commit the changes made since the
// transaction began are undone when it goes out of scope (also when a fault passes through).
// Transactions nest; the file is written when the outermost one commits. Commit is false when
// that write failed (the file on disk is then the one from before).
class RegTransaction {
public:
    RegTransaction();
    ~RegTransaction();
    bool Commit();
    RegTransaction(const RegTransaction&) = delete;
    RegTransaction& operator=(const RegTransaction&) = delete;

private:
    bool done_ = false;
};

// Removes the temporary files a write of the store leaves when the process dies in it
// ("registry.ini.corvane-write-" and six letters or digits, a name only the write gives), those
// last changed before `before` only: a newer one may belong to a write under way. A person's own
// files beside the store ("registry.ini.backup") stay. Answers how many went.
int RemoveStaleStoreTemporaries(const QDateTime& before);

// Forgets what is held in memory, so the next call reads the file again (tests).
void RegForgetCache();

} // namespace platform
