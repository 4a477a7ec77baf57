/*
 * Shares open MIDI ports between their users, routes received words, sends queued ones and keeps
 * the table of device slots. A received word goes from the port layer's MidiReadProc to OnMessage,
 * which offers it to the remote control manager or posts it as an event to the handler's target
 * object. A word to send moves through Queue into m_pending, from where MainLoop hands it to Send
 * on the handler's own thread. The slots come from ReadMidiDevicesSetting and, until one scan has
 * run, from ScanMidiPortsOnce, which waits for the MIDI probe because it needs the port lists.
 */
#include "source/remote/MidiHandlers.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/PlatformServices.h"
#include "platform/ambrel/TMidiEvent.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TAbstractRemoteControlDevice.h"
#include "source/remote/TRemoteControlManager.h"

#include <QCoreApplication>

#include <climits>
#include <cstring>

namespace
{
// Atomic because the port layer reads the clock on the MIDI service's thread for each message.
std::atomic<TMidiClock> s_clock{nullptr};

// A port whose name holds this text belongs to a controller with a knob that edits what lies
// under the mouse, known or not.
constexpr char kMouseKnobModelText[] = "VarneloTestCtl";
// Controllers that are recognised by the first scan but left for the user to switch on.
constexpr char const* kInactiveModelTexts[] = {"VarneloTestPreset"};

TAutoSetting s_setting("MidiDevices", &ReadMidiDevicesSetting, &WriteMidiDevicesSetting);
} // namespace

QList<TMidiPortSetting> g_midiPortSettings;
// True once the first scan has run. It is saved with the slots, so later starts keep the stored
// ports instead of assigning them again.
bool g_midiPortsScanned = false;

TFlexList<TMidiInputHandler>& MidiInputHandlers()
{
  static TFlexList<TMidiInputHandler> list(EAutoDeleteItems);
  return list;
}

TFlexList<TMidiOutputHandler>& MidiOutputHandlers()
{
  static TFlexList<TMidiOutputHandler> list(EAutoDeleteItems);
  return list;
}

void SetMidiInputClock(TMidiClock clock)
{
  s_clock.store(clock);
}

uint64_t MidiInputClock()
{
  TMidiClock const clock = s_clock.load();
  return clock ? clock() : GetMacMilliseconds();
}

// ---- input ----

TMidiInputHandler::TMidiInputHandler(QString const& portName) : m_portName(portName)
{
  TKnownMidiController const* known = nullptr;
  bool const knownKnob = FindKnownMidiController(portName, known) && known->mouseKnob != 0;
  // The condition covers both tests: a table entry with a knob or the model text in the port name
  // gives 1. The entry is looked at only after the lookup succeeded.
  m_mouseKnob =
      knownKnob || portName.contains(QLatin1String(kMouseKnobModelText), Qt::CaseInsensitive) ? 1 : 0;
}

TMidiInputHandler::~TMidiInputHandler()
{
  // Closing ends the service's callbacks into this object, so it has to happen before the members
  // OnMessage uses are destroyed.
  Close();
}

