/*
 * Passes one step of a peak build on to the open documents that use the file, found by walking the
 * application's document list. A static object registers the function during static
 * initialisation. One static pointer holds the hook, so a later installation replaces the earlier
 * one.
 */
#include "source/documents/WavePeakProgress.h"

#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/PeakProgressNotice.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"

#include <QPointer>

namespace
{
TActiveWavePeakHook s_activeHook = nullptr;

struct TInstall
{
  TInstall() { SetPeakProgressHandler(&NotifyWavesOfPeakProgress); }
} const s_install;
} // namespace

void NotifyWavesOfPeakProgress(TAudioFile* file, bool updateViews, int value, double fraction)
{
  TDocManager* const manager = GetApplicationDocManager();
  if (!manager || !file)
    return;
  // Gathered first: a subscriber may open or close documents while it is told.
  QList<QPointer<TWave>> users;
  for (TDocument* const listed : manager->GetDocuments())
    if (TWave* const document = qobject_cast<TWave*>(listed); document && document->UsesAudioFile(file))
      users << document;
  for (QPointer<TWave> const& document : qAsConst(users))
  {
    if (!document)
      continue;
    document->SetPeakProgress(float(fraction));
    document->NotifyViews(0, 0, updateViews ? 1 : 0);
    // Any notification may destroy the document. The QPointer then turns null, so it is tested
    // again before every further use instead of once per loop turn.
    if (document)
      document->GetMediaPublisher().SendNotification(0, value);
    if (document)
      TDisplayNotifier::NotifyDocumentChanged(document.data());
    if (document && s_activeHook && GetActiveAudioObject() == document.data())
      s_activeHook();
  }
}

void SetActiveWavePeakHook(TActiveWavePeakHook hook)
{
  // Null switches the call off.
  s_activeHook = hook;
}
