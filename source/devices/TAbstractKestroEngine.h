// TAbstractKestroEngine: the audio device engine as the rest of the program sees it. Every public
// operation runs its work directly on the engine's thread ("Kestro Commands") and otherwise makes a
// blocking queued call to the engine's slot "_" + its name, waiting without a time-out; the open
// control panel runs on the calling thread. Without a target (no engine) operations answer defaults.
#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>

class QMutex;
class QTimerEvent;
class TAudioStreamingConfig;
struct TKestroDevice;
template<typename T> class TVector;

class TAbstractKestroEngine : public QObject
{
public:
  TAbstractKestroEngine();
  ~TAbstractKestroEngine() override;

  bool Load();
  // Load without waiting: queued on the engine's thread ahead of every later call.
  void StartLoading();
  void Kill();
  bool StartEngine();
  // Always true.
  bool StopEngine();
  bool IsStarted();
  bool HasReadyDevice();
  bool CanSampleRate(int rate);
  bool SetSampleRate2(int rate);
  // 44100 without a device manager.
  int GetSampleRate2();
  // The device's block size in frames; 512 without a device manager (and when it reports 0).
  virtual int GetProcessBlockSize() const;
  // On the calling thread (the user interface's).
  void OpenControlPanel(int loadedDevice);
  void SetAudioStreamingConfig(TAudioStreamingConfig const* config);
  void ReleaseAudioDevice();
  void GetKestroDevices(TVector<TKestroDevice>* devices, QByteArray* defaultId);
  bool EnsureAudioDevice(bool* initJustDone);
  bool Suspend(bool state);
  void KestroIdleChance();

  // 1 after a successful start, 0 after a stop; the device callback streams only while it is 1.
  std::atomic<int> startedWord{0};
  // The object whose thread carries out the operations.
  QObject* target = nullptr;
  // Recursive; the idle chance only tries it, TKestroIdleGuard holds it.
  QMutex* const engineMutex;
  int idleTimerId = 0;
  // While not 0 the idle chance does no idle work.
  std::atomic<int> idleBlocked{0};

protected:
  void timerEvent(QTimerEvent* event) override;
  virtual void RunOpenControlPanel(int) {}
  // The idle chance on the engine's thread; the default calls the target's slot by name.
  virtual void RunIdleChance();

private:
  bool OnEngineThread() const;
};

// The one device engine, or null; set by the engine thread while its loop runs.
extern TAbstractKestroEngine* g_kestroEngine;
