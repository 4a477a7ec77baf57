#include "source/waveeditor/views/WaveDocumentInsertion.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUuid>

#include <memory>

namespace
{
// The framework opens audio file documents in audio file windows.
bool const s_viewKindRegistered =
    (GetProject().RegisterViewFactory(TWaveFactory::kKindName, TWave::staticMetaObject,
                                      &TWaveFactory::CreateView),
     true);

// A document made by an operation (a channel merge, a rendered range) without a window gets one.
bool const s_showHookInstalled = (
    g_waveDocumentHooks.showDocument = [](TWave& document)
    { GetProject().InsertDoc(&document, TProject::kVisible, TFilePlacement::DefaultValid(), 1); },
    true);

// A clip's source asked to show in its editor gets a window; one that a montage opened for its clips
// becomes the user's document then, so that closing the montage no longer closes it.
bool ShowMediaDocument(TAudioObject& document, int)
{
  auto* const wave = qobject_cast<TWave*>(&document);
  if (!wave)
    return false;
  wave->OnUserOpeningAlreadyOpenedDocument();
  GetProject().InsertDoc(wave, TProject::kVisible, TFilePlacement::DefaultValid(), 1);
  return wave->HasView();
}

bool const s_mediaViewOpenerInstalled = (SetMediaViewOpener(&ShowMediaDocument), true);
} // namespace

void TWave::InsertIntoProject(TFilePlacement const& placement, TFrameRange const& range)
{
  // A file the drop opened hidden becomes the user's document.
  OnUserOpeningAlreadyOpenedDocument();
  if (!GetProject().InsertDoc(this, TProject::kVisible, placement, 1))
    return;
  ShowRange(&range, -1, false, -1.0);
}

TView* TWaveFactory::CreateView(TDocument& document, QWidget* parent)
{
  // The window takes the memento the document keeps for it (TWaveView reads it).
  auto* const wave = qobject_cast<TWave*>(&document);
  return wave ? new TWaveView(wave, parent) : nullptr;
}

TWave* InsertNewWaveDocument(TAudioFile* file, int, bool untitledCopy, TWaveMarkerSequence* markers,
                             TSamplePattern const& pattern, QUuid const& originator,
                             TFilePlacement const& placement)
{
  std::unique_ptr<TWaveMarkerSequence> owned(markers);
  if (!file)
    return nullptr;
  if (file->m_channelCount > 2)
  {
    // The file stays on disk; the user learns why no window opens for it.
    ExclamMessage(QCoreApplication::translate("TWave",
                                              "The file \"%1\" has %2 channels: audio file windows show at "
                                              "most two, so it is not opened. The file is kept.")
                      .arg(file->GetFileName().qString())
                      .arg(file->m_channelCount));
    return nullptr;
  }
  // Held while the document is made: a document that cannot be shown goes, and the file must survive
  // it to stay the caller's.
  file->AddUse();
  std::unique_ptr<TWave> document;
  try
  {
    document.reset(CreateNewWave(file, file->GetFileName(), owned.release(), true, TWaveMementoRef(),
                                 untitledCopy, &pattern));
    if (document && !originator.isNull())
      document->SetOriginator(originator);
    if (document && !GetProject().InsertDoc(document.get(), TProject::kVisible, placement, 1))
      document.reset();
  }
  catch (TException const& error)
  {
    qWarning().noquote() << "The new audio file document could not be made:"
                         << (error.HasMessage() ? QString::fromUtf16(error.GetMessage()) : QString());
    document.reset();
  }
  if (!document)
  {
    file->ReleaseUse(false);
    return nullptr;
  }
  file->ReleaseUse(true);
  return document.release();
}
