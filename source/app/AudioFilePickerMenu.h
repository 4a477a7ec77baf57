// The picker menu of the audio files that open montages use: one section (a single montage) or one
// sub-menu per montage, at most kAudioFilePickerEntries entries each, with "More...", "Select All"
// and "Select from List..." where they help. Main thread only.
#pragma once

#include "core/files/TFileName.h"

#include <QList>
#include <QString>

class QWidget;
class TMenu;
class TPickedStuffDelivery;

constexpr int kAudioFilePickerEntries = 20;

struct TMontageAudioFiles
{
  QString title;
  QList<TFileName> files; // in the montage's order
};

// The menu (owned by the caller, Qt parent the given widget) titled "Audio Files inside Audio
// Montages"; montages without files are left out, and with none left the menu is disabled. A picked
// entry, or what the user picks from the list (selection mode 1: several files), is delivered.
TMenu* BuildAudioFilePickerMenu(QWidget* parent, QList<TMontageAudioFiles> const& montages, int selectionMode,
                                TPickedStuffDelivery const& delivery);
