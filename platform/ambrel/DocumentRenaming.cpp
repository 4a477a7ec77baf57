#include "platform/ambrel/DocumentRenaming.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStorageInfo>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("RenameAttempt", text);
}

// Most file systems here store a component of at most 255 bytes.
constexpr int kMaxComponentBytes = 255;

bool IsOneGoodComponent(QString const& title)
{
  if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String("..") ||
      title.contains(QLatin1Char('/')) || title.toUtf8().size() > kMaxComponentBytes)
    return false;
  for (QChar const c : title)
    if (c.category() == QChar::Other_Control)
      return false;
  return true;
}

void Refuse(QString const& text, TFileName const& name)
{
  StopMessage(text.arg(QStringLiteral("\n\n") + name.FormatForMessage() + QStringLiteral("\n\n")));
}

bool HasExtensionAmong(TFileName const& name, QList<QByteArray> const& extensions)
{
  QString const extension = QFileInfo(name.qString()).suffix();
  for (QByteArray const& allowed : extensions)
    if (extension.compare(QString::fromUtf8(allowed), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}
} // namespace

bool RenameAttempt(TDocument* document, TFileName const& newName)
{
  if (!document || !document->HasUserFileName() || newName.IsEmpty())
    return false;
  if (!document->IsRenamable() || !document->CanRename(1))
    return false;
  TFileName const oldName = document->GetFileName(0);
  if (oldName.qString() == newName.qString())
    return true;
  QFileInfo const target(newName.qString());
  if (!IsOneGoodComponent(target.fileName()) || target.fileName() != newName.GetTitleQ())
  {
    Refuse(Tr("%1is not a valid file name."), newName);
    return false;
  }
  QString const folder = target.absolutePath();
  if (!QFileInfo(folder).isDir())
  {
    Refuse(Tr("The folder of %1does not exist."), newName);
    return false;
  }
  // A rename moves no bytes: the file stays on its partition.
  if (QStorageInfo(folder).device() != QStorageInfo(QFileInfo(oldName.qString()).absolutePath()).device())
  {
    Refuse(Tr("%1is on another drive partition. A file can only be moved within the same drive partition."),
           newName);
    return false;
  }
  QList<QByteArray> extensions;
  if (document->GetPossibleFileExtensions(extensions, 3) && !HasExtensionAmong(newName, extensions))
  {
    Refuse(Tr("The extension of %1does not correspond to the file format."), newName);
    return false;
  }
  // Only the case of the name changes: the same file, which the move may take.
  bool const sameFile = QFileInfo(oldName.qString()) == target;
  if (target.exists() && !sameFile)
  {
    Refuse(Tr("A file named %1already exists."), newName);
    return false;
  }
  if (!document->CheckNameNotUsedByOthers(newName) || !document->CanRenameNow())
    return false;
  TFileName name = newName;
  if (!document->DoRenameAs(name, nullptr, nullptr, 0))
    return false;
  document->UpdateViewTitles();
  // Montages that play the file name their clips after it.
  document->NotifyFileRenamed(oldName, name);
  if (g_app)
    g_app->NotifyRenamedFile(name.qString());
  return true;
}

void SetupComboBoxFileExtension(TDocument const* document, QComboBox* combo, bool enabled)
{
  if (!combo)
    return;
  QSignalBlocker const blocker(combo);
  combo->clear();
  if (document && document->HasUserFileName())
  {
    QString const current = QFileInfo(document->GetFileName(0).qString()).suffix();
    if (!current.isEmpty())
      combo->addItem(current);
    QList<QByteArray> extensions;
    document->GetPossibleFileExtensions(extensions, 3);
    for (QByteArray const& extension : extensions)
    {
      QString const text = QString::fromUtf8(extension);
      if (!text.isEmpty() && combo->findText(text, Qt::MatchFixedString) < 0)
        combo->addItem(text);
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  }
  combo->setEnabled(enabled && combo->count() > 0);
}
