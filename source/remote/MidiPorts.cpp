#include "source/remote/MidiPorts.h"

#include "core/files/TFileName.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TException.h"
#include "core/runtime/Trace.h"
#include "core/text/TString.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/remote/MidiHandlers.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace
{
// RtMidi reports through its error callback instead of throwing once one is set; the last report
// of a call is kept here and turned into the call's status.
struct TMidiErrorSlot
{
  int type = 0;
  std::string text;
};

// The text of the last report on this thread, the comment of the next failed status.
thread_local std::string t_lastMidiErrorText;

void RecordMidiError(RtMidiError::Type type, std::string const& text, void* user)
{
  t_lastMidiErrorText = text;
  auto* const slot = static_cast<TMidiErrorSlot*>(user);
  // Warnings (an unknown port index, no JACK server) fail the call as much as errors do.
  slot->type = int(type) + 1;
  slot->text = text;
}

// What RtMidi reports on an open port (a failed send, on the sender's thread): never thrown, only
// logged with the MIDI diagnostics.
void LogOpenPortError(RtMidiError::Type type, std::string const& text, void* user)
{
  if (g_diagMidi)
    Trace(EMsgError, "Midi error (%d) when: %s (%s)", int(type) + 1, static_cast<char const*>(user),
          text.c_str());
}

char const* MidiErrorName(int status)
{
  switch (status - 1)
  {
  case RtMidiError::WARNING:
    return "WARNING";
  case RtMidiError::DEBUG_WARNING:
    return "DEBUG_WARNING";
  case RtMidiError::UNSPECIFIED:
    return "UNSPECIFIED";
  case RtMidiError::NO_DEVICES_FOUND:
    return "NO_DEVICES_FOUND";
  case RtMidiError::INVALID_DEVICE:
    return "INVALID_DEVICE";
  case RtMidiError::MEMORY_ERROR:
    return "MEMORY_ERROR";
  case RtMidiError::INVALID_PARAMETER:
    return "INVALID_PARAMETER";
  case RtMidiError::INVALID_USE:
    return "INVALID_USE";
  case RtMidiError::DRIVER_ERROR:
    return "DRIVER_ERROR";
  case RtMidiError::SYSTEM_ERROR:
    return "SYSTEM_ERROR";
  case RtMidiError::THREAD_ERROR:
    return "THREAD_ERROR";
  default:
    return "ERROR";
  }
}

struct TMidiClient
{
  EMidiService service = EMidiService::None;
  EMidiService wanted = EMidiService::None;
  bool chosen = false;
  bool ended = false;
  bool missingLogged = false;
  std::string name;
  // The probes that list the sources and destinations; the client's presence.
  std::unique_ptr<RtMidiIn> sources;
  std::unique_ptr<RtMidiOut> destinations;
  TMidiErrorSlot sourceErrors;
  TMidiErrorSlot destinationErrors;
};

TMidiClient& Client()
{
  static TMidiClient client;
  return client;
}

RtMidi::Api ApiOf(EMidiService service)
{
  return service == EMidiService::AlsaSequencer ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

// JACK writes to the standard error on its own, a few lines for every client that finds no server;
// the layer's log line says that once, and the rest goes to the MIDI diagnostics.
void LogJackMessage(char const* text)
{
  if (g_diagMidi)
    Trace(EMsgInfo, "JACK: %s", text);
}

bool SequencerOpens()
{
  int const fd = ::open("/dev/snd/seq", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

// Makes both probes on the service; false (nothing kept) when either fails or, for JACK, when no
// server answers.
bool MakeProbes(TMidiClient& client, EMidiService service)
{
  client.sourceErrors = {};
  client.destinationErrors = {};
  try
  {
    auto sources = std::make_unique<RtMidiIn>(ApiOf(service), client.name);
    sources->setErrorCallback(&RecordMidiError, &client.sourceErrors);
    // JACK connects on the first query and only warns when no server runs. The output side is
    // asked only once the input side got through: RtMidi's JACK output keeps its buffers when
    // the server does not answer.
    sources->getPortCount();
    if (client.sourceErrors.type != 0)
      return false;
    auto destinations = std::make_unique<RtMidiOut>(ApiOf(service), client.name);
    destinations->setErrorCallback(&RecordMidiError, &client.destinationErrors);
    destinations->getPortCount();
    if (client.destinationErrors.type != 0)
      return false;
    client.sources = std::move(sources);
    client.destinations = std::move(destinations);
    return true;
  }
  catch (RtMidiError const& error)
  {
    t_lastMidiErrorText = error.getMessage();
    CheckMidiStatus(int(error.getType()) + 1, "MIDIClientCreate");
    return false;
  }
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
template<class TProbe> int FindEndpoint(TProbe& probe, QString const& portName)
{
  unsigned int const n = probe.getPortCount();
  for (unsigned int i = 0; i < n; ++i)
    if (GetMidiEndpointDisplayName(QString::fromStdString(probe.getPortName(i))) == portName)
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
  client.sources.reset();
  client.destinations.reset();
  client.service = EMidiService::None;
  client.wanted = wanted;
  client.chosen = wanted != EMidiService::None;
  client.ended = false;
  client.missingLogged = false;
}

bool EnsureMidiClient()
{
  TMidiClient& client = Client();
  if (client.sources)
    return true;
  if (client.ended)
    return false;
  if (client.name.empty())
  {
    client.name = TFileName::GetAppUniqueHexKey(false).toStdString();
    jack_set_error_function(&LogJackMessage);
    jack_set_info_function(&LogJackMessage);
  }

  bool const sequencer = SequencerOpens();
  EMidiService service = EMidiService::None;
  if (client.chosen)
  {
    if ((client.wanted != EMidiService::AlsaSequencer || sequencer) && MakeProbes(client, client.wanted))
      service = client.wanted;
  }
  else if (sequencer && MakeProbes(client, EMidiService::AlsaSequencer))
    service = EMidiService::AlsaSequencer;
  else if (MakeProbes(client, EMidiService::Jack))
    service = EMidiService::Jack;

  client.service = service;
  CheckMidiStatus(service == EMidiService::None ? 1 : 0, "MIDIClientCreate");
  if (service == EMidiService::None)
  {
    if (!client.missingLogged)
      qCWarning(LogMidi()).noquote()
          << (sequencer ? "No MIDI ports: the ALSA sequencer (/dev/snd/seq) cannot be used"
                        : "No MIDI ports: no ALSA sequencer (/dev/snd/seq) and no JACK server answers");
    client.missingLogged = true;
    return false;
  }
  return true;
}

EMidiService GetMidiService()
{
  return Client().service;
}

void EndMidi()
{
  if (g_diagWhenQuitting)
    qCInfo(LogQuitting()) << "EndMidi";
  TMidiClient& client = Client();
  if (client.sources)
    CheckMidiStatus(0, "MIDIClientDispose");
  client.sources.reset();
  client.destinations.reset();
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
template<class TProbe>
void ListPorts(std::unique_ptr<TProbe> const& probe, QStringList& names, QStringList& identifiers,
               char const* heading)
{
  names.clear();
  identifiers.clear();
  if (!EnsureMidiClient() || !probe)
    return;
  unsigned int const n = probe->getPortCount();
  if (g_diagMidi)
    Trace(EMsgInfo, heading, int(n));
  for (unsigned int i = 0; i < n; ++i)
  {
    QString const name = GetMidiEndpointDisplayName(QString::fromStdString(probe->getPortName(i)));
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
  ListPorts(Client().sources, names, identifiers, "Reading Midi in ports (%d devices)");
}

void ListMidiOutputPorts(QStringList& names, QStringList& identifiers)
{
  ListPorts(Client().destinations, names, identifiers, "Reading Midi out ports (%d devices)");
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
    int const endpoint = FindEndpoint(*client.sources, m_portName);
    if (endpoint >= 0)
    {
      auto record = std::make_unique<TMidiPortRecord>();
      record->inputHandler = this;
      auto errors = std::make_unique<TMidiErrorSlot>();
      try
      {
        auto port = std::make_unique<RtMidiIn>(ApiOf(client.service), client.name);
        port->setErrorCallback(&RecordMidiError, errors.get());
        port->ignoreTypes(true, true, true);
        // Between listing and opening the ports may have moved.
        if (CheckMidiStatus(errors->type, "MIDIInputPortCreate") == 0 &&
            GetMidiEndpointDisplayName(QString::fromStdString(port->getPortName(unsigned(endpoint)))) ==
                m_portName)
        {
          port->setCallback(&MidiReadProc, record.get());
          port->openPort(unsigned(endpoint), "in");
          if (CheckMidiStatus(errors->type, "MonitorMacMidi") == 0 && port->isPortOpen())
          {
            // No error report may reach a freed slot once the port outlives this call.
            port->setErrorCallback(&LogOpenPortError, const_cast<char*>("MonitorMacMidi"));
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
      catch (RtMidiError const& error)
      {
        t_lastMidiErrorText = error.getMessage();
        CheckMidiStatus(int(error.getType()) + 1, "MIDIInputPortCreate");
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
  auto* const port = static_cast<RtMidiIn*>(m_record->port);
  // Closing ends RtMidi's input thread (or JACK's process calls) before the record goes.
  port->closePort();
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
  int const endpoint = FindEndpoint(*client.destinations, m_portName);
  if (endpoint < 0)
    return false;
  if (g_diagMidi)
    Trace(EMsgInfo, "Opening Midi Out port %s", m_portName.toUtf8().constData());
  auto record = std::make_unique<TMidiPortRecord>();
  record->outputHandler = this;
  TMidiErrorSlot errors;
  try
  {
    auto port = std::make_unique<RtMidiOut>(ApiOf(client.service), client.name);
    port->setErrorCallback(&RecordMidiError, &errors);
    if (GetMidiEndpointDisplayName(QString::fromStdString(port->getPortName(unsigned(endpoint)))) !=
        m_portName)
      return false;
    port->openPort(unsigned(endpoint), "out");
    if (CheckMidiStatus(errors.type, "MIDIOutputPortCreate") != 0 || !port->isPortOpen())
      return false;
    port->setErrorCallback(&LogOpenPortError, const_cast<char*>("MIDISend"));
    record->endpoint = endpoint;
    record->port = port.release();
    record->active.store(true, std::memory_order_release);
    m_record = record.release();
    return true;
  }
  catch (RtMidiError const& error)
  {
    t_lastMidiErrorText = error.getMessage();
    CheckMidiStatus(int(error.getType()) + 1, "MIDIOutputPortCreate");
    return false;
  }
}

void TMidiOutputHandler::Close()
{
  if (!m_record)
    return;
  if (g_diagMidi)
    Trace(EMsgError, "Closing MIDI OUT port (%s)", m_portName.toUtf8().constData());
  m_record->active.store(false, std::memory_order_release);
  auto* const port = static_cast<RtMidiOut*>(m_record->port);
  port->closePort();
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
  static_cast<RtMidiOut*>(m_record->port)->sendMessage(bytes, size_t(count));
  if (g_diagMidi)
    CheckMidiStatus(0, "MIDISend");
}
