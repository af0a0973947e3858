/*
 * Reads the text layout files that describe card designs and offers those designs for choice.
 * GetParameters turns one layout file into Sheet.Design, then loads or reuses the picture it names
 * and takes the cell and symbol sizes from that picture's size class. Separately,
 * LoadCardDesignNames lists the layouts on disk, LoadCardDesignCombo shows those of one size, and
 * LoadCardBackCombo opens the chosen layout again for its back names. Both paths share LayoutLines
 * and the global Sheet, and faults are raised inside shell::Trap. Back names are looked up with
 * Sheet.CardImageSizeClass, so that class has to be set beforehand.
 */
#include "cards/design.h"

#include "cards/files.h"
#include "cards/state.h"
#include "platform/metafile.h"
#include "platform/stdbox.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cards {
namespace {

constexpr qint32 kErrBadCall = 5;
constexpr qint32 kErrTypeMismatch = 13;

struct ClassSizes {
    int pictureW, pictureH, cellW, cellH, symbol;
};
// The index is the size class, and row 0 fills the place of "no class". Each picture measures five
// cells across and six down: class 2 is 5 * 71 = 355 by 6 * 96 = 576.
constexpr ClassSizes kClasses[5] = {
    {0, 0, 0, 0, 0},
    {285, 462, 57, 77, 13},
    {355, 576, 71, 96, 16},
    {445, 720, 89, 120, 20},
    {555, 894, 111, 149, 26},
};

// Strips blanks (spaces only; tabs stay) from both ends.
QString StripBlanks(const QString& s)
{
    int a = 0;
    int b = int(s.size());
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.mid(a, b - a);
}

// A whole number in the 16-bit signed range, or a fault.
qint16 ToInteger(const QString& text)
{
    const QString t = StripBlanks(text);
    // Empty text fails as a type mismatch, and so does a lone sign, because a sign counts only in
    // first place with something after it. " +12 " gives 12.
    bool digits = !t.isEmpty();
    for (int i = 0; i < t.size() && digits; ++i)
        digits = t[i].isDigit() || (i == 0 && (t[i] == '-' || t[i] == '+') && t.size() > 1);
    if (!digits)
        CV_RAISE(kErrTypeMismatch, "Type mismatch");
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // A digit string too long even for 64 bits clears ok, so it ends as the same overflow as
    // 40000.
    if (!ok || v < -32768 || v > 32767)
        CV_RAISE(shell::kErrOverflow, "Overflow");
    return qint16(v);
}

// The lines of a layout file as the reader takes them: stripped, without empty lines and
// comment lines. The file is read in its single-byte code page.
QStringList LayoutLines(const QString& path)
{
    QFile file(FindNoCase(path));
    if (!file.open(QIODevice::ReadOnly))
        CV_RAISE(shell::kErrFileNotFound, "File not found");
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QByteArray line = raw;
        // StripBlanks removes spaces only, so a carriage return left here would become part of the
        // value.
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = StripBlanks(QString::fromLatin1(line));
        // The test runs on stripped text, so an indented apostrophe also starts a comment line.
        if (text.isEmpty() || text.startsWith('\''))
            continue;
        lines << text;
    }
    return lines;
}

// The " *" ending that LoadCardDesignCombo gives to custom designs selects the folder here and is
// cut off again: "Oak *" with 3 gives CustomCards/Layouts/Oak3.txt under the data folder, while
// "Oak" gives Cards/Layouts/Oak3.txt under the program folder.
QString DesignLayoutPath(const QString& design, int sizeDigit)
{
    if (design.endsWith(" *"))
        return shell::App.DataFolder + "/CustomCards/Layouts/" + design.left(design.size() - 2)
               + QString::number(sizeDigit) + ".txt";
    return shell::App.ProgramFolder + "/Cards/Layouts/" + design + QString::number(sizeDigit) + ".txt";
}

} // namespace

