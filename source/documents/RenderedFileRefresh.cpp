#include "source/documents/RenderedFileRefresh.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>
#include <QStringList>

namespace
{
// A new object on the file, read from disk again (the open one holds the old content).
TAudioFile* OpenAgain(TFileName const& name)
{
  bool isNew = false;
  return GetOrOpenAudioFile(name, &isNew, true, true);
}

TAudioFileOpener& InstalledOpener()
{
  static TAudioFileOpener opener = &OpenAgain;
  return opener;
}
} // namespace

void SetRenderedFileOpener(TAudioFileOpener opener)
{
  InstalledOpener() = std::move(opener);
}

bool ReloadRenderedSequencerFile(TFileName const& name, TAudioFileOpener const& opener)
{
  TDocManager* manager = GetApplicationDocManager();
  TWave* const document = manager ? qobject_cast<TWave*>(manager->FindDocument(nullptr, name)) : nullptr;
  if (!document || !opener)
    return false;
  TAudioFile* const old = document->GetAudioFile(0);

  // Reading again replaces the document's own unsaved edits; other documents keep theirs, but those
  // that read the file now see its new content.
  QStringList touched;
  if (document->IsChanged())
    touched << document->GetTitle();
  for (TDocument* other : manager->GetDocuments())
  {
    auto* const wave = qobject_cast<TWave*>(other);
    if (wave && wave != document && wave->IsChanged() && old && wave->UsesAudioFile(old))
      touched << wave->GetTitle();
  }
  if (!touched.isEmpty())
    MessOk(QCoreApplication::translate("QFile",
                                       "\"%1\" was rendered again. Unsaved changes in these documents read "
                                       "it and now hear its new content: %2")
               .arg(name.GetTitleQ(), touched.join(QStringLiteral(", "))),
           QString());

  TAudioFile* file = nullptr;
  try
  {
    file = opener(name);
  }
  catch (TException const&)
  {
    return false;
  }
  if (!file)
    return false;
  document->ReattachFile(file);
  return true;
}

void RefreshDocumentsOfRenderedFile(TFileName const& name)
{
  ReloadRenderedSequencerFile(name, InstalledOpener());
}
