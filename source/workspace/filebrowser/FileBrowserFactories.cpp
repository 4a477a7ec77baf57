#include "source/workspace/filebrowser/FileBrowserFactories.h"

#include "platform/ambrel/TDocFactory.h"
#include "source/documents/WaveFactories.h"

TFileNameFilterSet FactoryFileFilters(TDocFactory const& factory, bool save)
{
  TFileNameFilterSet filters;
  if (dynamic_cast<TWaveFactory const*>(&factory))
  {
    if (save)
      BuildWaveSaveFilter(filters, 2, QString());
    else
      BuildWaveOpenFilter(filters);
    return filters;
  }
  // A factory with an open filter of its own (the montage's): that filter.
  QString const own = factory.GetOpenFilterText();
  if (!own.isEmpty())
    return TFileNameFilterSet(own, u"", u"", false);
  // A factory of one extension: its own files.
  QString const extension = factory.GetIdOrExtension();
  if (extension.isEmpty() || !extension.at(0).isLetter())
    return filters;
  QString const text = QStringLiteral("{%1}%2 (*.%1)|*.%1|").arg(extension, factory.GetDocumentType());
  filters = TFileNameFilterSet(text, u"", u"", false);
  return filters;
}

QString FactoryPluralName(TDocFactory const& factory)
{
  if (auto const* wave = dynamic_cast<TWaveFactory const*>(&factory))
    return wave->GetPluralTitle();
  if (auto const* unknown = dynamic_cast<TUnknownWaveDocFactory const*>(&factory))
    return unknown->GetPluralTitle();
  return factory.GetDocumentType();
}

QString FactoryDefaultFilter(TDocFactory const& factory)
{
  if (auto const* wave = dynamic_cast<TWaveFactory const*>(&factory))
    return wave->GetAllFilesCaption();
  // A factory named by a number opens the extensions of its filter.
  QStringList const extensions = factory.GetFileExtensions();
  QString const id = factory.GetIdOrExtension();
  if ((id.isEmpty() || !id.at(0).isLetter()) && !extensions.isEmpty())
    return extensions.front();
  return id;
}

QIcon FactoryIcon(TDocFactory const& factory)
{
  return factory.GetIcon();
}