// Both sides have to match exactly: 355 x 576 is class 2, but 356 x 576 gives 0, which
// GetParameters reports as invalid dimensions.
int SizeClassOfPicture(int width, int height)
{
    for (int c = 1; c <= 4; ++c)
        if (kClasses[c].pictureW == width && kClasses[c].pictureH == height)
            return c;
    return 0;
}

void GetParameters()
{
    shell::Trap("Cardmake:GetParameters", [] {
        DesignParams& d = Sheet.Design;
        const QString source = d.ImageSource; // kept when the file does not name one
        // Settings from the previous design must not leak into this one, so a key missing from the
        // file falls back to its DesignParams default.
        d = DesignParams{};
        d.ImageSource = source;
        // Slot 0 stays unused, because the lists in DesignParams are filled from index 1.
        qint16 buffer[5] = {};

        const QStringList lines = LayoutLines(Sheet.LoadedLayoutFile);
        bool stopped = false;
        for (const QString& line : lines) {
            const int eq = int(line.indexOf('='));
            if (eq < 0)
                CV_RAISE(kErrBadCall, "Invalid procedure call or argument");
            const QString key = StripBlanks(line.left(eq));
            QString value = StripBlanks(line.mid(eq + 1));
            // A comma makes the value a number list whatever its key, so text with a comma ends in
            // a type mismatch. "3,4,5" fills buffer[1] to buffer[3] and leaves "5" as the value
            // that a single-number key would take.
            if (value.contains(',')) {
                const QStringList entries = value.split(',');
                if (entries.size() > 4)
                    CV_RAISE(shell::kErrSubscript, "Subscript out of range");
                for (int i = 0; i < entries.size(); ++i)
                    buffer[i + 1] = ToInteger(entries[i]);
                value = StripBlanks(entries.last());
            }
            auto list = [&](qint16* target, int n) {
                for (int i = 1; i <= n; ++i)
                    target[i] = buffer[i];
            };
            // Keys are compared with exact letter case. An unknown key passes silently, which lets
            // the BackName lines for LoadCardBackCombo stand in the same file.
            if (key == "ImageSource") d.ImageSource = value;
            else if (key == "DeckName") d.DeckName = value;
            else if (key == "DeckSizeMake") d.DeckSizeMake = ToInteger(value);
            else if (key == "PipSuitX") d.PipSuitX = ToInteger(value);
            else if (key == "PipSuitY") d.PipSuitY = ToInteger(value);
            else if (key == "PicSuitX") d.PicSuitX = ToInteger(value);
            else if (key == "PicSuitY") d.PicSuitY = ToInteger(value);
            else if (key == "Corners") d.Corners = ToInteger(value);
            else if (key == "CornerWidth") d.CornerWidth = ToInteger(value);
            else if (key == "CornerHeight") d.CornerHeight = ToInteger(value);
            else if (key == "CardIndSuitY") d.CardIndSuitY = ToInteger(value);
            else if (key == "CardIndNumY") d.CardIndNumY = ToInteger(value);
            else if (key == "PictureSym") d.PictureSym = ToInteger(value);
            else if (key == "CardFrame") d.CardFrame = ToInteger(value);
            else if (key == "FixedJokers") d.FixedJokers = ToInteger(value);
            else if (key == "CentPipAdjY") list(d.CentPipAdjY, 4);
            else if (key == "PicSuitSide") list(d.PicSuitSide, 3);
            else if (key == "RightPicOffset") list(d.RightPicOffset, 4);
            else if (key == "CardOverlay") list(d.CardOverlay, 2);
            else if (key == "ImageFile") {
                // The folder uses ImageSource as it stands at this line. A layout that names its
                // own source therefore needs that line before ImageFile, or the source kept from
                // the last design is used.
                Sheet.ImageFolder = shell::App.ProgramFolder + "/" + d.ImageSource + "/Images";
                const QString picture = FindNoCase(Sheet.ImageFolder + "/" + value);
                // A name that could leave the card folders is treated as no file at all.
                if (!SafeNamePart(d.ImageSource) || !SafeNamePart(value) || value.isEmpty()
                    || !CardFileExists(picture)) {
                    platform::StandardErrorBox("Cannot Find Image File", "Image File not found!");
                    stopped = true;
                    break;
                }
                // A design picture already held (read or made ready) has the same size: only its
                // size is needed here, so it is not read again.
                const QString stamp = FileStamp(picture);
                // The stamp holds the file's size and times, so a picture changed on disk no
                // longer matches and is read again. An empty stamp does not count as held.
                const bool held = !stamp.isEmpty()
                                  && (Sheet.Picture2Source == "read " + stamp
                                      || Sheet.Picture2Source.startsWith("ready " + stamp + " "));
                if (!held) {
                    Sheet.Picture2.Load(platform::LoadPictureFile(picture));
                    Sheet.Picture2Source = stamp.isEmpty() ? QString() : "read " + stamp;
                }
                const int c = SizeClassOfPicture(Sheet.Picture2.Width(), Sheet.Picture2.Height());
                if (c == 0) {
                    platform::StandardErrorBox(shell::kProductName, "Image File dimensions are invalid!");
                    stopped = true;
                    break;
                }
                Sheet.CardImageSizeClass = qint16(c);
                d.ImageFile = value;
            }
        }
        // After a stop the source, cell and symbol sizes keep their earlier values, while the keys
        // read so far already stand in Sheet.Design.
        if (stopped)
            return;
        Sheet.SourceWidth = qint16(Sheet.Picture2.Width());
        Sheet.SourceHeight = qint16(Sheet.Picture2.Height());
        // A class outside 1 to 3, such as 0 when no picture has set one, takes the row of class 4.
        // Class 2 gives a cell of 71 x 96 and a symbol size of 16.
        const int c = (Sheet.CardImageSizeClass >= 1 && Sheet.CardImageSizeClass <= 3) ? Sheet.CardImageSizeClass : 4;
        Sheet.CellWidth = qint16(kClasses[c].cellW);
        Sheet.CellHeight = qint16(kClasses[c].cellH);
        Sheet.SymbolSize = qint16(kClasses[c].symbol);
    });
}

