/*
 * Builds the exchange service on the first start, wires incoming messages to application slots,
 * and opens files through the document manager. A failed start keeps the service for the next
 * call.
 */
#include "source/app/TSequencerExchange.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TExchangeService.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/app/AppLogging.h"
#include "source/app/TVarneloApplication.h"

#include <QLoggingCategory>

TSequencerExchange::TSequencerExchange() = default;

// Defined here because unique_ptr needs the complete TExchangeService to delete it.
TSequencerExchange::~TSequencerExchange() = default;

bool TSequencerExchange::Start(TVarneloApplication& application)
{
  // Repeated starts reuse the routes; running this block again would replace the service and its
  // connections.
  if (!m_service)
  {
    m_service = std::make_unique<TExchangeService>(
        application.GetApplicationId().instanceId + QStringLiteral("-exchange"), &LogExchange);
    m_service->Route(kExchangeOpenFile, &application, "_OpenFromSequencer", TExchangeService::EFileName);
    m_service->Route(kExchangeCancelFileEdit, &application, "_CancelFromSequencer",
                     TExchangeService::ENoArgument);
    m_service->Route(kExchangeRenderedFile, &application, "_OnRenderedSequencerProject",
                     TExchangeService::EFileName);
    // Messages arriving while the program goes down would open documents nobody will see.
    TExchangeService* const service = m_service.get();
    // With the service as context object, destroying it ends the connection, so the captured
    // pointer is not used afterwards.
    QObject::connect(&application, &TApplication::SignalAboutToQuit_0, service,
                     [service] { service->Stop(); });
  }
  // Checked on every call, since the quit signal may already have passed.
  if (application.IsQuitting())
    return false;
  if (!m_service->Start())
    return false;
  qCInfo(LogExchange()).noquote() << "Sequencer exchange listening on" << m_service->GetSocketPath();
  return true;
}

TDocument* OpenSequencerFile(QString const& fileName)
{
  if (!g_app)
    return nullptr;
  return OpenProperDocument(g_app->GetDocManager(), nullptr, TFileName(fileName),
                            TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr, EVisibilityNormal);
}
