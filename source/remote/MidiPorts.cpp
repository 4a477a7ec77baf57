#include "source/remote/MidiPorts.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TException.h"
#include "core/runtime/Trace.h"
#include "core/text/TString.h"
#include "platform/ambrel/LibraryLoading.h"
#include "platform/midiwrapper/MidiWrapper.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/remote/MidiHandlers.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// RtMidi's error types in its order (RtMidiError::Type), the wrapper's numbers.
enum EMidiErrorType
{
  kMidiWarning,
  kMidiDebugWarning,
  kMidiUnspecified,
  kMidiNoDevicesFound,
  kMidiInvalidDevice,
  kMidiMemoryError,
  kMidiInvalidParameter,
  kMidiInvalidUse,
  kMidiDriverError,
  kMidiSystemError,
  kMidiThreadError
};

// RtMidi reports through its error callback instead of throwing once one is set; the last report
// of a call is kept here and turned into the call's status.
struct TMidiErrorSlot
{
  int type = 0;
  std::string text;
};

// The text of the last report on this thread, the comment of the next failed status.
thread_local std::string t_lastMidiErrorText;

void RecordMidiError(int type, std::string const& text, void* user)
{
  t_lastMidiErrorText = text;
  auto* const slot = static_cast<TMidiErrorSlot*>(user);
  // Warnings (an unknown port index, no JACK server) fail the call as much as errors do.
  slot->type = type + 1;
  slot->text = text;
}

// What RtMidi reports on an open port (a failed send, on the sender's thread): never thrown, only
// logged with the MIDI diagnostics.
void LogOpenPortError(int type, std::string const& text, void* user)
{
  if (g_diagMidi)
    Trace(EMsgError, "Midi error (%d) when: %s (%s)", type + 1, static_cast<char const*>(user), text.c_str());
}

// JACK writes to the standard error on its own, a few lines for every client that finds no server;
// the layer's log line says that once, and the rest goes to the MIDI diagnostics.
void LogJackMessage(char const* text)
{
  if (g_diagMidi)
    Trace(EMsgInfo, "JACK: %s", text);
}

// The "Midi" wrapper, loaded by the first probe (on the start-up probe's thread, or the main thread)
// so that a start maps neither RtMidi nor JACK; null when it cannot be loaded (said once).
TMidiWrapperFunctions const* Wrapper()
{
  static std::once_flag once;
  static TMidiWrapperFunctions const* functions = nullptr;
  // Kept for the process: RtMidi's threads and JACK's run its code until quit.
  static QLibrary* library = nullptr;
  std::call_once(once,
                 []
                 {
                   TString<char> const relative = SystemLibraryRelPath("libMidi");
                   TFileName const file = TFileName::CreateApplicationRelative(
                       OsLibraryFileName(relative.c_str(), BReleaseVersion, BNoLibFolder)
                           .qString()
                           .toUtf8()
                           .constData());
                   library = LoadQLibrary(file);
                   if (library)
                     if (auto const get = reinterpret_cast<TGetMidiWrapperFunctions>(
                             library->resolve("GetMidiWrapperFunctions")))
                       functions = get();
                   if (functions)
                     functions->setJackMessageHandler(&LogJackMessage);
                   else
                     qCInfo(LogMidi()).noquote()
                         << "No MIDI ports: the MIDI library" << file.qString() << "cannot be loaded";
                 });
  return functions;
}

// One RtMidiIn (input) or RtMidiOut of the wrapper, freed with this object.
class TMidiPorts
{
public:
  // Made on the service with its reports going to the slot (also a failure to make it); null when
  // it cannot be made or the wrapper is missing.
  static std::unique_ptr<TMidiPorts> Make(bool input, EMidiService service, std::string const& name,
                                          TMidiErrorSlot* errors)
  {
    TMidiWrapperFunctions const* const wrapper = Wrapper();
    if (!wrapper)
    {
      RecordMidiError(kMidiUnspecified, "The MIDI library cannot be loaded", errors);
      return nullptr;
    }
    void* const ports =
        wrapper->makePorts(input, service == EMidiService::Jack, name.c_str(), &RecordMidiError, errors);
    return ports ? std::unique_ptr<TMidiPorts>(new TMidiPorts(*wrapper, ports, input)) : nullptr;
  }
  ~TMidiPorts() { m_wrapper.freePorts(m_ports, m_input); }
  TMidiPorts(TMidiPorts const&) = delete;
  TMidiPorts& operator=(TMidiPorts const&) = delete;

