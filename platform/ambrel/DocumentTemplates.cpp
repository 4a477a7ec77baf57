/*
 * Finds, names and writes the template files of a document kind. The user's and the delivered
 * templates sit in folders of the same relative name under different roots, and one extension
 * serves both. ListDocTemplates reads both folders and lets the user's entries hide delivered ones
 * of the same name; WriteDocTemplate checks the name, makes the user's folder and lets the
 * document save itself there.
 */
#include "platform/ambrel/DocumentTemplates.h"

#include "core/files/TFile.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TSaveMode.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace
{
QString FolderName(QByteArray const& kind)
{
  return QStringLiteral("Presets/Templates/") + QString::fromLatin1(kind);
}

QList<TDocTemplate> ListFolder(TFileName const& folder, QString const& extension, bool factory)
{
  QList<TDocTemplate> found;
  // An empty path would make QDir read the working directory and list unrelated files.
  if (folder.IsEmpty())
    return found;
  QDir const dir(folder.qString());
  QFileInfoList const files =
      dir.entryInfoList({QStringLiteral("*.") + extension}, QDir::Files | QDir::Readable, QDir::NoSort);
  for (QFileInfo const& info : files)
  {
    // The name filter ignores no case; the extension must be the kind's, in any case.
    if (info.suffix().compare(extension, Qt::CaseInsensitive) != 0)
      continue;
    found.append(TDocTemplate{info.completeBaseName(), TFileName(info.absoluteFilePath()), factory});
  }
  // The directory is read unsorted; the case-sensitive tie-break gives "Lead" and "lead" a fixed
  // order, "Lead" first.
  std::sort(found.begin(), found.end(),
            [](TDocTemplate const& a, TDocTemplate const& b)
            {
              int const order = a.name.compare(b.name, Qt::CaseInsensitive);
              return order != 0 ? order < 0 : a.name < b.name;
            });
  return found;
}
} // namespace

TFileName GetDocTemplateFolder(QByteArray const& kind, bool factory)
{
  if (factory)
  {
    TFileName const root = TFileName::GetFactoryPath();
    // Without a factory path an empty name goes back, which ListFolder turns into an empty list.
    return root.IsEmpty() ? TFileName() : TFileName(root, FolderName(kind));
  }
  return GetSettingFile(FolderName(kind), ESettingScopeActive);
}

QString GetDocTemplateExtension(TDocFactory const& factory)
{
  QString const extension = factory.GetFileExtensions().value(0);
  return extension.isEmpty() ? QStringLiteral("tpl") : extension;
}

// The name goes in as given, so it has to pass IsUsableDocTemplateName first, as it does in
// WriteDocTemplate.
TFileName TDocFactory::GetDocumentTemplateFileName(QString const& name) const
{
  TFileName const folder = GetDocTemplateFolder(GetKindName(), false);
  return TFileName(QDir(folder.qString()).filePath(name + QLatin1Char('.') + GetDocTemplateExtension(*this)));
}

QList<TDocTemplate> ListDocTemplates(TDocFactory const& factory)
{
  QString const extension = GetDocTemplateExtension(factory);
  QList<TDocTemplate> all = ListFolder(GetDocTemplateFolder(factory.GetKindName(), false), extension, false);
  // Folded names make the comparison ignore case: a user's "Lead" hides a delivered "LEAD".
  QSet<QString> taken;
  for (TDocTemplate const& entry : all)
    taken.insert(entry.name.toCaseFolded());
  for (TDocTemplate const& entry :
       ListFolder(GetDocTemplateFolder(factory.GetKindName(), true), extension, true))
    if (!taken.contains(entry.name.toCaseFolded()))
      all.append(entry);
  return all;
}

bool IsUsableDocTemplateName(QString const& name)
{
  // Blanks are trimmed for the empty and dot tests, so " .. " is refused as well.
  QString const trimmed = name.trimmed();
  return !trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool WriteDocTemplate(TDocument& templ, TDocFactory const& factory, QString const& name, QObject* parent)
{
  // The name is one element of the template folder, never a way out of it.
  if (!IsUsableDocTemplateName(name))
    return false;
  TFileName file = factory.GetDocumentTemplateFileName(name);
  // The folder is made before the save, which needs a place to write to.
  if (!TFile::EnsurePath(GetDocTemplateFolder(factory.GetKindName(), false), ENoException))
    return false;
  // Written as a save under a new name: the template document is thrown away afterwards.
  TSaveMode mode(2);
  return templ.SaveToFile(parent, nullptr, file, mode, QString());
}
