/*
 * Holds the calls that other modules plug in, checks on disk whether a card design comes in the
 * further sizes, and sorts card widths into three classes.
 */
#include "cards/neighbours.h"

#include "cards/files.h"
#include "prefs/state.h"
#include "shell/state.h"

namespace cards {

NeighbourCalls Neighbours;

void CheckTesselCardsHere(const QString& designName)
{
    QString folder = shell::App.ProgramFolder + "/Cards/Layouts/";
    QString stem = designName;
    if (designName.endsWith(" *")) {
        folder = shell::App.DataFolder + "/CustomCards/Layouts/";
        stem = designName.left(designName.size() - 2);
    }
    bool all = SafeNamePart(stem);
    // Size 2 is not tested, since LoadCards falls back to it.
    for (const char* digit : {"1", "3", "4"})
        all = all && CardFileExists(folder + stem + digit + ".txt");
    prefs::Prefs.DesignHasAllSizes = all ? -1 : 0;
}

int CardSizeCode(int width)
{
    if (width < 90)
        return 1;
    return width == 90 ? 2 : 3;
}

} // namespace cards