  void SetErrorCallback(TMidiWrapperErrorCallback errors, void* user)
  {
    m_wrapper.setErrorCallback(m_ports, m_input, errors, user);
  }
  unsigned int PortCount() { return m_wrapper.portCount(m_ports, m_input); }
  std::string PortName(unsigned int index) { return m_wrapper.portName(m_ports, m_input, index); }
  void OpenPort(unsigned int index, char const* portName)
  {
    m_wrapper.openPort(m_ports, m_input, index, portName);
  }
  bool IsPortOpen() { return m_wrapper.isPortOpen(m_ports, m_input); }
  void ClosePort() { m_wrapper.closePort(m_ports, m_input); }
  void IgnoreTypes(bool sysex, bool time, bool sense) { m_wrapper.ignoreTypes(m_ports, sysex, time, sense); }
  void SetReadCallback(TMidiWrapperReadCallback read, void* user)
  {
    m_wrapper.setReadCallback(m_ports, read, user);
  }
  void SendMessage(unsigned char const* bytes, size_t count) { m_wrapper.sendMessage(m_ports, bytes, count); }

private:
  TMidiPorts(TMidiWrapperFunctions const& wrapper, void* ports, bool input)
      : m_wrapper(wrapper), m_ports(ports), m_input(input)
  {
  }
  TMidiWrapperFunctions const& m_wrapper;
  void* m_ports;
  bool m_input;
};

char const* MidiErrorName(int status)
{
  switch (status - 1)
  {
  case kMidiWarning:
    return "WARNING";
  case kMidiDebugWarning:
    return "DEBUG_WARNING";
  case kMidiUnspecified:
    return "UNSPECIFIED";
  case kMidiNoDevicesFound:
    return "NO_DEVICES_FOUND";
  case kMidiInvalidDevice:
    return "INVALID_DEVICE";
  case kMidiMemoryError:
    return "MEMORY_ERROR";
  case kMidiInvalidParameter:
    return "INVALID_PARAMETER";
  case kMidiInvalidUse:
    return "INVALID_USE";
  case kMidiDriverError:
    return "DRIVER_ERROR";
  case kMidiSystemError:
    return "SYSTEM_ERROR";
  case kMidiThreadError:
    return "THREAD_ERROR";
  default:
    return "ERROR";
  }
}

// One probe of a service: the port lists' RtMidi objects and the error slots their callbacks write.
struct TMidiProbes
{
  EMidiService service = EMidiService::None;
  std::unique_ptr<TMidiErrorSlot> sourceErrors = std::make_unique<TMidiErrorSlot>();
  std::unique_ptr<TMidiErrorSlot> destinationErrors = std::make_unique<TMidiErrorSlot>();
  std::unique_ptr<TMidiPorts> sources;
  std::unique_ptr<TMidiPorts> destinations;
  // Whether the ALSA sequencer could be opened when the probe ran.
  bool sequencer = false;
};

struct TMidiClient
{
  EMidiService service = EMidiService::None;
  EMidiService wanted = EMidiService::None;
  bool chosen = false;
  bool ended = false;
  bool missingLogged = false;
  std::string name;
  // The probes that list the sources and destinations; the client's presence.
  std::unique_ptr<TMidiProbes> probes;
  // A failed probe is not repeated until the port lists are asked for again, the service is chosen
  // anew or the sequencer's presence changes: every failed JACK open waits for a server.
  bool failed = false;
  bool sequencerWhenFailed = false;
  int probeCount = 0;
  // The probe made on a thread of its own at start-up, and what waits for its answer.
  std::future<std::unique_ptr<TMidiProbes>> pending;
  bool inBackground = false;
  std::vector<std::function<void()>> whenProbed;
};

TMidiClient& Client()
{
  static TMidiClient client;
  return client;
}

