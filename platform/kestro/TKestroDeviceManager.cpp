/*
 * Lists, loads and drives the audio devices for the host. initialize reads the null device's
 * settings and obtains the host's services, Register builds the device list, and loadDevice
 * creates and opens an entry of it. Starting, stopping, suspending and changing the rate take
 * m_controlMutex and go through StartCurrent and StopCurrent. The stream calls RunHostBlock for
 * each block, which runs the host's processor; events from the stream are kept as bits in
 * m_pendingMessages until OnIdle posts them as messages.
 */
#include "platform/kestro/TKestroDeviceManager.h"

#include "platform/kestro/TAlsaDevice.h"
#include "platform/kestro/TNullDevice.h"

#include <alsa/asoundlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kestro
{
namespace
{
// Lets code without a pointer to the manager find it through GetLive; null while there is none.
std::atomic<TKestroDeviceManager*> s_liveManager{nullptr};

std::u16string Utf16(std::string const& text)
{
  // Hint texts are ASCII in practice; other bytes are kept one by one.
  std::u16string result;
  // Going through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  for (unsigned char c : text)
    result.push_back(static_cast<char16_t>(c));
  return result;
}

// ALSA prints its own complaints (a card that is not there); the reason reaches the host through the
// load result instead.
void QuietAlsaErrors(char const*, int, char const*, int, char const*, ...) {}

struct TAlsaHint
{
  std::string name;
  std::string description;
  bool playback;
  bool capture;
};

// Asks ALSA for the PCMs of all cards and copies what is needed, since the hint list is freed
// before returning. If ALSA gives no list, the result is empty and only the null devices are
// registered.
std::vector<TAlsaHint> AlsaHints()
{
  std::vector<TAlsaHint> result;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints)
    return result;
  for (void** hint = hints; *hint; ++hint)
  {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* description = snd_device_name_get_hint(*hint, "DESC");
    char* io = snd_device_name_get_hint(*hint, "IOID");
    if (name)
    {
      // A description can have several lines; the first one serves as the name. Without a
      // description, the PCM's own name is used.
      std::string text = description ? description : name;
      text = text.substr(0, text.find('\n'));
      // A hint without IOID stands for a PCM that works in both directions.
      bool const input = !io || std::string(io) == "Input";
      bool const output = !io || std::string(io) == "Output";
      result.push_back({name, text, output, input});
    }
    // ALSA allocates each of these strings for the caller. Those that are missing are null, which
    // free accepts.
    std::free(name);
    std::free(description);
    std::free(io);
  }
  snd_device_name_free_hint(hints);
  return result;
}

int64_t MonotonicNanoseconds()
{
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * 1000000000 + time.tv_nsec;
}
} // namespace

// Expects exactly one bit; a combination of bits falls through to the default. Four of these names
// also appear as fault kinds in the null device's settings.
char const* KestroMessageId(uint32_t bit)
{
  switch (bit)
  {
  case kMessageBlockSizeChanged:
    return "blockSizeChanged";
  case kMessageDeviceWasReset:
    return "deviceWasReset";
  case kMessageDropout:
    return "dropoutDetected";
  case kMessageDeviceWasRemoved:
    return "deviceWasRemoved";
  case kMessageStopped:
    return "kestroStopped";
  default:
    return "";
  }
}

TKestroDeviceManager::TKestroDeviceManager(std::string folder) : m_folder(std::move(folder))
{
  // The handler applies to the whole process, not just to this manager.
  snd_lib_error_set_handler(QuietAlsaErrors);
  s_liveManager.store(this);
}

TKestroDeviceManager::~TKestroDeviceManager()
{
  terminate();
  TKestroDeviceManager* self = this;
  // Clears the pointer only if it still names this manager, so a newer one that has taken its
  // place stays registered.
  s_liveManager.compare_exchange_strong(self, nullptr);
}

TKestroDeviceManager* TKestroDeviceManager::GetLive()
{
  return s_liveManager.load();
}

Tolvarine::tresult TKestroDeviceManager::queryInterface(Tolvarine::TUID const iid, void** object)
{
  if (Tolvarine::FUnknown::iid.Equals(iid) || Tolvarine::Kestro::IDeviceManager::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<Tolvarine::Kestro::IDeviceManager*>(this);
    return Tolvarine::kResultOk;
  }
  *object = nullptr;
  return Tolvarine::kNoInterface;
}

