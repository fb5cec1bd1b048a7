// The Velmora dialog's template, the program's icon and the name of its desktop entry,
// registered as resources.
#include "resource.h"

#include "resources.h"

namespace {

using namespace fw;

// In template order, which is also the tab order.
constexpr DialogItem kItems[] = {
    {IDC_ORDER,
     ControlKind::Edit,
     "",
     {75, 5, 105, 14},
     kChild | kVisible | kBorder | kTabStop | kAutoHScroll},
    {IDOK,
     ControlKind::PushButton,
     "&Statistik",
     {68, 25, 50, 14},
     kChild | kVisible | kTabStop | kDefPushButton},
    {-1,
     ControlKind::Static,
     "Ankunftsreihenfolge:",
     {5, 7, 66, 8},
     kChild | kVisible | kGroup | kLeftAligned},
};

constexpr DialogTemplate kTallyDialog{
    IDD_TALLY_DIALOG, "Velmora",
    "MS Sans Serif",  8,
    {0, 0, 187, 46},  kPopup | kVisible | kCaption | kSysMenu | kModalFrame | kSetFont,
    kAppWindow,       kItems};

const DialogResource tallyDialog(kTallyDialog);
const IconResource mainIcon(IDR_MAINFRAME, "velmora.ico");
const DesktopEntryResource desktopEntry(VELMORA_DESKTOP_ENTRY_ID);

} // namespace
