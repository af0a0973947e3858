/*
 * Lets the user choose a colour and spreads the colours in the preferences over the table's areas.
 * GetNewColor only returns the choice and stores the custom colours; the caller has to save the
 * result. ShowColors then copies the preferences into the areas' pictures, and RedisplayColors
 * does that and repaints everything that depends on them.
 */
#include "table/colours.h"

#include "cards/services.h"
#include "cards/stock.h"
#include "cards/tricks.h"
#include "platform/picture.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "shell/door.h"
#include "shell/error.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/neighbours.h"
#include "table/services.h"
#include "table/state.h"

#include <QApplication>
#include <QColorDialog>

namespace table {
namespace {

constexpr int kCustomColours = 16;
constexpr qint32 kLightGrey = 0xC0C0C0; // an unused custom colour cell

QColor FromRef(qint32 ref)
{
    // In a stored colour reference the low byte is red, so 255 is pure red.
    return QColor::fromRgb(platform::FromColorRef(ref));
}

qint32 ToRef(const QColor& c)
{
    return platform::ToColorRef(c.rgb());
}

QString CustomKey(int n)
{
    return "CustomColor" + QString::number(n);
}

} // namespace

qint32 GetNewColor(qint32 current, qint32 flags)
{
    // Returned unchanged when the dialog is cancelled.
    qint32 chosen = current;
    shell::Trap("Colorset:GetNewColor", [&] {
        qint32 custom[kCustomColours];
        for (int i = 0; i < kCustomColours; ++i) {
            custom[i] = kLightGrey;
            custom[i] = prefs::IniReadLong(prefs::kProduct, CustomKey(i), kLightGrey);
            // Qt keeps the custom colours for the whole program, so each call resets them from the
            // stored values; edits made in a cancelled dialog do not carry over.
            QColorDialog::setCustomColor(i, FromRef(custom[i]));
        }
        // Owned by the window that asked, the Preferences window.
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        QColorDialog dialog(FromRef(current), owner);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        // The custom colours come back whether the dialog was confirmed or cancelled.
        for (int i = 0; i < kCustomColours; ++i)
            custom[i] = ToRef(QColorDialog::customColor(i));
        if (!confirmed)
            return;
        // Light grey marks an unused cell and is not written. The default is passed as decimal
        // text in the same form as the value, " 12632256" for 0xC0C0C0.
        for (int i = 0; i < kCustomColours; ++i)
            if (custom[i] != kLightGrey)
                prefs::IniWriteString(prefs::kProduct, CustomKey(i), " " + QString::number(custom[i]),
                                      " " + QString::number(kLightGrey));
        chosen = ToRef(dialog.selectedColor());
    }, current, flags);
    return chosen;
}

void ShowColors()
{
    shell::Trap("Colorset:ShowColors", [] {
        if (!Drawing())
            return;
        const auto& p = prefs::Prefs;
        auto& t = Services;
        const QRgb mat = platform::FromColorRef(p.MatColor);
        const QRgb main = platform::FromColorRef(p.MainTableColor);
        Pic(t.Table).SetBackColor(mat);
        // The discard area shares the table's colour and the hands share the main one, so that
        // without patterns their edges do not show.
        Pic(t.DiscardArea).SetBackColor(mat);
        // The background picture covers the window: its own colour stays.
        if (p.TableEffect != -1)
            if (platform::PictureBox* s = MainSurface())
                s->Pic().SetBackColor(main);
        for (Area* a : {&t.PlayerArea, &t.OpponentArea, &t.DeckBox})
            Pic(*a).SetBackColor(main);
        for (Area* a : {&t.Scoresheet, &t.Rules})
            Pic(*a).SetBackColor(platform::FromColorRef(p.ScoresheetBackColor));
        for (Area* a : {&t.Scoresheet, &t.Rules})
            Pic(*a).SetForeColor(platform::FromColorRef(p.ScoresheetTextColor));
    });
}

// Order matters: the effects clear areas using the colours just set, and the cards, status bar and
// scores are drawn over the result. Mode 1 makes the two effect checks restore the hands and
// tricks they paint over.
void RedisplayColors()
{
    shell::Trap("Colorset:RedisplayColors", [] {
        ShowColors();
        CheckMainEffect(1, -1, -1);
        RefreshMain();
        CheckTableEffect(1);
        cards::ShowDeck();
        cards::ShowDiscard();
        RedrawStatusBar(false);
        DisplayGameCounter();
        Refresh(Services.DiscardArea);
        cards::ShowOpponent(1);
        cards::ShowPlayer(true);
        scores::RedrawScoresheet();
        shell::Knock(Neighbours.ShowRules);
    });
}

} // namespace table