void TMidiInputHandler::OnMessage(TMidiPortRecord*, uint32_t word, uint64_t time)
{
  if (g_ignoreMidiInputs.load() != 0)
    return;
  if (g_diagMidi)
    g_lastMidiInputWord.exchange(word);
  int const mode = m_targetMode.load();
  // Only mode 0 lets the remote control devices see the message. With another mode the target
  // receives it instead of the devices, and a message no device takes goes on to the target, if
  // there is one.
  if (mode == 0 && g_remoteControlManager.DispatchMidiMessage(this, word, time))
    return;

  // The status is in the lowest byte, with the channel in its low four bits, followed by the two
  // data bytes. For example 0x00643C91 gives status 0x90 (channel bits 1 masked off), d1 60 and d2
  // 100.
  int const status = int(word & 0xF0);
  int const d1 = int((word >> 8) & 0xFF);
  int const d2 = int((word >> 16) & 0xFF);
  bool throttled = mode == 1;
  switch (status)
  {
  case 0x80:
  case 0xF0:
    return;
  case 0x90:
    // A note-on with velocity 0 is a note-off by the MIDI standard, so it is dropped like status
    // 0x80.
    if (d2 == 0)
      return;
    break;
  case 0xB0:
    if (d1 == 15 && mode != 2)
      return;
    break;
  case 0xE0:
    if (mode != 2)
      return;
    throttled = false;
    break;
  default:
    break;
  }
  // Only mode 1 is held back. A message passed at 5000 sets the limit to 5100: one at 5060 is
  // dropped and does not move the limit, one at 5100 passes.
  if (throttled && time < m_nextAllowedTime)
    return;
  m_nextAllowedTime = time + kThrottleMs;

  // ReleaseTarget takes the same lock, so once it has returned for an object, no further event is
  // posted to that object from here.
  TScopedCriticalSection const lock(*GetMutex());
  if (QObject* const target = m_target.data())
  {
    // Clears the velocity so that a key gives the same word however hard it is struck: 0x00643C90
    // becomes 0x00003C90. Mode 2 keeps it.
    if (status == 0x90 && mode != 2)
      word &= 0x0000FFFFu;
    // The event must come from new: the Qt event queue takes ownership and deletes it after
    // delivery on the target's thread.
    QCoreApplication::postEvent(target, new TMidiEvent(word, time));
  }
}

// Mode 0 offers messages to the remote control devices first, mode 1 bypasses them and limits the
// rate, and mode 2 bypasses them without a limit and also passes pitch bend, controller 15 and
// note velocities.
void TMidiInputHandler::SetTarget(QObject* target, int mode)
{
  TScopedCriticalSection const lock(*GetMutex());
  m_target = target;
  m_targetMode.store(mode);
}

void TMidiInputHandler::ReleaseTarget(QObject* target)
{
  TScopedCriticalSection const lock(*GetMutex());
  // A late release by an earlier target must not remove the one that has replaced it.
  if (m_target.data() != target)
    return;
  m_target = nullptr;
  m_targetMode.store(0);
}

QString TMidiInputHandler::GetMessageName(uint32_t word)
{
  return GetMidiEventName(word, false, true);
}

bool TMidiInputHandler::IsAvailable()
{
  return true;
}

bool TMidiInputHandler::FindAssignment(int channel, int status, int address, QString& text)
{
  text.clear();
  TAbstractRemoteControlDevice const* const device =
      g_remoteControlManager.FindDeviceForMessage(this, channel, status, address);
  if (!device)
    return false;
  text = QCoreApplication::translate("TRemoteControlManager", "MIDI Control Device: %1")
             .arg(device->GetMapName());
  return true;
}

// ---- output ----

TMidiOutputHandler::TMidiOutputHandler(QString const& portName)
    : TThread("MidiOutputHandler"), m_portName(portName)
{
}

TMidiOutputHandler::~TMidiOutputHandler()
{
  StopSending();
  Close();
}

// Can be called repeatedly: a subclass destructor calls it first and the base destructor again,
// when m_stopped makes it return. Words still pending are not sent.
void TMidiOutputHandler::StopSending()
{
  if (!m_started || m_stopped)
    return;
  {
    TScopedCriticalSection const lock(*GetMutex());
    // The request is set before the event and under the lock MainLoop holds to clear that event.
    // If MainLoop clears it afterwards, its outer loop test already sees the request; if before,
    // the event set here ends the wait.
    ExchangeStopRequest(1);
    if (!m_wakeUp.IsSet())
      m_wakeUp.SetTrue();
  }
  WaitForEnd(ULONG_MAX);
  m_stopped = 1;
}