bool SequencerOpens()
{
  int const fd = ::open("/dev/snd/seq", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

// Asked before any JACK RtMidi object is made: RtMidi's constructor writes its "JACK server not
// running?" to the standard error before an error callback can be set.
bool JackServerAnswers(std::string const& name)
{
  TMidiWrapperFunctions const* const wrapper = Wrapper();
  return wrapper && wrapper->jackServerAnswers(name.c_str());
}

// What RtMidi still writes to std::cerr while one of its objects is made goes to the MIDI log.
// Nothing else in the program writes to std::cerr.
class TMidiLibraryTextToLog
{
public:
  TMidiLibraryTextToLog() : m_previous(std::cerr.rdbuf(m_text.rdbuf())) {}
  ~TMidiLibraryTextToLog()
  {
    std::cerr.rdbuf(m_previous);
    QString const text = QString::fromStdString(m_text.str()).trimmed();
    if (!text.isEmpty())
      qCInfo(LogMidi()).noquote() << text;
  }
  TMidiLibraryTextToLog(TMidiLibraryTextToLog const&) = delete;
  TMidiLibraryTextToLog& operator=(TMidiLibraryTextToLog const&) = delete;

private:
  std::ostringstream m_text;
  std::streambuf* m_previous;
};

// Makes both probes on the service; false (nothing kept) when either fails or, for JACK, when no
// server answers. Touches no shared state: it also runs on the start-up probe's thread.
bool MakeProbes(TMidiProbes& probes, EMidiService service, std::string const& name)
{
  *probes.sourceErrors = {};
  *probes.destinationErrors = {};
  if (service == EMidiService::Jack && !JackServerAnswers(name))
    return false;
  TMidiLibraryTextToLog const quiet;
  auto sources = TMidiPorts::Make(true, service, name, probes.sourceErrors.get());
  if (!sources)
  {
    CheckMidiStatus(probes.sourceErrors->type, "MIDIClientCreate");
    return false;
  }
  // JACK connects on the first query and only warns when no server runs. The output side is
  // asked only once the input side got through: RtMidi's JACK output keeps its buffers when
  // the server does not answer.
  sources->PortCount();
  if (probes.sourceErrors->type != 0)
    return false;
  auto destinations = TMidiPorts::Make(false, service, name, probes.destinationErrors.get());
  if (!destinations)
  {
    CheckMidiStatus(probes.destinationErrors->type, "MIDIClientCreate");
    return false;
  }
  destinations->PortCount();
  if (probes.destinationErrors->type != 0)
    return false;
  probes.sources = std::move(sources);
  probes.destinations = std::move(destinations);
  probes.service = service;
  return true;
}

// The ALSA sequencer when it opens, else a running JACK server; only the wanted one when chosen.
std::unique_ptr<TMidiProbes> Probe(bool chosen, EMidiService wanted, std::string const& name)
{
  auto probes = std::make_unique<TMidiProbes>();
  probes->sequencer = SequencerOpens();
  if (chosen)
  {
    if (wanted != EMidiService::AlsaSequencer || probes->sequencer)
      MakeProbes(*probes, wanted, name);
  }
  else if (!(probes->sequencer && MakeProbes(*probes, EMidiService::AlsaSequencer, name)))
    MakeProbes(*probes, EMidiService::Jack, name);
  return probes;
}

void PrepareClientName(TMidiClient& client)
{
  if (!client.name.empty())
    return;
  client.name = TFileName::GetAppUniqueHexKey(false).toStdString();
}

bool TakeProbes(TMidiClient& client, std::unique_ptr<TMidiProbes> probes)
{
  ++client.probeCount;
  client.service = probes->service;
  CheckMidiStatus(client.service == EMidiService::None ? 1 : 0, "MIDIClientCreate");
  if (client.service == EMidiService::None)
  {
    client.failed = true;
    client.sequencerWhenFailed = probes->sequencer;
    // A machine without MIDI is the usual case, said once.
    if (!client.missingLogged)
      qCInfo(LogMidi()).noquote()
          << (probes->sequencer
                  ? "No MIDI ports: the ALSA sequencer (/dev/snd/seq) cannot be used"
                  : "No MIDI ports: no ALSA sequencer (/dev/snd/seq) and no JACK server answers");
    client.missingLogged = true;
    return false;
  }
  client.failed = false;
  client.probes = std::move(probes);
  return true;
}

void RunWhenProbed(TMidiClient& client)
{
  client.inBackground = false;
  std::vector<std::function<void()>> waiting;
  waiting.swap(client.whenProbed);
  for (auto const& call : waiting)
    call();
}

// On the main thread once the start-up probe answered.
void FinishBackgroundProbe()
{
  TMidiClient& client = Client();
  if (!client.inBackground)
    return;
  EnsureMidiClient();
  RunWhenProbed(client);
}

TMidiPorts* Sources()
{
  TMidiClient& client = Client();
  return client.probes ? client.probes->sources.get() : nullptr;
}

TMidiPorts* Destinations()
{
  TMidiClient& client = Client();
  return client.probes ? client.probes->destinations.get() : nullptr;
}

bool IsListed(QString const& portName, bool inputs)
{
  QStringList names;
  QStringList identifiers;
  if (inputs)
    ListMidiInputPorts(names, identifiers);
  else
    ListMidiOutputPorts(names, identifiers);
  return identifiers.contains(portName);
}

// The first port of the service whose display name is the identifier, or -1.
int FindEndpoint(TMidiPorts& probe, QString const& portName)
{
  unsigned int const n = probe.PortCount();
  for (unsigned int i = 0; i < n; ++i)
    if (GetMidiEndpointDisplayName(QString::fromStdString(probe.PortName(i))) == portName)
      return int(i);
  return -1;
}

void MidiReadProc(double, std::vector<unsigned char>* message, void* user)
{
  auto* const record = static_cast<TMidiPortRecord*>(user);
  if (!record->active.load(std::memory_order_acquire) || !message)
    return;
  uint32_t const word = MakeMidiWord(message->data(), message->size());
  if (word != 0)
    record->inputHandler->OnMessage(record, word, MidiInputClock());
}

} // namespace

void ChooseMidiService(EMidiService wanted)
{
  TMidiClient& client = Client();
  if (client.pending.valid())
    client.pending.get();
  client.probes.reset();
  client.service = EMidiService::None;
  client.wanted = wanted;
  client.chosen = wanted != EMidiService::None;
  client.ended = false;
  client.failed = false;
  client.missingLogged = false;
}

void RescanMidiPorts()
{
  Client().failed = false;
}

void StartMidiProbeInBackground()
{
  TMidiClient& client = Client();
  if (client.probes || client.ended || client.failed || client.pending.valid() ||
      !QCoreApplication::instance())
    return;
  PrepareClientName(client);
  client.inBackground = true;
  client.pending = std::async(std::launch::async,
                              [chosen = client.chosen, wanted = client.wanted, name = client.name]
                              {
                                auto probes = Probe(chosen, wanted, name);
                                QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                          &FinishBackgroundProbe, Qt::QueuedConnection);
                                return probes;
                              });
}