Tolvarine::uint32 TKestroDeviceManager::addRef()
{
  return m_references.fetch_add(1) + 1;
}

// As with the devices, the last release deletes the object, and the destructor then runs
// terminate.
Tolvarine::uint32 TKestroDeviceManager::release()
{
  Tolvarine::uint32 const left = m_references.fetch_sub(1) - 1;
  if (left == 0)
    delete this;
  return left;
}

// No reference is counted on success: the handler is a member of the manager and lives exactly as
// long as it does.
Tolvarine::tresult TKestroDeviceManager::TIdleHandler::queryInterface(Tolvarine::TUID const iid,
                                                                      void** object)
{
  if (Tolvarine::FUnknown::iid.Equals(iid) || Tolvarine::IIdleHandler::iid.Equals(iid))
  {
    *object = static_cast<Tolvarine::IIdleHandler*>(this);
    return Tolvarine::kResultOk;
  }
  *object = nullptr;
  return Tolvarine::kNoInterface;
}

// Also a member of the manager, handed out without counting a reference.
Tolvarine::tresult TKestroDeviceManager::TDeviceList::queryInterface(Tolvarine::TUID const iid, void** object)
{
  if (Tolvarine::FUnknown::iid.Equals(iid) || Tolvarine::Kestro::IDeviceList::iid.Equals(iid))
  {
    *object = static_cast<Tolvarine::Kestro::IDeviceList*>(this);
    return Tolvarine::kResultOk;
  }
  *object = nullptr;
  return Tolvarine::kNoInterface;
}

void TKestroDeviceManager::ReadConfiguration()
{
  // Starting from the defaults keeps refused rates and faults of an earlier read from piling up
  // when initialize runs again.
  m_nullConfig = TNullConfig();
  char const* variable = std::getenv("KESTRO_NULL_CONFIG");
  // A variable that is set but empty counts as not set, and the file in the library's folder is
  // used.
  std::string const path = variable && *variable ? std::string(variable) : m_folder + "/null.conf";
  std::ifstream file(path, std::ios::binary);
  // The file is optional: if it cannot be opened, the defaults apply without a warning.
  if (!file)
    return;
  std::ostringstream text;
  text << file.rdbuf();
  std::vector<std::string> warnings;
  ReadNullConfig(text.str(), m_nullConfig, warnings);
  for (std::string const& warning : warnings)
    std::fprintf(stderr, "kestro: %s %s; the default stays\n", path.c_str(), warning.c_str());
}

Tolvarine::tresult TKestroDeviceManager::initialize(Tolvarine::IHostClasses* host)
{
  // The block size and rate below come from the settings, so these have to be read first.
  ReadConfiguration();
  m_blockSize.store(m_nullConfig.blockSize);
  m_sampleRate.store(m_nullConfig.sampleRate);
  m_host = host;
  if (host)
  {
    void* object = nullptr;
    // A service the host cannot create is left out and initialize still succeeds; the users of
    // m_platform and m_messenger check for null.
    if (host->createClassInstance(Tolvarine::IPlatform2::iid.data, &object) == Tolvarine::kResultOk)
      m_platform = static_cast<Tolvarine::IPlatform2*>(object);
    object = nullptr;
    if (host->createClassInstance(Tolvarine::IMessenger::iid.data, &object) == Tolvarine::kResultOk)
      m_messenger = static_cast<Tolvarine::IMessenger*>(object);
  }
  if (m_platform)
    m_platform->addIdleHandler(&m_idleHandler);
  // The devices are listed when first asked for: reading the ALSA configuration takes milliseconds
  // that the host's start waits for.
  return Tolvarine::kResultOk;
}

// Can be called more than once, as the destructor does after an explicit call: the device list is
// then empty and the platform pointer null. Streams are stopped first, so no block is running when
// the processor is cleared.
Tolvarine::tresult TKestroDeviceManager::terminate()
{
  stop(1);
  while (!m_loaded.empty())
  {
    TDevice* device = m_loaded.back();
    m_loaded.pop_back();
    device->StopStream();
    // Gives back the reference the manager has held since loadDevice.
    device->release();
  }
  // The handler is a member of this object, so the host must let go of it before the object can be
  // destroyed.
  if (m_platform)
    m_platform->removeIdleHandler(&m_idleHandler);
  m_platform = nullptr;
  m_messenger = nullptr;
  m_host = nullptr;
  m_receiver = nullptr;
  m_processor.store(nullptr);
  return Tolvarine::kResultOk;
}