// Stops at the first word that is refused. The words before it stay queued and the rest are
// dropped, so no gap appears inside a sequence.
void TMidiOutputHandler::Queue(TMidiMessage const* messages, int count)
{
  for (int i = 0; i < count; ++i)
    if (!QueueWord(messages[i].word))
      return;
}

void TMidiOutputHandler::Queue(uint32_t const* words, int count)
{
  for (int i = 0; i < count; ++i)
    if (!QueueWord(words[i]))
      return;
}

bool TMidiOutputHandler::QueueWord(uint32_t word)
{
  if (!m_record || m_stopped)
    return false;
  // The pool and the thread are made with the first word, so a port that is opened but never
  // written to costs neither. The pool is filled before the thread runs and therefore needs no
  // lock here.
  if (!m_started)
  {
    m_started = 1;
    for (int i = 0; i < kPoolSize; ++i)
      m_free.Append(new TMidiMessage);
    SetupAndRun(QThread::NormalPriority);
    WaitStarted();
  }
  TScopedCriticalSection const lock(*GetMutex());
  // The pool bounds the queue: with all 1000 messages pending the word is refused, and the caller
  // neither waits nor allocates.
  TMidiMessage* const message = m_free.GetHead();
  if (!message)
    return false;
  m_free.GetList().Detach(message);
  message->word = word;
  m_pending.Append(message);
  if (!m_wakeUp.IsSet())
    m_wakeUp.SetTrue();
  return true;
}

int TMidiOutputHandler::MainLoop()
{
  while (GetStopRequest() == 0)
  {
    m_wakeUp.WaitForIt(ULONG_MAX);
    // One wake-up can stand for many words, as the event is not counted, so the list is drained
    // until it is empty.
    for (;;)
    {
      if (GetStopRequest() != 0)
        return 0;
      uint32_t word = 0;
      {
        TScopedCriticalSection const lock(*GetMutex());
        TMidiMessage* const message = m_pending.GetHead();
        if (!message)
        {
          // Cleared under the lock QueueWord holds while it appends and sets the event. A word
          // added after this point sets it again, so no wake-up is lost.
          if (m_wakeUp.IsSet())
            m_wakeUp.SetFalse();
          break;
        }
        // The word is copied first because the message returns to the pool here and QueueWord may
        // overwrite it as soon as the lock is released.
        word = message->word;
        m_pending.GetList().Detach(message);
        m_free.Prepend(message);
      }
      if (GetStopRequest() != 0)
        return 0;
      // Sent outside the lock, so a slow port does not hold up callers of Queue.
      Send(word);
    }
  }
  return 0;
}

int TMidiOutputHandler::GetPendingCount() const
{
  TScopedCriticalSection const lock(*GetMutex());
  // A word that MainLoop is just sending has already left the list and is not counted.
  return m_pending.GetCount();
}

// ---- references ----

void ReleaseMidiHandler(TMidiInputHandler* handler)
{
  MidiInputHandlers().GetList().Delete(handler);
}

void ReleaseMidiHandler(TMidiOutputHandler* handler)
{
  // The destructor waits for the sending thread, so this call can last until a Send in progress
  // returns.
  MidiOutputHandlers().GetList().Delete(handler);
}

TMidiInputHandlerRef GetMidiInputHandler(QString const& portName, bool showError)
{
  for (TMidiInputHandler* h = MidiInputHandlers().GetHead(); h; h = TFlexList<TMidiInputHandler>::GetNext(h))
    if (h->GetPortName() == portName)
    {
      // Each call counts one use and returns a new holder, while copies of a reference share
      // theirs. Two calls for a port give a use count of 2, and the handler goes when both holders
      // are gone.
      h->m_useCount.fetch_add(1);
      return TMidiInputHandlerRef(h);
    }
  auto* const handler = new TMidiInputHandler(portName);
  if (!handler->Open(showError))
  {
    // The handler joins the list only after a successful Open, so a failed one is deleted directly
    // and later calls try the port afresh.
    delete handler;
    return TMidiInputHandlerRef();
  }
  handler->m_useCount.fetch_add(1);
  MidiInputHandlers().Append(handler);
  return TMidiInputHandlerRef(handler);
}

