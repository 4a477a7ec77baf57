/*
 * Narrows the project's open documents in steps: first those of the "Wave" subset with a user file
 * name, then those picked in a dialog, then their file names, which go to CreateMontageFromFiles
 * with a fixed set of options. Each step that comes out empty or is cancelled ends the command
 * before anything is created.
 */
#include "source/montage/ui/MontageFromOpenAudioFiles.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TProjectFilesDialog.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/base/TChannelSet.h"
#include "source/montage/MontageCreation.h"

#include <QApplication>
#include <QCoreApplication>

void CreateMontageFromOpenAudioFiles()
{
  QList<TFileItem*> items;
  for (TFileItem* const item : GetProject().CollectFileItemSubSet("Wave"))
    if (item->GetDocument()->HasUserFileName())
      items << item;
  if (items.isEmpty())
  {
    // Shown instead of the dialog, which would have no rows to pick from.
    g_showAutoCloseInfo(QCoreApplication::translate("AudioMontage", "There is no opened audio file."), 2000);
    return;
  }
  TProjectFilesDialog dialog(items, true, true, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted)
    return;
  TFileNameList files;
  for (TFileItem const* const item : dialog.GetSelectedFileItems())
    if (TDocument const* const document = item->GetDocument())
      files.Append(new TFileName(document->GetFileName()));
  // Accepting the dialog does not guarantee a file: the list stays empty when nothing was picked
  // or when no picked item has a document.
  if (files.IsEmpty())
    return;
  TMontageFromFilesOptions options;
  options.monoFirstTrack = false;
  options.insertionFlag = 1;
  options.automaticFades = 255;
  options.show = true;
  options.visibility = 2;
  options.importMarkers = false;
  options.letUserChooseTemplate = true;
  options.templateOption1 = true;
  options.templateOption2 = false;
  options.trackKind = -1;
  CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, TChannelSet::ETypeStereo,
                         TFilePlacement::DefaultValid(), QString(), options);
}
