// The application's side of the exchange with the partner sequencer: the audio document being edited
// for it, and the slots the exchange service calls by name.
#include "source/app/TVarneloApplication.h"

#include "core/files/TFileName.h"
#include "core/runtime/ProcessMode.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TDocument.h"
#include "source/app/AppLogging.h"
#include "source/documents/RenderedFileRefresh.h"

#include <QLoggingCategory>

bool TVarneloApplication::IsSequencerDocument(QUuid const& id) const
{
  // A null id is no document, and none is being edited while the remembered id is null.
  return !m_sequencerDocumentId.isNull() && id == m_sequencerDocumentId;
}

bool TVarneloApplication::StartSequencerExchange()
{
  // Switched off by the user, or a process nobody works in interactively.
  if (g_startupSwitches.noExchange || g_oneShot || g_isService)
  {
    qCInfo(LogExchange()) << "Sequencer exchange off";
    return false;
  }
  return m_sequencerExchange.Start(*this);
}

void TVarneloApplication::_OpenFromSequencer(QString const& fileName)
{
  // Quoted, with control characters escaped: the name comes from outside.
  qCInfo(LogExchange()) << "File opened from Sequencer" << fileName;
  if (HasActiveFileGroup())
  {
    // A failed open is reported by the document manager.
    if (TDocument* document = OpenSequencerFile(fileName))
    {
      m_sequencerDocumentId = document->GetId();
      emit SignalChangeAboutSequencerAudioFileEvent();
    }
    return;
  }
  TAppMainWindow* const window = TAppMainWindow::GetAppMainWindow();
  if (TStartupRequest* const request = window ? window->GetStartupRequest() : nullptr)
  {
    // The start-up goes on by opening the file instead of the choice.
    request->kind = TStartupRequest::EKindOpenFiles;
    request->data.clear();
    request->files = QStringList(fileName);
    window->CloseStartupDialog();
  }
}

void TVarneloApplication::_CancelFromSequencer()
{
  qCInfo(LogExchange()) << "Editing canceled from Sequencer";
  m_sequencerDocumentId = QUuid();
  emit SignalChangeAboutSequencerAudioFileEvent();
}

void TVarneloApplication::_OnRenderedSequencerProject(QString const& fileName)
{
  qCInfo(LogExchange()) << "Sequencer Project rendered to" << fileName;
  RefreshDocumentsOfRenderedFile(TFileName(fileName));
}