void WhenMidiProbed(std::function<void()> call)
{
  TMidiClient& client = Client();
  if (client.inBackground)
    client.whenProbed.push_back(std::move(call));
  else
    call();
}

int GetMidiProbeCount()
{
  return Client().probeCount;
}

bool EnsureMidiClient()
{
  TMidiClient& client = Client();
  if (client.probes)
    return true;
  if (client.ended)
    return false;
  // The start-up probe's answer is taken here when somebody needs it before it was delivered.
  if (client.pending.valid())
    return TakeProbes(client, client.pending.get());
  if (client.failed && SequencerOpens() == client.sequencerWhenFailed)
    return false;
  PrepareClientName(client);
  return TakeProbes(client, Probe(client.chosen, client.wanted, client.name));
}

void EndMidi()
{
  if (g_diagWhenQuitting)
    qCInfo(LogQuitting()) << "EndMidi";
  TMidiClient& client = Client();
  if (client.pending.valid())
    client.pending.get();
  client.inBackground = false;
  client.whenProbed.clear();
  if (client.probes)
    CheckMidiStatus(0, "MIDIClientDispose");
  client.probes.reset();
  client.service = EMidiService::None;
  client.ended = true;
}

int CheckMidiStatus(int status, char const* what)
{
  if (!g_diagMidi)
    return status;
  if (status != 0)
    Trace(EMsgError, "Midi error (%d) when: %s (%s / %s)", status, what, MidiErrorName(status),
          t_lastMidiErrorText.c_str());
  else
    Trace(EMsgInfo, "Success when: %s", what);
  return status;
}