TMidiOutputHandlerRef GetMidiOutputHandler(QString const& portName, bool)
{
  for (TMidiOutputHandler* h = MidiOutputHandlers().GetHead(); h;
       h = TFlexList<TMidiOutputHandler>::GetNext(h))
    if (h->GetPortName() == portName)
    {
      h->m_useCount.fetch_add(1);
      return TMidiOutputHandlerRef(h);
    }
  auto* const handler = new TMidiOutputHandler(portName);
  if (!handler->Open())
  {
    delete handler;
    return TMidiOutputHandlerRef();
  }
  handler->m_useCount.fetch_add(1);
  MidiOutputHandlers().Append(handler);
  return TMidiOutputHandlerRef(handler);
}

// ---- port settings ----

TString<char> MakeMidiPortSettingKey(int index)
{
  // Keys count from 1: index 0 gives "midiControlDevice1".
  return TString<char>(QByteArray("midiControlDevice" + QByteArray::number(index + 1)).constData());
}

// The pointer leads into g_midiPortSettings and must not be kept across ReadMidiDevicesSetting,
// which clears the list. Null when no slot has the key.
TMidiPortSetting* FindMidiPortSetting(TString<char> const& key)
{
  for (TMidiPortSetting& setting : g_midiPortSettings)
    if (std::strcmp(setting.key.c_str(), key.c_str()) == 0)
      return &setting;
  return nullptr;
}

QString FindFreeKnownControllerPort(QString& portName, QByteArray& key, QList<QByteArray>& usedEntries)
{
  QStringList names;
  QStringList identifiers;
  ListMidiInputPorts(names, identifiers);
  // The order of the table decides, not the order of the ports. An entry without port text ends
  // it.
  for (TKnownMidiController const* entry = GetKnownMidiControllers();
       entry && entry->portText && *entry->portText; ++entry)
  {
    QByteArray const entryKey(entry->key);
    // Each entry serves at most one slot in a scan, as the caller passes the same list for all
    // slots.
    if (usedEntries.contains(entryKey))
      continue;
    QString const text = QString::fromUtf8(entry->portText);
    int chosen = -1;
    for (int i = 0; i < names.size(); ++i)
    {
      if (!names[i].contains(text, Qt::CaseInsensitive))
        continue;
      if (chosen < 0 || names[i].size() > names[chosen].size())
        chosen = i;
      if (names[i].compare(text, Qt::CaseInsensitive) == 0)
        break;
    }
    if (chosen < 0)
      continue;
    portName = names[chosen];
    key = entryKey;
    usedEntries.append(entryKey);
    return identifiers.value(chosen);
  }
  return QString();
}

// An equal name wins at once, ignoring case. Otherwise the last output containing the input's name
// is taken: for input "Pad" with outputs "Pad A" and "Pad B" that is "Pad B". Empty when none
// fits.
QString FindMidiOutputPortFor(QString const& inputPortName)
{
  QStringList names;
  QStringList identifiers;
  ListMidiOutputPorts(names, identifiers);
  QString contained;
  for (int i = 0; i < names.size(); ++i)
  {
    if (names[i].compare(inputPortName, Qt::CaseInsensitive) == 0)
      return identifiers.value(i);
    if (names[i].contains(inputPortName, Qt::CaseInsensitive))
      contained = identifiers.value(i);
  }
  return contained;
}

