#pragma once
// The preference catalogue: every preference of a player's section once, in the order a full save
// writes them, with the reader and writer its kind selects, its default, its skip value, the step
// of reading all preferences that reads it and what reading does with it beyond storing it.
#include "prefs/state.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace prefs {

enum class PrefKind {
    Truth,   // 16-bit -1/0, integer reader
    Integer, // 16-bit
    Colour,  // 32-bit, long reader
    Text,    // string reader and writer, skip ""
    File,    // file-name reader, string writer
    Sound,   // file-name reader, sound-file writer
};

enum class PrefPlace { Player, Product };

// How a full save writes the value.
enum class PrefSave {
    Plain,        // its own writer with its skip value
    ByWindowSize, // written by SaveWindowSize (Resolution, CustomHeight, CustomWidth)
    ByCardSize,   // written by SaveCardSize
    CarriedOver,  // not held in a variable; kept across the save's delete
};

// What reading does beyond storing the value.
enum class PrefRule {
    None,
    OffInSafeMode,   // forced 0 in safe mode
    ZeroMeansOff,    // a stored 0 becomes -1 (tournament code)
    AutoByColours,   // 99 becomes -1 above 256 colours, else 0; 0 in safe mode
    ExistingFile,    // a file that does not exist becomes the default
    LegalFont,       // kept only when the font can be used
    Special,         // read by its own step of reading all preferences
};

struct PrefEntry {
    const char* Name;
    PrefKind Kind;
    PrefPlace Place;
    int ReadStep;      // the step of reading all preferences; 0 when read elsewhere
    PrefSave Save;
    PrefRule Rule;
    qint32 Default;    // numbers
    qint32 Skip;       // numbers
    // Texts and files: defaults and skip values that depend on the program folder and the machine.
    QString (*TextDefault)();
    QString (*TextSkip)();
    // The variable: one of the three, or the two functions for values held in another form.
    qint16 PrefsState::*Member16;
    qint32 PrefsState::*Member32;
    QString PrefsState::*MemberText;
    qint32 (*Get)();
    void (*Set)(qint32);

    bool IsNumber() const { return Kind == PrefKind::Truth || Kind == PrefKind::Integer || Kind == PrefKind::Colour; }
    qint32 Value() const;
    void SetValue(qint32 v) const;
    QString Text() const;
    void SetText(const QString& v) const;
    QString DefaultText() const { return TextDefault ? TextDefault() : QString(); }
    QString SkipText() const;
};

const std::vector<PrefEntry>& Catalogue();
const PrefEntry* FindPref(const QString& name);

// Reads one entry from the section into its variable and applies its reading rule.
void ReadPref(const PrefEntry& e, const QString& section);
// Writes one entry of the Plain kind into the section.
void WritePref(const PrefEntry& e, const QString& section);

// Defaults that depend on the machine.
qint32 DefaultResolution();
qint32 DefaultDialogBackColor();
QString ProgramFile(const char* relative); // the program folder followed by a relative path

} // namespace prefs
