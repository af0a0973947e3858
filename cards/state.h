#pragma once
// Program-wide values of the card images: the card sheet, the pictures it is built from, the
// card design read last and the list of designs.
#include "platform/picture.h"

#include <QString>
#include <QtGlobal>

namespace cards {

// The values of a card-design layout file, reset before each reading.
struct DesignParams {
    QString ImageSource;   // kept from the previous file when a file does not name it
    QString ImageFile;
    qint16 PipSuitX = 0;
    qint16 PipSuitY = 0;
    qint16 PicSuitX = 0;
    qint16 PicSuitY = 0;
    qint16 Corners = 0;
    qint16 CornerWidth = 0;
    qint16 CornerHeight = 0;
    qint16 CardIndSuitY = 0;
    qint16 CardIndNumY = 0;
    qint16 CentPipAdjY[5] = {};    // entries 1 to 4, by suit row
    qint16 PicSuitSide[4] = {};    // entries 1 to 3: jack, queen, king
    qint16 RightPicOffset[5] = {}; // entries 1 to 4, by suit row
    qint16 PictureSym = 0;
    qint16 CardFrame = 0;
    qint16 CardOverlay[3] = {};    // entries 1 and 2: picture rank and suit row
    qint16 FixedJokers = 0;
    QString DeckName;
    qint16 DeckSizeMake = 0;
};

struct DesignEntry {
    QString Name;       // without the size digit
    qint16 Kind = 0;    // 1 custom, 2 program
    qint16 Size = 0;    // the size digit
};

inline constexpr int kMaxDesigns = 100;

struct SheetState {
    // The card sheet (on the hidden services window) and the build's working pictures.
    platform::Picture CardImages{0, 0, 0xFFFFFFFF};
    platform::Picture Picture1{0, 0, 0xFFFFFFFF};     // one card while it is composed
    platform::Picture Picture2{0, 0, 0xFFFFFFFF};     // the design picture
    platform::Picture CardBackImages{0, 0, 0xFFFFFFFF}; // a picture of alternate backs

    QString LoadedLayoutFile;
    qint16 AltCardBacksApplied = -1;

    // What Picture2 holds: "read <file>" once the layout reader has decoded the design picture,
    // "ready <file> <symmetry>" once its turned symbols are added (<file> is the path and its
    // stamp, FileStamp); empty when unknown. A build of a design picture already held reads
    // nothing from disk.
    QString Picture2Source;
    // The last full build of the sheet and of Picture1 after it, with what it was built from
    // (the prepared design picture, the layout file and the index style): building the same
    // design at the same size again copies these instead of composing every card.
    QString BuiltSheetKey;
    platform::Picture BuiltSheet;
    platform::Picture BuiltPicture1;

    // Derived from the design picture read last.
    qint16 CardImageSizeClass = 2;
    qint16 CellWidth = 71;
    qint16 CellHeight = 96;
    qint16 SymbolSize = 16;
    qint16 SourceWidth = 0;
    qint16 SourceHeight = 0;
    QString ImageFolder;
    DesignParams Design;

    // Where the card last given to SetImageCoords lies in the sheet.
    qint16 SheetX = 0;
    qint16 SheetY = 0;
    qint16 TransDCsReady = 0;

    // The designs found on disk, entries 1 to DesignCount.
    DesignEntry DesignList[kMaxDesigns + 1];
    qint16 DesignCount = 0;
    qint16 DesignNamesLoaded = 0;

    // The main window's floating card: copies into it never get rounded corners. Set by the
    // code that makes that picture box.
    const platform::Picture* FloatCardPicture = nullptr;
};

struct CardServicesState {
    qint16 CardWidth = 72;   // pixels; the drawn width is one less
    qint16 CardHeight = 96;
    qint16 FloatCardVisible = 0;   // picFloatCard is shown: a card is in flight
    qint16 SuperSlideActive = 0;   // a gap is open in the person's hand
    qint16 SlideGapColumn = 0;
    qint16 DragSlot = 0;
    qint16 CardsShownOnTable = 0;  // the show-cards mode
    qint16 HandStaggered = 0;
    qint16 StaggerOffsets[5] = {}; // by suit - 1; element 4 is never set
    qint16 StaggerPercent = 0;
    qint16 SkipNextCardReturn = 0;
    qint16 DeckBoxVisible = 0;
    qint16 DeckBoxEmpty = 0;       // the stock box shows no card
    qint16 DeckBoxLeft = 0;        // the stock box's place in whole pixels (the deal sets it too)
    qint16 DeckBoxTop = 0;
    qint16 DeckBoxMirror[2] = {};  // DeckBoxLeft and DeckBoxTop as the table display last set them
    qint16 FlipPacket = 0;         // the spare value SetFlipInfo keeps
    qint16 FlipCount = 0;
    qint16 FlipCard = 999;

    // ---- Hand layout.
    qint16 SliceWidth = 18;

    // ---- Stock, tricks, box.
    qint16 DeckFaceUp = 0;
    qint16 GatheringTricks = 0;
    qint16 BoxFlipActive = 0;

    // ---- Float card.
    qint16 FloatMoving = 0;
    qint16 FloatSentBack = 0;
    quint32 CornerColours[5][4] = {};  // corners 1-4, pixels 1-3 (0x00BBGGRR as read)

    // ---- Interleaving.
    qint16 SlideGapOpen = 0;
    qint16 SlideReentryPending = 0;
    qint16 SlideLastX = 0;
    qint16 SlideNewX = 0;
    qint16 SlideDirection = 1;
    qint16 SlidePending = -998;
    qint16 SlideFloatX = 0;
    qint16 SlideFloatY = 0;
    qint16 SlideFloatHeight = 0;
    qint16 SlideFloatBehind = 0;
    quint32 SlideCorners[13] = {};

    // ---- Off-screen pictures of the hidden services window.
    platform::Picture FloatImage;            // picFloatCard's persistent image
    platform::Picture picfloattemp;          // the turning card
    platform::Picture PlayerSuperSlideArea;  // the interleaved hand
};

// The card images' one program-wide instance; Sheet and Services name its two parts.
struct CardsState {
    SheetState Sheet;
    CardServicesState Services;
};

extern CardsState Cards;
inline SheetState& Sheet = Cards.Sheet;
inline CardServicesState& Services = Cards.Services;

} // namespace cards
