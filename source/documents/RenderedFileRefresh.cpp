#include "source/documents/RenderedFileRefresh.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/MontageMediaResize.h"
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

bool ReloadRenderedSequencerFile(TFileName const& name, TAudioFileOpener const& opener)
{
  TDocManager* manager = GetApplicationDocManager();
  TWave* const document = manager ? qobject_cast<TWave*>(manager->FindDocument(nullptr, name)) : nullptr;
  if (!document || !opener)
    return false;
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
  TAudioFile* const old = document->GetAudioFile(0);

  // Reading again replaces the document's own unsaved edits. Other documents keep theirs, but what
  // reads the file now hears its new content, and undo steps that read it could no longer bring back
  // what they held: those steps go.
  QStringList touched;
  if (document->IsChanged())
    touched << document->GetTitle();
  for (TDocument* other : manager->GetDocuments())
  {
    auto* const wave = qobject_cast<TWave*>(other);
    if (!wave || wave == document || !old)
      continue;
    int const dropped = wave->DropUndoStepsReadingFile(old);
    if (dropped > 0 || (wave->IsChanged() && wave->UsesAudioFile(old)))
      touched << wave->GetTitle();
  }
  document->ReattachFile(file);
  // Montages playing the file follow its new length; each marks itself changed when it did.
  if (g_autoResizeOnResizedMedia)
    for (TDocument* other : manager->GetDocuments())
      if (auto* const object = qobject_cast<TAudioObject*>(other); object && object != document)
        object->RefreshMediaFilesOf({document});
  if (!touched.isEmpty())
    MessOk(QCoreApplication::translate("QFile", "\"%1\" was rendered again. These documents read it and now "
                                                "hear its new content; their undo steps that read it were "
                                                "dropped: %2")
               .arg(name.GetTitleQ(), touched.join(QStringLiteral(", "))),
           QString());
  return true;
}

void RefreshDocumentsOfRenderedFile(TFileName const& name)
{
  ReloadRenderedSequencerFile(name, InstalledOpener());
}
