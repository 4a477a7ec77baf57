/*
 * Reads the project path, length and cursor from the iXML data of the document's first file and
 * caches them in a named child object of the document.
 */
#include "source/documents/SequencerProjectInfo.h"

#include "source/audiofile/IxmlText.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/AppLogCategories.h"

#include <QLoggingCategory>
#include <QObject>

namespace
{
char const kHolderName[] = "SequencerProjectInfo";

// Kept as a child of the document, so that it goes with it.
class TSequencerProjectHolder : public QObject
{
public:
  explicit TSequencerProjectHolder(TWave& document) : QObject(&document)
  {
    setObjectName(QLatin1String(kHolderName));
  }

  TSequencerProjectInfo info;
};

TSequencerProjectInfo Read(TWave& document)
{
  TSequencerProjectInfo info;
  // Without a file the chunk is empty, which ends in an empty path and zero times.
  TAudioFile const* const file = document.GetAudioFile(0);
  QByteArray const ixml = file ? IxmlChunkOf(file->GetTypeRecord()) : QByteArray();
  TIxmlAttributeList pairs;
  if (ixml.contains("<TOLVARINE>"))
    pairs = ReadIxmlPrivateAttributes(ixml, pairs);
  QString path;
  if (!pairs.isEmpty())
  {
    // The same attribute names as every other reader of the private block.
    path = GetZidProjectPath(pairs);
    info.length = GetZidAssetLength(pairs);
    info.cursor = GetZidAssetStartTime(pairs);
  }
  // Always set, so a result from here has an empty name rather than a null pointer when no project
  // is given.
  info.projectPath = QSharedPointer<TFileName>::create(path);
  qCInfo(LogExchange).noquote() << "Sequencer Project for" << document.GetFileName(0).qString() << "is"
                                << path << "Length:" << info.length << "Cursor" << info.cursor;
  return info;
}
} // namespace

TSequencerProjectInfo GetSequencerProjectInfo(TWave& document)
{
  // The object name tells the holder apart from the document's other direct children.
  auto* holder =
      document.findChild<TSequencerProjectHolder*>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly);
  if (!holder)
  {
    holder = new TSequencerProjectHolder(document);
    // An empty result is kept as well, so a file without a project is not parsed again.
    holder->info = Read(document);
  }
  return holder->info;
}

bool HasSequencerProject(TWave& document)
{
  TSequencerProjectInfo const info = GetSequencerProjectInfo(document);
  return info.projectPath && !info.projectPath->IsEmpty();
}
