/*
 * Lists the open montages, then gives each one that has a user file name and no untitled media to
 * its own SaveToFile, and gathers the untitled cases into a single warning.
 */
#include "source/montage/MontageAutoSave.h"

#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>
#include <QPointer>

// AutoSaveMontages does not read this flag: a pass runs whatever its value is.
bool g_montageAutoSave = true;

void AutoSaveMontages()
{
  TDocManager* const manager = GetApplicationDocManager();
  if (!manager)
    return;
  // A guarded pointer turns null when its montage is destroyed, so one that goes during the pass
  // is skipped below.
  std::vector<QPointer<TMontage>> montages;
  for (TDocument* document : manager->GetDocuments())
    if (auto* montage = qobject_cast<TMontage*>(document))
      montages.emplace_back(montage);
  bool untitled = false;
  for (QPointer<TMontage> const& montage : montages)
  {
    if (!montage || !montage->HasUserFileName())
      continue;
    if (montage->HasUntitledMedia())
    {
      untitled = true;
      continue;
    }
    // An automatic save writes nothing: a montage is only written when the user saves it.
    TFileName name = montage->GetFileName(0);
    TSaveMode mode(5);
    montage->SaveToFile(nullptr, nullptr, name, mode, QString());
  }
  // The warning waits until the loop is over: three montages with untitled media give one message,
  // and none appears when the host has no exclamation callback.
  TAudioFileHost const& host = GetAudioFileHost();
  if (untitled && host.exclamation)
    host.exclamation(QCoreApplication::translate("TMontage",
                                                 "This Audio Montage is referencing some untitled "
                                                 "Audio Files. You need to save these files before "
                                                 "saving the Audio Montage."),
                     "WarnAutoSaveError");
}
