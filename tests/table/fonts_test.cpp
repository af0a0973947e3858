// The system's status font as a face name and a point size, with its fallbacks, and the list of
// the installed font families with the master font selected.
#include "shell/state.h"
#include "table/fonts.h"
#include "table/state.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <optional>

namespace {

using testsupport::ProgramTest;

// Gives status bars another font for the length of a test.
class StatusFont {
public:
    StatusFont() : kept_(QApplication::font("QStatusBar")) {}
    ~StatusFont() { QApplication::setFont(kept_, "QStatusBar"); }
    void Set(const QFont& f) { QApplication::setFont(f, "QStatusBar"); }
private:
    QFont kept_;
};

QFont PixelFont(const QString& family, int pixels)
{
    QFont f(family);
    f.setPixelSize(pixels);
    return f;
}

QFont PointFont(const QString& family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

TEST(Fonts, TheStatusFontGivesItsFaceAndItsHeightInPoints)
{
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    struct Row { const char* name; QFont font; std::optional<double> points; };
    const Row rows[] = {
        {"11 pixels", PixelFont(family, 11), 8.25},
        {"13 pixels", PixelFont(family, 13), 9.75},
        {"9 points, 12 pixels", PointFont(family, 9), 9.0},
        {"a height no status font has", PixelFont(family, table::kLargestStatusFontPixels + 1), std::nullopt},
        {"the largest height taken", PixelFont(family, table::kLargestStatusFontPixels), 72.0},
        {"a point size too small for one pixel", PointFont(family, 0.25), std::nullopt},
    };
    StatusFont status;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        status.Set(r.font);
        EXPECT_EQ(table::GetSystemDefaultFontSize(), r.points);
        EXPECT_EQ(table::GetSystemDefaultFontName(), family);
    }
}

// A combo box lists the families in alphabetical order, whatever order the system gives.
QStringList Sorted(QStringList families)
{
    std::stable_sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return families;
}

QStringList Entries(const QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

TEST_F(ProgramTest, TheFontListHoldsEachFamilyOnceInOrderAndSelectsTheMasterFontExactly)
{
    const QStringList families = Sorted(QFontDatabase::families());
    ASSERT_GE(families.size(), 3);
    QString shouted;
    for (const QString& f : families)
        if (f.toUpper() != f && !families.contains(f.toUpper())) {
            shouted = f.toUpper();
            break;
        }
    ASSERT_FALSE(shouted.isEmpty());
    const struct { QString name; int index; } rows[] = {
        {families.first(), 0}, {families[2], 2}, {families.last(), int(families.size()) - 1},
        {"No Such Font At All", -1}, {shouted, -1}, {QString(), -1}};
    QComboBox box;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        table::Display.MasterFontName = r.name;
        table::LoadFontConfig(&box);
        EXPECT_EQ(box.currentIndex(), r.index);
        // Filled afresh each time: no entry twice.
        EXPECT_EQ(Entries(box), families);
    }
}

TEST_F(ProgramTest, TheListKeepsItsOrderWhateverOrderFacesArrive)
{
    QComboBox box;
    for (const char* face : {"Marigold", "aster", "Zinnia", "Aster", "bluebell"})
        EXPECT_EQ(table::EnumFontFamProc(face, &box), 1);
    EXPECT_EQ(Entries(box), QStringList({"aster", "Aster", "bluebell", "Marigold", "Zinnia"}));

    // With no list to fill the callback reports and ends the enumeration.
    EXPECT_EQ(table::EnumFontFamProc("Marigold", nullptr), 0);
    EXPECT_TRUE(shell::App.LastFaultLocation.startsWith("Fonter:EnumFontFamProc (Marigold"));
}

} // namespace
