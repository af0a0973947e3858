#pragma once
// The road to the registry: the registry calls (module Registry) and the preference layer above
// them (module Options). Sections: "" the maker key, "Corvane Duel" the product key, any other
// name a player's section below the product key.
#include <QString>
#include <QtGlobal>
#include <type_traits>

namespace prefs {

inline constexpr char kProduct[] = "Corvane Duel";

// A value, skip value or default of any kind, as the layer compares and writes it: numbers
// (integers, floating-point, true/false with true as -1) compare by value, texts exactly, and a
// number never equals a text.
struct IniValue {
    enum class Kind { Integer, Float, Truth, Text };
    Kind kind = Kind::Text;
    double number = 0;
    QString text;

    template <class T>
        requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
    IniValue(T v) : kind(Kind::Integer), number(double(v)) {}
    IniValue(bool v) : kind(Kind::Truth), number(v ? -1 : 0) {}
    IniValue(double v) : kind(Kind::Float), number(v) {}
    IniValue(float v) : kind(Kind::Float), number(double(v)) {}
    IniValue(const QString& v) : kind(Kind::Text), text(v) {}
    IniValue(const char* v) : kind(Kind::Text), text(QString::fromUtf8(v)) {}

    bool IsNumber() const { return kind != Kind::Text; }
    QString ToText() const; // what the registry stores
    bool operator==(const IniValue& other) const;
};

// ---- Registry calls. The key path is below the maker key; empty is the maker key itself.
QString RegistryRead(const QString& keyPath, const QString& name, const QString& defaultText);
void RegistryWrite(const QString& keyPath, const QString& name, const IniValue& data);
bool RegistryExists(const QString& keyPath);
void RegistryDelete(const QString& keyPath);
void RegistryDeleteValue(const QString& keyPath, const QString& name);

// ---- Preference layer.
QString ResolveSection(const QString& product, const QString& section);
void CheckWhichRegSect(const QString& sectionPath);
qint16 IniReadInteger(const QString& section, const QString& name, qint16 defaultValue);
qint32 IniReadLong(const QString& section, const QString& name, qint32 defaultValue);
QString IniReadString(const QString& section, const QString& name, const QString& defaultValue);
QString IniReadFilename(const QString& section, const QString& name, const QString& defaultFile);
void IniWrite(const QString& section, const QString& name, const IniValue& value, const IniValue& skip);
void IniWriteString(const QString& section, const QString& name, const QString& text, const QString& skip);
void IniWriteSoundFile(const QString& section, const QString& name, const QString& file, const QString& skip);
void IniDelete(const QString& section);
void IniDeleteValue(const QString& product, const QString& section, const QString& name);
// Moves a section, with the keys below it, to another name in both stores. Joins the caller's
// transaction; false when a value could not be moved or, with no transaction around it, the store
// could not be written.
bool MoveSection(const QString& from, const QString& to);

// True while nothing may be written into that section: the section is the finishing marker, or
// the program is finishing and the section is a player's.
bool SectionWriteBlocked(const QString& section);

// The legacy store's key for a section (application "Corvane Duel").
QString LegacyKey(const QString& application, const QString& section);

} // namespace prefs
