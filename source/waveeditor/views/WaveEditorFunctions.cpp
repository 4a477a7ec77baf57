/*
 * Links code that holds only a document with the editor windows that show it: it finds a
 * document's main pane, copies or merges a range into a new document and inserts picked files
 * through the active view. A copy is inserted into the project here, while a merge is handed to
 * MergeChannels and leaves no document to return. Two drop hooks are pointed at local adapters, so
 * drops take the same copy and insertion paths.
 */
#include "source/waveeditor/views/WaveEditorFunctions.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/DocumentSelection.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/waveeditor/ChannelMerge.h"
#include "source/waveeditor/Drops.h"
#include "source/waveeditor/FileInsertion.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

int GetMidSideMode(TWave const*)
{
  return 0;
}

int GetActiveMidSideMode()
{
  return 0;
}

TWaveControl* GetMainWaveControl(TWave const* document)
{
  if (!document)
    return nullptr;
  // Only the first view counts: when it is of another kind the answer is null, even if a later
  // view is a TWaveView.
  QList<TView*> const views = GetViewsOf(document);
  auto* const view = views.isEmpty() ? nullptr : qobject_cast<TWaveView*>(views.first());
  return view ? view->GetMainControl() : nullptr;
}

TDocument* CopyRangeToNewDocument(QWidget* parent, TWave* document, int mergeMode, int options,
                                  TFrameRange const* range, bool allowMerge, bool mergeFlag,
                                  uint64_t channels, TFilePlacement const& placement)
{
  if (!document || document->GetLength() == 0)
    return nullptr;
  try
  {
    bool const stereo = document->GetChannelMask() == 3;
    // Bit 2 tests the channels argument and bit 4 ignores it: options 2 with channels 1 falls
    // through to the plain copy below, while options 4 asks only about the document's process
    // range.
    if (allowMerge && (((options & 2) && (channels & 3) == 3 && stereo) ||
                       ((options & 4) && document->HasStereoProcessRange())))
    {
      auto const [start, end] =
          range ? std::make_pair(range->first, range->last) : GetProcessRange(*document, nullptr);
      RaiseTopWindow(parent ? parent->window() : nullptr, true);
      MergeChannels(*document, parent, start, end, mergeFlag, true, mergeMode, placement);
      return nullptr;
    }
    // Without a range the copy takes the whole document, whatever the options say of the range.
    int const flags = range ? options : options & ~(8 | 16);
    // The copy stays owned here until the project accepts it, so a refused insertion destroys it
    // on return. Without a range both bounds are -1 and bits 8 and 16 are cleared: options 10
    // arrives as 2.
    std::unique_ptr<TWave> copy(new TWave(nullptr, *document, allowMerge, range ? range->first : -1,
                                          range ? range->last : -1, flags, channels));
    if (!GetProject().InsertDoc(copy.get(), TProject::kVisible, placement, 1))
      return nullptr;
    return copy.release();
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
  return nullptr;
}

void InsertPickedAudioFile(TPickedStuff& picked, int where)
{
  QPointer<TWaveView> const view = g_waveSignaler.GetActiveView();
  TWave* const destination = view ? view->GetWave() : nullptr;
  if (!destination || destination->IsBeingProcessed())
    return;
  QList<bool> openedHere;
  QList<TDocument*> const documents = picked.CollectDocuments(g_waveFactory, &openedHere);
  TWave* source = nullptr;
  bool closeSource = false;
  // The first audio document becomes the source and its openedHere flag goes with it to the
  // insertion. Later picks are deleted only when flagged, so a document that was already open
  // stays open.
  for (int i = 0; i < documents.size(); ++i)
  {
    auto* const wave = qobject_cast<TWave*>(documents[i]);
    if (wave && !source)
    {
      source = wave;
      closeSource = openedHere[i];
    }
    else if (openedHere[i])
      documents[i]->DeleteSelf();
  }
  // The insertion may ask about the sample rate: the view can be gone by the time it ends.
  frame_t const position = InsertOpenedAudioFile(*destination, source, closeSource, where);
  // A negative position leaves the pane where it is.
  if (position >= 0 && view)
    view->GetMainControl()->EnsureFrameCentred(position);
}

QMenu* CreateWaveSelectionMenu(QWidget* parent, int selectionCap, int flags,
                               TPickedStuffDelivery const& callback)
{
  QMenu* const menu = CreateDocSelectionMenu(parent, TWave::staticMetaObject, selectionCap, flags, callback);
  if (flags & 2)
    menu->setIcon(Icon(TIconColorKey(QStringLiteral("wave_ribbon 16"))));
  return menu;
}

namespace
{
// A drop of audio on an empty place of the workspace becomes a document of its own.
void CopyDroppedRange(QObject* parent, TWave& source, int mergeMode, int options, frame_t start, frame_t end,
                      int alternateMode, uint64_t channels, TFilePlacement const& placement)
{
  // A range is always passed on, so bits 8 and 16 of the options survive. Any nonzero
  // alternateMode allows a merge, and mergeFlag is fixed at false.
  TFrameRange const range{start, end};
  CopyRangeToNewDocument(qobject_cast<QWidget*>(parent), &source, mergeMode, options, &range,
                         alternateMode != 0, false, channels, placement);
}

// A file reference dropped on an empty place shows its document there.
void InsertDroppedReference(TWave& source, frame_t start, frame_t end, TFilePlacement const& placement)
{
  source.InsertIntoProject(placement, TFrameRange{start, end});
}

// The comma expression makes both assignments while this constant is initialised, so no explicit
// setup call is needed.
bool const s_dropHookInstalled = (g_dropHooks.copyRangeToNewDocument = &CopyDroppedRange,
                                  g_dropHooks.insertIntoProject = &InsertDroppedReference, true);
} // namespace
