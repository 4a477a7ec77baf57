// The tip over a clip's, track's or the montage output's effect area: the unit's name, its
// plug-ins (each with its preset's name) or "No effect", and the link that opens the effect window.
// Main thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;
class TDspUnit;

// The link's address, which the tip's owner answers by opening the unit's effect window.
extern char const kEditEffectsLink[];

// The tip's rich text.
QString EffectsToolTipText(TDspUnit const& unit);
// Shows it at the global position for the widget while the mouse stays in the item's rectangle;
// number names the item (the track area passes the clip's uid).
void ShowEffectsToolTip(TDspUnit const& unit, QWidget* widget, QPoint const& globalPos, QRect const& itemRect,
                        int number);
