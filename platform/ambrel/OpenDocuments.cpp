/*
 * Opens documents from files picked in a dialog or copied to the clipboard. LetUserOpenDocuments
 * gets its names from LetUserSelectFileNames, OpenClipboardFiles from ClipboardFileNames; both
 * then call OpenProperDocument file by file and return how many documents they got. The one shared
 * state is the replaceable dialog function in Dialog(), which RunDialog prefers to Qt's own
 * dialogs.
 */
#include "platform/ambrel/OpenDocuments.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileSelector.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace
{
// Constructed at first use, so it is ready even for a caller that runs during static
// initialisation. While it is empty, Qt's dialogs are used.
TOpenFilesDialog& Dialog()
{
  static TOpenFilesDialog dialog;
  return dialog;
}

QStringList RunDialog(QWidget* parent, QString const& caption, QString const& folder, QString const& filter,
                      bool several)
{
  if (Dialog())
    return Dialog()(parent, caption, folder, filter, several);
  if (several)
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
  QString const file = QFileDialog::getOpenFileName(parent, caption, folder, filter);
  // A cancelled single selection returns an empty string; as an empty list it looks the same to
  // callers as a cancelled multiple one.
  return file.isEmpty() ? QStringList() : QStringList{file};
}

// The kind's own open filter, then all files.
QString KindFilter(TDocFactory const& factory)
{
  QString const all = QFileDialog::tr("All files (*)");
  QString const own = factory.GetOpenFilterText();
  return DialogFilterText(own.isEmpty() ? all : own + QStringLiteral(";;") + all);
}

// Only local regular files: a link to a folder, a device or a missing file opens nothing.
bool IsOpenableLocalFile(QUrl const& url)
{
  if (!url.isLocalFile())
    return false;
  QFileInfo const info(url.toLocalFile());
  return info.exists() && info.isFile();
}
} // namespace

TOpenFilesDialog SetOpenFilesDialog(TOpenFilesDialog dialog)
{
  // The previous function goes back to the caller, who can install it again later.
  TOpenFilesDialog previous = std::move(Dialog());
  Dialog() = std::move(dialog);
  return previous;
}

QStringList TDocManager::LetUserSelectFileNames(QWidget* parent, QString const& caption, TDocFactory& factory,
                                                bool multiSelection, int openMode, QString const& startFolder)
{
  // Any other mode gives the same empty list as a cancelled dialog.
  if (openMode != 1)
    return QStringList();
  QString const folder = startFolder.isEmpty() ? factory.GetOpenFolder() : startFolder;
  return RunDialog(parent, caption, folder, KindFilter(factory), multiSelection);
}

int LetUserOpenDocuments(TDocManager& manager, QWidget* parent, TDocFactory* factory,
                         TFileName const& startPath, QList<TDocument*>* opened, bool hiddenDoc, bool* wasOpen,
                         bool warnOnError, bool multiSelection, int openMode, QString const& caption)
{
  // Set before the early return, so the caller gets a defined value even when nothing is opened.
  if (wasOpen)
    *wasOpen = false;
  if (!factory || openMode != 1)
    return 0;
  QString const title = caption.isEmpty() ? QCoreApplication::translate("General", "Open") : caption;
  QStringList const files = TDocManager::LetUserSelectFileNames(parent, title, *factory, multiSelection,
                                                                openMode, startPath.qString());
  int count = 0;
  for (QString const& file : files)
  {
    TFileName const name(file);
    // The "All files" filter lets the user pick files of any kind, so each one is checked here; an
    // unsupported file is skipped and the rest still open.
    if (!factory->IsSupportedFile(name))
    {
      if (warnOnError)
        ExclamMessage(QCoreApplication::translate("General", "%1\n\nThe file cannot be opened as %2.")
                          .arg(QDir::toNativeSeparators(file), QString::fromUtf8(factory->GetKindName())),
                      QString(), parent);
      continue;
    }
    bool already = false;
    TDocument* const document =
        OpenProperDocument(manager, parent, name, TFilePlacement::DefaultValid(), &already, nullptr, nullptr,
                           hiddenDoc ? EVisibilityHidden : EVisibilityNormal);
    if (!document)
      continue;
    // Reports on the first document that opens, not the first file: if file one fails and file two
    // was open already, the result is true, whatever file three does.
    if (count == 0 && wasOpen)
      *wasOpen = already;
    if (opened)
      opened->append(document);
    ++count;
  }
  // The folder is remembered even when none of the files opened; a cancelled dialog leaves it as
  // it was.
  if (!files.isEmpty())
    factory->SetOpenFolder(QFileInfo(files.first()).absolutePath());
  return count;
}

QStringList ClipboardFileNames(QMimeData const* data)
{
  QStringList names;
  if (!data)
    return names;
  QList<QUrl> urls;
  QByteArray const gnome = data->data(QStringLiteral("x-special/gnome-copied-files"));
  // The GNOME format is read only when the data offers no URL list, so files given in both forms
  // are not gathered twice.
  if (data->hasUrls())
    urls = data->urls();
  else if (!gnome.isEmpty())
  {
    QList<QByteArray> lines = gnome.split('\n');
    // The first line says "copy" or "cut"; the URLs follow.
    if (!lines.isEmpty())
      lines.removeFirst();
    for (QByteArray const& line : lines)
      if (!line.trimmed().isEmpty())
        urls << QUrl::fromEncoded(line.trimmed());
  }
  for (QUrl const& url : urls)
    if (IsOpenableLocalFile(url))
    {
      // Paths are made absolute before the comparison, so a file listed twice is kept once, at its
      // first place. Links are not resolved: two links to one file remain two names.
      QString const path = QFileInfo(url.toLocalFile()).absoluteFilePath();
      if (!names.contains(path))
        names << path;
    }
  return names;
}

int OpenClipboardFiles(TDocManager& manager, QWidget* parent)
{
  QClipboard const* const clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    return 0;
  int count = 0;
  // The names are gathered before the first file opens, so a clipboard change during opening does
  // not alter the list. ClipboardFileNames also takes null data, and a file that gives no document
  // is not counted.
  for (QString const& file : ClipboardFileNames(clipboard->mimeData()))
    if (OpenProperDocument(manager, parent, TFileName(file), TFilePlacement::DefaultValid(), nullptr, nullptr,
                           nullptr, EVisibilityNormal))
      ++count;
  return count;
}