// Rebuilds the list from scratch. The strings handed out by getDeviceName and getDeviceId live in
// its entries, so those pointers are void after this.
void TKestroDeviceManager::Register()
{
  m_registeredOnce = true;
  m_registered.clear();
  m_registered.push_back({"null:duplex", u"Null Device"});
  if (m_nullConfig.failDevice)
    m_registered.push_back({"null:fail", u"Null Device (fails)"});
  if (m_nullConfig.noPortsDevice)
    m_registered.push_back({"null:noports", u"Null Device (no ports)"});
  if (m_nullConfig.silentDevice)
    m_registered.push_back({"null:silent", u"Null Device (silent)"});
  if (m_nullConfig.genericDevice)
    m_registered.push_back({"null:generic", u"Null Generic Low Latency Driver"});
  for (TAlsaHint const& hint : AlsaHints())
    m_registered.push_back({"alsa:" + hint.name, Utf16(hint.description)});
}

// Fills the list at first use only, so a lookup by index or id does not reorder the entries the
// host has just counted.
std::vector<TKestroDeviceManager::TRegistered> const& TKestroDeviceManager::Registered()
{
  if (!m_registeredOnce)
    Register();
  return m_registered;
}

Tolvarine::int32 TKestroDeviceManager::countRegisteredDevices()
{
  // Counting always scans again, so this is where newly connected or removed devices show up. The
  // indexes used afterwards refer to this scan.
  Register();
  return static_cast<Tolvarine::int32>(m_registered.size());
}

char16_t const* TKestroDeviceManager::getDeviceName(Tolvarine::int32 index)
{
  std::vector<TRegistered> const& registered = Registered();
  if (index < 0 || static_cast<size_t>(index) >= registered.size())
    return nullptr;
  return registered[static_cast<size_t>(index)].name.c_str();
}

char const* TKestroDeviceManager::getDeviceId(Tolvarine::int32 index)
{
  std::vector<TRegistered> const& registered = Registered();
  if (index < 0 || static_cast<size_t>(index) >= registered.size())
    return nullptr;
  return registered[static_cast<size_t>(index)].id.c_str();
}

// Returns the loaded device if there is one with this id, otherwise creates and opens a new one.
// An id that is not in the list or a device that fails to open gives null, with the reason in
// result if the caller passed one.
Tolvarine::Kestro::IDevice* TKestroDeviceManager::loadDevice(char const* id, Tolvarine::IStringResult* result)
{
  // A null id is treated as an empty one, since a std::string must not be built from null.
  std::string const wanted = id ? id : "";
  for (TDevice* device : m_loaded)
    if (device->GetId() == wanted)
      return device;
  std::vector<TRegistered> const& registered = Registered();
  auto const found = std::find_if(registered.begin(), registered.end(),
                                  [&wanted](TRegistered const& entry) { return entry.id == wanted; });
  std::unique_ptr<TDevice> device;
  if (found == registered.end())
  {
  }
  else if (wanted == "null:duplex")
    device = std::make_unique<TNullDevice>(*this, wanted, found->name, TNullDevice::kDuplex);
  else if (wanted == "null:fail")
    device = std::make_unique<TNullDevice>(*this, wanted, found->name, TNullDevice::kFail);
  else if (wanted == "null:noports")
    device = std::make_unique<TNullDevice>(*this, wanted, found->name, TNullDevice::kNoPorts);
  else if (wanted == "null:silent")
    device = std::make_unique<TNullDevice>(*this, wanted, found->name, TNullDevice::kSilent);
  else if (wanted == "null:generic")
    device = std::make_unique<TNullDevice>(*this, wanted, found->name, TNullDevice::kDuplex);
  else if (wanted.compare(0, 5, "alsa:") == 0)
  {
    // The part after "alsa:" is the name ALSA opens, so "alsa:hw:0" opens "hw:0".
    std::string const pcm = wanted.substr(5);
    // The hints are read again for the directions. If the PCM is no longer among them, both are
    // tried and Open settles which ones work.
    bool playback = true, capture = true;
    for (TAlsaHint const& hint : AlsaHints())
      if (hint.name == pcm)
      {
        playback = hint.playback;
        capture = hint.capture;
      }
    device = std::make_unique<TAlsaDevice>(*this, wanted, found->name, pcm, playback, capture);
  }
  // Preset for the case that no device was created; a failing Open receives the same string for
  // its own reason.
  std::string error = "No device \"" + wanted + "\" is registered.";
  if (!device || !device->Open(error))
  {
    if (result)
      result->setText(error.c_str());
    return nullptr;
  }
  // The unique_ptr gives up the device here and the list takes over its first reference, which
  // unloadDevice or terminate releases. Until then, a failed Open destroys the device by itself.
  m_loaded.push_back(device.release());
  return m_loaded.back();
}

