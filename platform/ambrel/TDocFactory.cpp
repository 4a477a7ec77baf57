/*
 * Keeps a process-wide list of the living factories and supplies the defaults that a document kind
 * overrides. A file is matched by its extension: FindFactoryForFile asks the factories in turn,
 * and each compares the suffix with those GetFileExtensions reads out of its filter text. New
 * views and icons made from a name come through two function pointers installed from outside and
 * shared by all factories. WriteState and RestoreState use the same keys and must change together.
 */
#include "platform/ambrel/TDocFactory.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocMemento.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TViewMemento.h"

namespace
{
// Made on first use, so a factory constructed during static initialisation finds the list ready,
// and one with static lifetime is destroyed before the list is.
QList<TDocFactory*>& Factories()
{
  static QList<TDocFactory*> factories;
  return factories;
}
} // namespace

TDocFactory::TDocFactory(QByteArray const& kindName, QString const& documentType,
                         QString const& idOrExtension)
    : m_kindName(kindName), m_documentType(documentType), m_idOrExtension(idOrExtension)
{
  Factories().append(this);
}

TDocFactory::~TDocFactory()
{
  Factories().removeOne(this);
}

QList<TDocFactory*> const& TDocFactory::AllFactories()
{
  return Factories();
}

int TDocFactory::GetDocType() const
{
  return TDocManager::DocTypeOfKind(m_kindName);
}

bool TDocFactory::CanSelectSeveral() const
{
  // A kind name missing from the manager's table gives 0 and so false.
  int const type = GetDocType();
  // Audio files, audio montages and podcasts.
  return type == 1 || type == 2 || type == 32;
}

TDocument* TDocFactory::CreateFromFile(QObject*, TFileName const&, QSharedPointer<TDocMemento> const&, bool,
                                       int, bool, TOpenArguments const*, bool*, bool)
{
  return nullptr;
}

QSharedPointer<TDocMemento> TDocFactory::CreateDefaultDocMemento() const
{
  return QSharedPointer<TDocMemento>(new TDocMemento(m_idOrExtension.toUtf8()));
}

QSharedPointer<TViewMemento> TDocFactory::CreateDefaultViewMemento() const
{
  return QSharedPointer<TViewMemento>(new TViewMemento);
}

TDocument* TDocFactory::CreateEmpty(QObject*, QObject*, bool)
{
  return nullptr;
}

namespace
{
TDocFactory::TViewOpener s_viewOpener = nullptr;
TDocFactory::TIconMaker s_iconMaker = nullptr;
} // namespace

void TDocFactory::SetIconMaker(TIconMaker maker)
{
  s_iconMaker = maker;
}

QIcon const& TDocFactory::GetIcon() const
{
  // Made when first asked: a factory may come before the widget side installs the maker.
  if (m_icon.isNull() && !m_iconName.isEmpty() && s_iconMaker)
    m_icon = s_iconMaker(m_iconName);
  return m_icon;
}

void TDocFactory::SetIconName(QString const& name)
{
  m_iconName = name;
  // Drops an icon made from the old name, or given through SetIcon, so that GetIcon makes the new
  // one when asked.
  m_icon = QIcon();
}

void TDocFactory::SetViewOpener(TViewOpener opener)
{
  s_viewOpener = opener;
}

bool TDocFactory::OpenNewView(QObject* parent, TDocument& document)
{
  return s_viewOpener && s_viewOpener(parent, document);
}

bool TDocFactory::OpenView(QObject* parent, TDocument& document)
{
  return document.ActivateAnyView() || OpenNewView(parent, document);
}

void TDocFactory::AddFolder(QString const& folder)
{
  if (!folder.isEmpty() && !m_folders.contains(folder))
    m_folders.append(folder);
}

void TDocFactory::WriteState(TTaggedOutputStream& stream, char const* key) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, key, 0);
  stream.SetValue(m_openFolder, "opn");
  stream.SetValue(m_saveFolder, "sav");
  // The count tells RestoreState how many numbered entries to ask for.
  stream.SetValue(int(m_folders.size()), "cnt");
  for (int i = 0; i < m_folders.size(); ++i)
    stream.SetValue(m_folders[i], "fol", i);
  QStringList const favorites = m_favoriteFolders.ToQStringList();
  stream.SetValue(int(favorites.size()), "fvn");
  for (int i = 0; i < favorites.size(); ++i)
    stream.SetValue(favorites[i], "fav", i);
}

void TDocFactory::RestoreState(TTaggedInputStream& stream, char const* key)
{
  TTaggedInputStream::TScopedGroup const group(stream, key, 0);
  m_openFolder = stream.GetValue(m_openFolder, "opn");
  m_saveFolder = stream.GetValue(m_saveFolder, "sav");
  int const count = stream.GetValue(0, "cnt");
  // Folders are added to those already known, not put in their place, and a damaged count cannot
  // cause more than 1000 reads.
  for (int i = 0; i < count && i < 1000; ++i)
    AddFolder(stream.GetValue(QString(), "fol", i));
  // The -1 tells a state without favourites, which leaves the present list alone, from a stored 0,
  // which replaces it with an empty one.
  int const favorites = stream.GetValue(-1, "fvn");
  if (favorites < 0)
    return;
  QStringList folders;
  for (int i = 0; i < favorites && i < 1000; ++i)
  {
    QString const folder = stream.GetValue(QString(), "fav", i);
    if (!folder.isEmpty())
      folders << folder;
  }
  TFileNameList list;
  StringListToFileNameList(folders, list, false);
  m_favoriteFolders = list;
}

QString TDocFactory::GetOpenFilterText() const
{
  return QString();
}

QStringList TDocFactory::GetFileExtensions() const
{
  // "Wave (*.wav;*.WAV)|*.wav" matches as wav, WAV and wav, which lower case and the check below
  // reduce to one "wav". "*.*" names no extension, as the asterisk is not in the captured set.
  static QRegularExpression const pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  QStringList extensions;
  QRegularExpressionMatchIterator it = pattern.globalMatch(GetOpenFilterText());
  while (it.hasNext())
  {
    QString const extension = it.next().captured(1).toLower();
    if (!extensions.contains(extension))
      extensions << extension;
  }
  return extensions;
}

bool TDocFactory::IsSupportedFile(TFileName const& name) const
{
  // Only the part after the last dot counts: "take.01.WAV" gives "wav". A name without a suffix is
  // refused, and under the default empty filter text so is every file.
  QString const extension = QFileInfo(name.qString()).suffix().toLower();
  return !extension.isEmpty() && GetFileExtensions().contains(extension);
}

bool TDocFactory::AreSupportedUrls(QList<QUrl> const& urls)
{
  if (urls.isEmpty())
    return false;
  for (QUrl const& url : urls)
    if (!url.isLocalFile() || !FindFactoryForFile(TFileName(url.toLocalFile())))
      return false;
  return true;
}

TDocFactory* TDocFactory::FindFactoryForFile(TFileName const& name)
{
  // Where two kinds name the same extension, the factory constructed first wins.
  for (TDocFactory* const factory : AllFactories())
    if (factory->IsSupportedFile(name))
      return factory;
  return nullptr;
}
