// The shared MIDI ports: one TMidiInputHandler per open input port and one TMidiOutputHandler per
// open output port, held by devices through counted references (a port closes when its last user
// goes), and the ten remote device slots of the setting "MidiDevices". Input arrives on the MIDI
// service's thread; each output handler sends on its own thread "MidiOutputHandler" from a pool of
// 1000 messages. The global lists, the references and the slots belong to the main thread.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "core/text/TString.h"
#include "platform/ambrel/TAbstractMidiInputHandler.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TTaggedInputStream;
class TTaggedOutputStream;
struct TMidiPortRecord;
class TMidiInputHandler;
class TMidiOutputHandler;
template<typename THandler> class TMidiHandlerRef;
using TMidiInputHandlerRef = TMidiHandlerRef<TMidiInputHandler>;
using TMidiOutputHandlerRef = TMidiHandlerRef<TMidiOutputHandler>;

// One message word in an output queue, and what the feedback encoder produces.
class TMidiMessage : public TListElement
{
public:
  TMidiMessage() = default;
  explicit TMidiMessage(uint32_t word) : word(word) {}
  uint32_t word = 0;
};

// The clock of the input throttle, in milliseconds; tests set their own.
using TMidiClock = uint64_t (*)();

class TMidiInputHandler : public TAbstractMidiInputHandler, public TMultithreadedObject, public TListElement
{
public:
  static constexpr uint64_t kThrottleMs = 100;

  explicit TMidiInputHandler(QString const& portName);
  ~TMidiInputHandler() override;

  // Port layer.
  bool Open(bool showError);
  void Close();
  bool IsOpen() const { return m_record != nullptr; }

  // On the MIDI service's thread, for each received message.
  void OnMessage(TMidiPortRecord* record, uint32_t word, uint64_t time);

  void SetTarget(QObject* target, int mode) override;
  void ReleaseTarget(QObject* target) override;
  QString GetMessageName(uint32_t word) override;
  bool IsAvailable() override;
  bool FindAssignment(int channel, int status, int address, QString& text) override;

  QString const& GetPortName() const { return m_portName; }
  bool HasMouseKnob() const { return m_mouseKnob != 0; }
  int GetUseCount() const { return m_useCount.load(); }

private:
  template<typename> friend class TMidiHandlerRef;
  friend TMidiInputHandlerRef GetMidiInputHandler(QString const& portName, bool showError);

  std::atomic<int32_t> m_useCount{0};
  QString m_portName;
  TMidiPortRecord* m_record = nullptr;
  uint8_t m_mouseKnob = 0;
  QPointer<QObject> m_target;
  std::atomic<int32_t> m_targetMode{0};
  uint64_t m_nextAllowedTime = 0;
};

class TMidiOutputHandler : public TThread, public TMultithreadedObject, public TListElement
{
public:
  static constexpr int kPoolSize = 1000;

  explicit TMidiOutputHandler(QString const& portName);
  // Stops the thread (when it was started), then closes the port.
  ~TMidiOutputHandler() override;

  int MainLoop() override;
  // Port layer.
  virtual bool Open();
  void Close();
  virtual void Send(uint32_t word);
  bool IsOpen() const { return m_record != nullptr; }

  // Queues the words in order; dropped while the port is closed and when the pool is used up.
  void Queue(TMidiMessage const* messages, int count);
  void Queue(uint32_t const* words, int count);

  QString const& GetPortName() const { return m_portName; }
  int GetUseCount() const { return m_useCount.load(); }
  int GetPendingCount() const;

protected:
  // Ends the sending thread; a subclass whose Send the thread calls stops it in its own destructor.
  void StopSending();

  TMidiPortRecord* m_record = nullptr;

private:
  template<typename> friend class TMidiHandlerRef;
  friend TMidiOutputHandlerRef GetMidiOutputHandler(QString const& portName, bool showError);

  std::atomic<int32_t> m_useCount{0};
  QString m_portName;
  TThreadEvent m_wakeUp{false};
  TFlexList<TMidiMessage> m_pending{EAutoDeleteItems};
  TFlexList<TMidiMessage> m_free{EAutoDeleteItems};
  uint8_t m_started = 0;
  uint8_t m_stopped = 0;

  bool QueueWord(uint32_t word);
};

// Takes the handler out of its global list and deletes it (closing its port).
void ReleaseMidiHandler(TMidiInputHandler* handler);
void ReleaseMidiHandler(TMidiOutputHandler* handler);

// Shared holders of a handler: copies share one count; when the last copy goes the handler's use
// count drops, and at 0 the handler leaves its global list and is deleted (closing its port).
template<typename THandler> class TMidiHandlerRef
{
public:
  TMidiHandlerRef() = default;
  explicit TMidiHandlerRef(THandler* handler)
  {
    if (handler)
    {
      m_holder = new THolder;
      m_holder->handler = handler;
    }
  }
  TMidiHandlerRef(TMidiHandlerRef const& other) : m_holder(other.m_holder)
  {
    if (m_holder)
      m_holder->count.fetch_add(1);
  }
  TMidiHandlerRef& operator=(TMidiHandlerRef const& other)
  {
    THolder* const taken = other.m_holder;
    if (taken)
      taken->count.fetch_add(1);
    Reset();
    m_holder = taken;
    return *this;
  }
  ~TMidiHandlerRef() { Reset(); }

  THandler* Get() const { return m_holder ? m_holder->handler : nullptr; }
  THandler* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset()
  {
    THolder* const holder = m_holder;
    m_holder = nullptr;
    if (!holder || holder->count.fetch_sub(1) != 1)
      return;
    THandler* const handler = holder->handler;
    delete holder;
    if (handler && handler->m_useCount.fetch_sub(1) == 1)
      ReleaseMidiHandler(handler);
  }

private:
  struct THolder
  {
    std::atomic<int32_t> count{1};
    THandler* handler = nullptr;
  };
  THolder* m_holder = nullptr;
};

// The handler of the port, shared when one is open already; empty when the port cannot be opened
// (with showError the input side tells the user). showError does nothing on the output side.
TMidiInputHandlerRef GetMidiInputHandler(QString const& portName, bool showError);
TMidiOutputHandlerRef GetMidiOutputHandler(QString const& portName, bool showError);
TFlexList<TMidiInputHandler>& MidiInputHandlers();
TFlexList<TMidiOutputHandler>& MidiOutputHandlers();

// The throttle's clock (GetMacMilliseconds unless a test sets one); null restores it.
void SetMidiInputClock(TMidiClock clock);
uint64_t MidiInputClock();

// One remote device slot of the setting "MidiDevices".
struct TMidiPortSetting
{
  TString<char> key;
  QString name;
  int32_t usage = 0;
  QString inputPort;
  QString outputPort;
  bool active = false;
};

extern QList<TMidiPortSetting> g_midiPortSettings;
extern bool g_midiPortsScanned;

void ReadMidiDevicesSetting(TTaggedInputStream& stream);
void WriteMidiDevicesSetting(TTaggedOutputStream& stream);
TMidiPortSetting* FindMidiPortSetting(TString<char> const& key);
TString<char> MakeMidiPortSettingKey(int index);
// The next known controller among the input ports that no entry of used took: its port name and
// the entry's key; the port identifier, empty when none is left.
QString FindFreeKnownControllerPort(QString& portName, QByteArray& key, QList<QByteArray>& usedEntries);
QString FindMidiOutputPortFor(QString const& inputPortName);