Tolvarine::tresult TKestroDeviceManager::unloadDevice(Tolvarine::Kestro::IDevice* device)
{
  // Compares addresses only, so a null or unknown pointer is turned away without being used.
  auto const found = std::find(m_loaded.begin(), m_loaded.end(), device);
  if (found == m_loaded.end())
    return Tolvarine::kResultFalse;
  // The first device in the list takes the manager's started state down with it. This must happen
  // before the erase, while the device can still be found in the list.
  if (found == m_loaded.begin())
    stop(1);
  TDevice* const loaded = *found;
  m_loaded.erase(found);
  loaded->StopStream();
  loaded->release();
  return Tolvarine::kResultOk;
}

Tolvarine::tresult TKestroDeviceManager::restartDevice(Tolvarine::Kestro::IDevice* device)
{
  // A request for another device, or while nothing is started, has nothing to do and counts as
  // success.
  if (!device || device != CurrentDevice() || !isStarted())
    return Tolvarine::kResultOk;
  std::lock_guard<std::mutex> const lock(m_controlMutex);
  StopCurrent();
  return StartCurrent() ? Tolvarine::kResultOk : Tolvarine::kResultFalse;
}

// The callers hold m_controlMutex. The frame position starts again at 0 with each start, so it
// also does after a resume or a change of rate.
bool TKestroDeviceManager::StartCurrent()
{
  TDevice* device = CurrentDevice();
  if (!device)
    return false;
  // Set before the thread starts, because the first block already passes this list to the
  // processor.
  m_deviceList.device = device;
  m_position.store(0);
  std::string error;
  if (!device->StartStream(error))
  {
    std::fprintf(stderr, "kestro: %s\n", error.c_str());
    return false;
  }
  return true;
}

// Also called with m_controlMutex held. It waits for the running block to end, so the device
// thread must not wait for that mutex.
void TKestroDeviceManager::StopCurrent()
{
  if (TDevice* device = CurrentDevice())
    device->StopStream();
}

// Starting twice is harmless. While suspended, only the presence of a device is checked and the
// start is noted; suspend(false) then starts the stream.
Tolvarine::tresult TKestroDeviceManager::start()
{
  std::lock_guard<std::mutex> const lock(m_controlMutex);
  if (m_started.load())
    return Tolvarine::kResultOk;
  if (!m_suspended && !StartCurrent())
    return Tolvarine::kResultFalse;
  if (m_suspended && !CurrentDevice())
    return Tolvarine::kResultFalse;
  m_started.store(true);
  return Tolvarine::kResultOk;
}

// The suspended state is kept, so a later start still waits for the resume.
Tolvarine::tresult TKestroDeviceManager::stop(Tolvarine::int32)
{
  std::lock_guard<std::mutex> const lock(m_controlMutex);
  StopCurrent();
  m_started.store(false);
  return Tolvarine::kResultOk;
}

Tolvarine::tresult TKestroDeviceManager::suspend(bool state)
{
  std::lock_guard<std::mutex> const lock(m_controlMutex);
  if (state == m_suspended)
    return Tolvarine::kResultOk;
  // Recorded even when nothing is started, so that a later start knows about it.
  m_suspended = state;
  if (!m_started.load())
    return Tolvarine::kResultOk;
  if (state)
    StopCurrent();
  else if (!StartCurrent())
  {
    // After a failed resume the manager counts as stopped, and the host has to call start again.
    m_started.store(false);
    return Tolvarine::kResultFalse;
  }
  return Tolvarine::kResultOk;
}

Tolvarine::tresult TKestroDeviceManager::setProcessor(Tolvarine::Kestro::IProcessor* processor)
{
  // An atomic, because RunHostBlock reads it on the device thread while the host may change it.
  m_processor.store(processor);
  return Tolvarine::kResultOk;
}