QString StripNulls(const QString& text)
{
    return shell::Trap("Cardmake:StripNulls", [&] {
        const int nul = int(text.indexOf(QChar(0)));
        return nul >= 0 ? text.left(nul) : text;
    }, text);
}

QString StripExt(const QString& name)
{
    return shell::Trap("Cardmake:StripExt", [&] {
        // Drops an ending of exactly three characters: "Oak2.txt" becomes "Oak2", while
        // "Oak2.html" stays whole. The length test keeps the index from going below zero.
        if (name.size() > 3 && name[name.size() - 4] == '.')
            return name.left(name.size() - 4);
        return name;
    }, name);
}

void LoadCardDesignNames()
{
    shell::Trap("Cardmake:LoadCardDesignNames", [] {
        Sheet.DesignCount = 0;
        // The custom folder is read first, and the kind stored here later decides whether a name
        // is shown with " *".
        const struct { QString folder; qint16 kind; } sources[] = {
            {shell::App.DataFolder + "/CustomCards/Layouts", 1},
            {shell::App.ProgramFolder + "/Cards/Layouts", 2},
        };
        for (const auto& source : sources) {
            QDir dir(FindNoCase(source.folder));
            if (!dir.exists())
                continue;
            dir.setNameFilters({"*.txt"});
            dir.setFilter(QDir::Files);
            dir.setSorting(QDir::Unsorted);
            for (const QString& file : dir.entryList()) {
                // The list is filled from index 1 and the test precedes the increment, so
                // kMaxDesigns itself is the last index used.
                if (Sheet.DesignCount >= kMaxDesigns)
                    CV_RAISE(shell::kErrSubscript, "Subscript out of range");
                const QString name = StripExt(StripNulls(file));
                // The last character of the file name is the size class: "Oak2.txt" becomes the
                // name "Oak" with size 2. One name without a digit at its end raises a fault that
                // stops the whole scan.
                if (name.isEmpty() || !name.back().isDigit())
                    CV_RAISE(kErrTypeMismatch, "Type mismatch");
                Sheet.DesignCount += 1;
                DesignEntry& e = Sheet.DesignList[Sheet.DesignCount];
                e.Name = name.left(name.size() - 1);
                e.Kind = source.kind;
                e.Size = qint16(name.back().digitValue());
            }
        }
        // Set only after a full scan, so a scan cut short by a fault is repeated from zero at the
        // next LoadCardDesignCombo.
        Sheet.DesignNamesLoaded = -1;
    });
}

