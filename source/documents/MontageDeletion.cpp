/*
 * Keeps the deletion count and folder list, and compares cleaned absolute paths to place a file.
 */
#include "source/documents/MontageDeletion.h"

#include <QDir>
#include <QFileInfo>

int g_montageDeletionCount = 0;

QStringList& DiscardedMontageFolders()
{
  static QStringList folders;
  return folders;
}

bool LiesInDiscardedMontageFolder(QString const& file)
{
  QString const path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  for (QString const& folder : DiscardedMontageFolders())
  {
    if (folder.isEmpty())
      continue;
    // The added slash keeps /a/bc from matching the folder /a/b.
    QString const inside = QDir::cleanPath(folder) + QLatin1Char('/');
    if (path.startsWith(inside))
      return true;
  }
  return false;
}