namespace
{
// The first scan: every slot of usage 1 gets the next known controller found among the ports.
void ScanMidiPortsOnce()
{
  // The settings may be read more than once before the probe answers, which queues this call
  // several times; only the first one scans.
  if (g_midiPortsScanned)
    return;
  QList<QByteArray> used;
  for (TMidiPortSetting& setting : g_midiPortSettings)
  {
    if (setting.usage != 1)
      continue;
    QString portName;
    QByteArray key;
    setting.inputPort = FindFreeKnownControllerPort(portName, key, used);
    if (setting.inputPort.isEmpty())
      continue;
    setting.active = true;
    for (char const* text : kInactiveModelTexts)
      if (portName.contains(QLatin1String(text), Qt::CaseInsensitive))
        setting.active = false;
    setting.outputPort = FindMidiOutputPortFor(portName);
  }
  // Set even when no controller was found, so one connected later is not assigned by itself.
  g_midiPortsScanned = true;
}
} // namespace

void ReadMidiDevicesSetting(TTaggedInputStream& stream)
{
  g_midiPortSettings.clear();
  g_midiPortsScanned = stream.GetValue(false, "MidiInPortsScannedOnce1002");
  {
    TTaggedInputStream::TScopedGroup const list(stream, "MidiDev");
    if (list.Exists())
    {
      int const count = stream.GetValue(0, "Siz");
      for (int i = 0; i < count; ++i)
      {
        TTaggedInputStream::TScopedGroup const slot(stream, "E", i);
        // A stored count larger than the slots present ends the reading here instead of adding
        // empty slots.
        if (!slot.Exists())
          break;
        TMidiPortSetting setting;
        setting.key = stream.GetValueA("", "key");
        setting.name = stream.GetValue(QString(), "nam");
        setting.usage = stream.GetValue(0, "usa");
        setting.inputPort = stream.GetValue(QString(), "in");
        setting.outputPort = stream.GetValue(QString(), "out");
        setting.active = stream.GetValue(false, "act");
        g_midiPortSettings.append(setting);
      }
    }
  }
  if (g_midiPortSettings.isEmpty())
  {
    // Without stored slots the saved flag is ignored, so that the new default slots get their
    // scan.
    g_midiPortsScanned = false;
    for (int i = 0; i < 10; ++i)
    {
      TMidiPortSetting setting;
      setting.key = MakeMidiPortSettingKey(i);
      setting.name = QCoreApplication::translate("UI", "MIDI Control Device #%1").arg(i + 1);
      setting.usage = 1;
      g_midiPortSettings.append(setting);
    }
    QString const olderPort = stream.GetValue(QString(), "midiPort");
    if (!olderPort.isEmpty())
    {
      g_midiPortSettings[0].inputPort = olderPort;
      g_midiPortSettings[0].active = stream.GetValue(false, "Enabled");
    }
  }
  // At start-up the ports are listed once the probe made on its own thread answers, after the
  // window is up.
  if (!g_midiPortsScanned)
    WhenMidiProbed(&ScanMidiPortsOnce);
}

// The tags and value types must match those in ReadMidiDevicesSetting, which relies on "Siz" for
// the number of slots.
void WriteMidiDevicesSetting(TTaggedOutputStream& stream)
{
  {
    TTaggedOutputStream::TScopedGroup const list(stream, "MidiDev");
    stream.SetValue(int(g_midiPortSettings.size()), "Siz");
    for (int i = 0; i < g_midiPortSettings.size(); ++i)
    {
      TMidiPortSetting const& setting = g_midiPortSettings[i];
      TTaggedOutputStream::TScopedGroup const slot(stream, "E", i);
      stream.SetValue(setting.key.c_str(), "key");
      stream.SetValue(setting.name, "nam");
      stream.SetValue(int(setting.usage), "usa");
      stream.SetValue(setting.inputPort, "in");
      stream.SetValue(setting.outputPort, "out");
      stream.SetValue(setting.active, "act");
    }
  }
  // Written after the "MidiDev" group has closed, because the reader looks for the flag outside
  // that group.
  stream.SetValue(g_midiPortsScanned, "MidiInPortsScannedOnce1002");
}
