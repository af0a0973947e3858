#pragma once
// The spells that play in the person's place and borrow their game (the tutorial, AutoPlay and
// AutoStep), as the tests that end one or start after one meet them: each spell's row, the files
// it leaves (the game file holding the game it parked, AutoStep's hold file holding its own) and
// what the store may keep of it afterwards.
#include "tests/support/home.h"

#include "platform/registry.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/state.h"
#include "strategy/lend.h"
#include "strategy/state.h"

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

struct LentSpell {
    const char* what;
    qint16 mode;
    const char* after; // what the person's game file holds once the game is given back
};

// The tutorial and AutoPlay parked the game in the game file; AutoStep's is in its hold file.
inline const LentSpell kLentSpells[] = {
    {"the tutorial", strategy::kLentToTutorial, "parked"},
    {"AutoPlay", strategy::kLentToAutoPlay, "parked"},
    {"AutoStep", strategy::kLentToAutoStep, "held"},
};

inline QString LentGameFile(const QString& person)
{
    return shell::App.DataFolder + "/" + person.toLower() + ".cvk";
}

inline QString LentHoldFile(const QString& person)
{
    return shell::App.MakerFolder + "/" + person.toLower() + ".cvktmp";
}

// The person's game file and AutoStep's hold file, each telling which it is.
inline void WriteLentFiles(const QString& person)
{
    WriteAll(LentGameFile(person), "parked");
    WriteAll(LentHoldFile(person), "held");
}

// The spell at play over the person's game and lent it through its owner. AutoPlay plays under
// the name of its skill level.
inline void PlaySpellOver(const LentSpell& s, const QString& person)
{
    auto& a = strategy::Auto;
    a = strategy::AutoState{};
    a.AutoPlayActive = -1;
    a.TutorialActive = s.mode == strategy::kLentToTutorial ? -1 : 0;
    a.AutoPlayMode = s.mode == strategy::kLentToAutoPlay ? -1 : 0;
    if (s.mode == strategy::kLentToAutoPlay) {
        a.SavedPlayerName = person;
        prefs::Prefs.PlayerName = "Master";
    }
    strategy::LendGame(s.mode);
}

// The store after the spell: the record of the lent game gone, and for the tutorial and AutoPlay
// no section of the automatic player's nor of the tutorial's options saved as the person's
// pre-safe ones.
inline ::testing::AssertionResult StoreKeepsNothingOfTheSpell(const LentSpell& s, const QString& person)
{
    platform::RegForgetCache();
    const QString record = prefs::RegistryRead(prefs::kProduct, strategy::kLentGameValue, "none");
    if (record != "none")
        return ::testing::AssertionFailure() << "the record of the lent game stays: " << record.toStdString();
    if (s.mode == strategy::kLentToAutoStep)
        return ::testing::AssertionSuccess();
    for (const QString& section : {QString("Master"), person + "-PreSafe"})
        if (prefs::RegistryExists(QString(prefs::kProduct) + "\\" + section))
            return ::testing::AssertionFailure() << "a section " << section.toStdString() << " is saved";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
