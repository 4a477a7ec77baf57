/*
 * Stops at the first check that fails and shows that one message; a document that passes has the
 * upload description written for its file name 0.
 */
#include "source/codecs/ui/UploadActiveAudioFile.h"

#include "platform/ambrel/MessageBoxes.h"
#include "source/codecs/UploadHandOver.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>

bool UploadActiveAudioFile(TDocument* document)
{
  if (!document)
    return false;
  // Null for a document that is not a TWave; the IsModified and two-file checks then drop out.
  auto const* const wave = dynamic_cast<TWave const*>(document);
  if (!document->HasUserFileName() || document->IsChanged() || (wave && wave->IsModified()))
  {
    ExclamMessage(
        QCoreApplication::translate("TWave", "You have to save the file before you can upload it."));
    return false;
  }
  if (wave && wave->GetFileCount() == 2)
  {
    ExclamMessage(QCoreApplication::translate(
        "TWave", "The audio consists of two mono files. Only standard stereo files can be uploaded."));
    return false;
  }
  WriteAudioExportDescription(document->GetFileName(0));
  return true;
}