void LoadCardDesignCombo(qint16 size, const DesignCombos& combos)
{
    shell::Trap("Cardmake:LoadCardDesignCombo", [&] {
        if (!Sheet.DesignNamesLoaded)
            LoadCardDesignNames();
        QComboBox* design = combos.cboCardDesign;
        QComboBox* back = combos.cboCardBack;
        design->clear();
        back->clear();
        if (combos.PrefDialogFlag)
            *combos.PrefDialogFlag = -1;
        // Inserts before the first item that is not smaller, ignoring letter case, which keeps the
        // list sorted after each insertion.
        auto addSorted = [](QComboBox* box, const QString& text) {
            int at = 0;
            while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) < 0)
                ++at;
            box->insertItem(at, text);
        };
        for (int i = 1; i <= Sheet.DesignCount; ++i) {
            const DesignEntry& e = Sheet.DesignList[i];
            if (e.Size != size)
                continue;
            const QString shown = e.Kind == 1 ? e.Name + " *" : e.Name;
            addSorted(design, shown);
            addSorted(back, shown);
        }
        // Both boxes received the same texts in the same order, so one index fits both. The back
        // first follows the deck design, and the next loop replaces that choice if the preferred
        // back exists in this size.
        for (int i = 0; i < design->count(); ++i) {
            if (design->itemText(i) == prefs::Prefs.CardDeckDesign) {
                design->setCurrentIndex(i);
                back->setCurrentIndex(i);
                break;
            }
        }
        for (int i = 0; i < back->count(); ++i) {
            if (back->itemText(i) == prefs::Prefs.CardBackDesign) {
                back->setCurrentIndex(i);
                break;
            }
        }
        // This has to follow the selection above, because the back names belong to the design now
        // current in the back box.
        LoadCardBackCombo(back->currentText(), combos.Combo1);
        if (combos.PrefDialogFlag)
            *combos.PrefDialogFlag = 0;
    }, size);
}

void LoadCardBackCombo(const QString& design, QComboBox* combo1)
{
    shell::Trap("Cardmake:LoadCardBackCombo", [&] {
        // The check runs on the bare name, the part that goes into the path. The full name still
        // goes to DesignLayoutPath, which needs the ending to pick the folder.
        const QString stem = design.endsWith(" *") ? design.left(design.size() - 2) : design;
        if (!SafeNamePart(stem))
            CV_RAISE(shell::kErrFileNotFound, "File not found");
        const QString path = DesignLayoutPath(design, Sheet.CardImageSizeClass);
        // Cleared before the file is read, so a layout that cannot be opened leaves an empty list
        // and not the names of another design.
        combo1->clear();
        for (const QString& line : LayoutLines(path)) {
            const int eq = int(line.indexOf('='));
            if (eq < 0)
                continue;
            const QString key = StripBlanks(line.left(eq));
            static const QStringList kBackKeys{"BackName1", "BackName2", "BackName3",
                                               "BackName4", "BackName5", "BackName6"};
            if (kBackKeys.contains(key))
                combo1->addItem(StripBlanks(line.mid(eq + 1)));
        }
    }, design);
}

} // namespace cards