QString GetMidiEndpointDisplayName(QString const& servicePortName)
{
  // ALSA names end in the client and port numbers ("Device:Port 24:0").
  static QRegularExpression const numbers(QStringLiteral("\\s+\\d+:\\d+$"));
  QString name = servicePortName;
  name.remove(numbers);
  return name.trimmed();
}

namespace
{
void ListPorts(TMidiPorts* (*probeOf)(), QStringList& names, QStringList& identifiers, char const* heading)
{
  names.clear();
  identifiers.clear();
  if (!EnsureMidiClient())
    return;
  TMidiPorts* const probe = probeOf();
  if (!probe)
    return;
  unsigned int const n = probe->PortCount();
  if (g_diagMidi)
    Trace(EMsgInfo, heading, int(n));
  for (unsigned int i = 0; i < n; ++i)
  {
    QString const name = GetMidiEndpointDisplayName(QString::fromStdString(probe->PortName(i)));
    if (name.isEmpty())
      continue;
    names.append(name);
    identifiers.append(name);
    if (g_diagMidi)
      Trace(EMsgInfo, "Port name/id: %s", name.toUtf8().constData());
  }
}
} // namespace

void ListMidiInputPorts(QStringList& names, QStringList& identifiers)
{
  ListPorts(&Sources, names, identifiers, "Reading Midi in ports (%d devices)");
}

void ListMidiOutputPorts(QStringList& names, QStringList& identifiers)
{
  ListPorts(&Destinations, names, identifiers, "Reading Midi out ports (%d devices)");
}

uint32_t MakeMidiWord(unsigned char const* bytes, size_t count)
{
  if (count == 0 || bytes[0] < 0x80 || bytes[0] == 0xF0)
    return 0;
  uint32_t word = bytes[0];
  if (count >= 2)
    word |= uint32_t(bytes[1]) << 8;
  if (count >= 3)
    word |= uint32_t(bytes[2]) << 16;
  return word;
}

int MidiWordBytes(uint32_t word, unsigned char bytes[3])
{
  bytes[0] = static_cast<unsigned char>(word & 0xFF);
  bytes[1] = static_cast<unsigned char>((word >> 8) & 0xFF);
  bytes[2] = static_cast<unsigned char>((word >> 16) & 0xFF);
  switch (word & 0xF0)
  {
  case 0x80:
  case 0x90:
  case 0xA0:
  case 0xB0:
  case 0xE0:
    return 3;
  case 0xC0:
  case 0xD0:
    return 2;
  default:
    return 0;
  }
}

// ---- input ports ----

