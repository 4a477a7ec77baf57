// The save-as calls of TDocument that work on a TFileSelector (a file of the widget side).
#include "core/files/TFileFormat.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TSaveMode.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

bool TDocument::PrepareSaveAs(QObject* parent, TFileSelector& selector, TSaveMode& mode,
                              TFileFormat const* format, QString const&, TString<char>& extension,
                              BSaveAsCanSaveCopy& canSaveCopy, QSharedPointer<TFileFormat>& documentFormat,
                              bool& flag)
{
  flag = false;
  documentFormat = GetSaveFormat();
  extension = GetDefaultSaveExtension();
  // A format of the caller's is only read: the selector keeps the document's.
  if (format && !format->GetDefExtension().IsEmpty())
    extension = format->GetDefExtension();
  if (!CanSaveCopy())
    canSaveCopy = BCannotSaveCopy;
  selector.SetMode(1);
  selector.SetCaption(GetFileSelectorCaptionForSaveAs(mode.channel));
  selector.SetParent(qobject_cast<QWidget*>(parent));
  selector.SetDocument(this);
  selector.SetExtension(QString::fromUtf8(extension.c_str()));
  selector.SetFileFormat(documentFormat);
  TFileName proposed;
  if (HasUserFileName())
  {
    proposed = GetFileName(0);
    selector.SetFolder(QFileInfo(proposed.qString()).absolutePath());
  }
  else
  {
    QString const preferred = GetPreferredFolder();
    if (!preferred.isEmpty())
      selector.SetFolder(preferred);
    QString title = GetTitle();
    if (!extension.IsEmpty())
      title += QLatin1Char('.') + selector.GetExtension();
    proposed = TFileName(QDir(selector.GetFolder()).filePath(title));
  }
  selector.SetProposedFileName(proposed);
  selector.SetFileNames({});
  // A save as until the caller says otherwise.
  mode = TSaveMode(2, mode.channel, mode.title);
  return true;
}

int TDocument::DoWhenSaveAsConfirmed(QObject* parent, bool foreground, TFileSelector& selector, bool,
                                     TSaveMode& mode, QSharedPointer<TFileFormat> const& documentFormat,
                                     QString const& writingOptions, bool, TFileName& result)
{
  (void)foreground;
  TFileName name = selector.GetFileName();
  if (name.qString().isEmpty() || !CanBeSaved(true))
    return 2;
  QSharedPointer<TFileFormat> const format =
      selector.GetFileFormat() ? selector.GetFileFormat() : documentFormat;
  if (!AdaptFileNameToFormat(name, format.data(), mode) || !ConfirmSaveName(name, mode))
    return 2;
  if (!SaveToFile(parent, format.data(), name, mode, writingOptions))
    return 2;
  result = name;
  return 1;
}