Tolvarine::tresult TKestroDeviceManager::setMessageReceiver(Tolvarine::IMessageReceiver* receiver)
{
  m_receiver = receiver;
  return Tolvarine::kResultOk;
}

bool TKestroDeviceManager::isSampleRateSupported(double rate)
{
  // Written as a negated range so that NaN, for which all comparisons are false, is refused as
  // well. The upper bound keeps the cast to int in range, and 44100.5 fails the test for whole
  // numbers.
  if (!(rate >= 1.0 && rate <= 1.0e7) || std::floor(rate) != rate)
    return false;
  int const whole = static_cast<int>(rate);
  // A loaded device answers for itself; the null device's limits apply only while none is loaded.
  if (TDevice* device = CurrentDevice())
    return device->SupportsRate(whole);
  std::vector<int> const& refused = m_nullConfig.refusedRates;
  return whole >= 8000 && whole <= 384000 &&
         std::find(refused.begin(), refused.end(), whole) == refused.end();
}

// The rate is tested before the stream is touched, so a refused rate does not interrupt it, and
// setting the current rate again causes no restart.
Tolvarine::tresult TKestroDeviceManager::setSampleRate(double rate)
{
  if (!isSampleRateSupported(rate))
    return Tolvarine::kResultFalse;
  if (rate == m_sampleRate.load())
    return Tolvarine::kResultOk;
  std::lock_guard<std::mutex> const lock(m_controlMutex);
  bool const streaming = m_started.load() && !m_suspended;
  // A running stream was configured for the old rate, so it is stopped, the rate is stored, and
  // StartCurrent sets the device up with the new one.
  if (streaming)
    StopCurrent();
  m_sampleRate.store(rate);
  if (streaming && !StartCurrent())
  {
    // The new rate stays stored even if the restart fails; only the started state is taken back.
    m_started.store(false);
    return Tolvarine::kResultFalse;
  }
  return Tolvarine::kResultOk;
}

void TKestroDeviceManager::RunHostBlock(TDevice& device, int frames)
{
  // Cleared before the processor runs, so outputs it does not fill are silent, as is the whole
  // block when no processor is set.
  device.ClearOutputs(frames);
  if (Tolvarine::Kestro::IProcessor* processor = m_processor.load(std::memory_order_acquire))
    processor->process(MonotonicNanoseconds(), m_position.load(std::memory_order_relaxed), &m_deviceList);
  // Advances after the block, so the processor sees the position of its first frame: 0, 512, 1024
  // with blocks of 512. It moves on without a processor too.
  m_position.fetch_add(frames, std::memory_order_relaxed);
}

void TKestroDeviceManager::OnIdle()
{
  // Takes all bits and clears them in one step, so an event arriving meanwhile waits for the next
  // idle call. Events of the same kind between two calls become one message.
  uint32_t const pending = m_pendingMessages.exchange(0, std::memory_order_acq_rel);
  // The bits are already cleared here, so events are dropped when no one can receive them.
  if (!pending || !m_host || !m_messenger || !m_receiver)
    return;
  // Goes from the lowest bit upwards and relies on kMessageStopped being the highest: pending bits
  // 1 and 4 give two messages, 1 first. A new message above it would need this bound raised.
  for (uint32_t bit = 1; bit <= kMessageStopped; bit <<= 1)
  {
    if (!(pending & bit))
      continue;
    void* object = nullptr;
    // If one message cannot be created, the remaining ones are still tried.
    if (m_host->createClassInstance(Tolvarine::IMessage2::iid.data, &object) != Tolvarine::kResultOk ||
        !object)
      continue;
    auto* message = static_cast<Tolvarine::IMessage2*>(object);
    message->setMessageID(KestroMessageId(bit));
    message->setInt("deviceIndex", 0);
    m_messenger->postMessage(m_receiver, message);
  }
}

int TKestroDeviceManager::Pump(int blocks)
{
  // Held while all the blocks run, so a stop or a change of rate from another thread waits until
  // they are done.
  std::lock_guard<std::mutex> const lock(m_controlMutex);
  TDevice* device = CurrentDevice();
  // Without a started and unsuspended device no block runs, and the result is 0.
  if (!device || !m_started.load() || m_suspended)
    return 0;
  return device->Pump(blocks);
}
} // namespace kestro