bool TMidiInputHandler::Open(bool showError)
{
  if (m_record)
    return true;
  if (!IsListed(m_portName, true))
    return false;
  if (g_diagMidi)
    Trace(EMsgInfo, "Opening Midi In port %s", m_portName.toUtf8().constData());

  TMidiClient& client = Client();
  bool opened = false;
  if (EnsureMidiClient())
  {
    int const endpoint = FindEndpoint(*Sources(), m_portName);
    if (endpoint >= 0)
    {
      auto record = std::make_unique<TMidiPortRecord>();
      record->inputHandler = this;
      auto errors = std::make_unique<TMidiErrorSlot>();
      TMidiLibraryTextToLog const quiet;
      auto port = TMidiPorts::Make(true, client.service, client.name, errors.get());
      if (!port)
        CheckMidiStatus(errors->type, "MIDIInputPortCreate");
      else
      {
        port->IgnoreTypes(true, true, true);
        // Between listing and opening the ports may have moved.
        if (CheckMidiStatus(errors->type, "MIDIInputPortCreate") == 0 &&
            GetMidiEndpointDisplayName(QString::fromStdString(port->PortName(unsigned(endpoint)))) ==
                m_portName)
        {
          port->SetReadCallback(&MidiReadProc, record.get());
          port->OpenPort(unsigned(endpoint), "in");
          if (CheckMidiStatus(errors->type, "MonitorMacMidi") == 0 && port->IsPortOpen())
          {
            // No error report may reach a freed slot once the port outlives this call.
            port->SetErrorCallback(&LogOpenPortError, const_cast<char*>("MonitorMacMidi"));
            record->endpoint = endpoint;
            record->port = port.release();
            record->active.store(true, std::memory_order_release);
            m_record = record.release();
            opened = true;
          }
          else
            CheckMidiStatus(0, "MIDIPortDispose");
        }
      }
    }
  }
  if (!opened && showError)
    WarnUser(TException(reinterpret_cast<char16_t const*>(
        QCoreApplication::translate("Midi", "The Midi input cannot be opened!").utf16())));
  return opened;
}

void TMidiInputHandler::Close()
{
  if (!m_record)
    return;
  if (g_diagMidi)
    Trace(EMsgInfo, "Closing MIDI IN port (%s)", m_portName.toUtf8().constData());
  m_record->active.store(false, std::memory_order_release);
  auto* const port = static_cast<TMidiPorts*>(m_record->port);
  // Closing ends RtMidi's input thread (or JACK's process calls) before the record goes.
  port->ClosePort();
  CheckMidiStatus(0, "MIDIPortDisconnectSource");
  delete port;
  CheckMidiStatus(0, "MIDIPortDispose");
  delete m_record;
  m_record = nullptr;
}

// ---- output ports ----

bool TMidiOutputHandler::Open()
{
  if (m_record)
    return true;
  if (!IsListed(m_portName, false))
    return false;
  TMidiClient& client = Client();
  if (!EnsureMidiClient())
    return false;
  int const endpoint = FindEndpoint(*Destinations(), m_portName);
  if (endpoint < 0)
    return false;
  if (g_diagMidi)
    Trace(EMsgInfo, "Opening Midi Out port %s", m_portName.toUtf8().constData());
  auto record = std::make_unique<TMidiPortRecord>();
  record->outputHandler = this;
  TMidiErrorSlot errors;
  TMidiLibraryTextToLog const quiet;
  auto port = TMidiPorts::Make(false, client.service, client.name, &errors);
  if (!port)
  {
    CheckMidiStatus(errors.type, "MIDIOutputPortCreate");
    return false;
  }
  if (GetMidiEndpointDisplayName(QString::fromStdString(port->PortName(unsigned(endpoint)))) != m_portName)
    return false;
  port->OpenPort(unsigned(endpoint), "out");
  if (CheckMidiStatus(errors.type, "MIDIOutputPortCreate") != 0 || !port->IsPortOpen())
    return false;
  port->SetErrorCallback(&LogOpenPortError, const_cast<char*>("MIDISend"));
  record->endpoint = endpoint;
  record->port = port.release();
  record->active.store(true, std::memory_order_release);
  m_record = record.release();
  return true;
}

void TMidiOutputHandler::Close()
{
  if (!m_record)
    return;
  if (g_diagMidi)
    Trace(EMsgError, "Closing MIDI OUT port (%s)", m_portName.toUtf8().constData());
  m_record->active.store(false, std::memory_order_release);
  auto* const port = static_cast<TMidiPorts*>(m_record->port);
  port->ClosePort();
  delete port;
  CheckMidiStatus(0, "MIDIPortDispose");
  delete m_record;
  m_record = nullptr;
}

void TMidiOutputHandler::Send(uint32_t word)
{
  if (!m_record || !m_record->port)
    return;
  unsigned char bytes[3];
  int const count = MidiWordBytes(word, bytes);
  if (count == 0)
    return;
  static_cast<TMidiPorts*>(m_record->port)->SendMessage(bytes, size_t(count));
  if (g_diagMidi)
    CheckMidiStatus(0, "MIDISend");
}
