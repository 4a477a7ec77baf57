/*
 * Tests the saved state before the file count, so an unsaved wave of two files gets only the
 * request to save; one that passes both is logged by name and nothing else happens.
 */
#include "source/codecs/ui/UploadAudioDocument.h"

#include "platform/ambrel/MessageBoxes.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>
#include <QDebug>

bool UploadAudioDocument(TWave& document)
{
  if (!document.HasUserFileName() || document.IsModified())
  {
    ExclamMessage(
        QCoreApplication::translate("TWave", "You have to save the file before you can upload it."));
    return false;
  }
  if (document.GetFileCount() == 2)
  {
    ExclamMessage(QCoreApplication::translate(
        "TWave", "The audio consists of two mono files. Only standard stereo files can be uploaded."));
    return false;
  }
  qInfo("UploadAudioDocument %s: not yet", qUtf8Printable(document.GetFileName().qString()));
  return true;
}
