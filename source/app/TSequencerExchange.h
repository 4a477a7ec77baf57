// TSequencerExchange: the application's end of the exchange with the partner sequencer: the message
// names both sides use, and the framework's exchange service routed to the application's slots. Owned
// by the application object; main thread only.
#pragma once

#include <QString>

#include <memory>

class TDocument;
class TExchangeService;
class TVarneloApplication;

// Message names of the exchange (8-bit).
inline constexpr char kExchangeOpenFile[] = "openFile";
inline constexpr char kExchangeCancelFileEdit[] = "cancelFileEdit";
inline constexpr char kExchangeRenderedFile[] = "renderedFile";
inline constexpr char kExchangeSuspendAsioDriver[] = "suspendAsioDriver";
inline constexpr char kExchangeFinishedFileEdit[] = "finishedFileEdit";
inline constexpr char kExchangeOpenProject[] = "openProject";
inline constexpr char kExchangeRequestAsioDriver[] = "requestAsioDriver";

class TSequencerExchange
{
public:
  TSequencerExchange();
  TSequencerExchange(TSequencerExchange const&) = delete;
  TSequencerExchange& operator=(TSequencerExchange const&) = delete;
  ~TSequencerExchange();

  // Listens on the channel of the instance id followed by "-exchange" ("VarneloBavo-3-exchange") and
  // routes "openFile", "cancelFileEdit" and "renderedFile" to the application's slots; the other names
  // are not handled. Listening ends when the framework announces quitting. True while listening.
  bool Start(TVarneloApplication& application);

private:
  std::unique_ptr<TExchangeService> m_service;
};

// Opens a file handed over by the sequencer as its proper document, through the document manager.
TDocument* OpenSequencerFile(QString const& fileName);
