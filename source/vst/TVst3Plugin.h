// One hosted instance of a VST3 audio effect class of a loaded module: its component, processor and
// (once an editor needs it) edit controller, processing with parameter changes, state, presets, bus
// layout and parameter services. Owned by the engine's plug-in instance. Process runs on the audio
// thread, waits on no mutex (a block that finds the instance busy stays silent) and allocates nothing
// (off the main thread an overrun only marks the plug-in); editors and state run on the user-interface
// thread. The instance mutex (the engine's, shared with the editors) is held around every call that touches
// the plug-in's audio state, the own mutex only around the edit rings; the instance mutex is never taken
// while the own mutex is held.
#pragma once

#include "source/PlugIns/TPluginRef.h"
#include "source/vst/Vst3HostObjects.h"

#include "platform/tolvarine/IPluginFactory.h"
#include "platform/tolvarine/Vst3Interfaces.h"

#include <QByteArray>
#include <QMap>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;
class QMutex;
class QObject;
class QPoint;

// What the plug-in asks of the areas above it (playback, remote control); installed by the
// application, neutral answers until then. Main thread.
struct TVst3PluginHooks
{
  bool (*isPlaybackActive)() = nullptr;
  bool (*isWatchedVst3Plugin)(QByteArray const& id) = nullptr;
  void (*onWatchedParameterEdited)(QByteArray const& id, Tolvarine::uint32 parameterId,
                                   QString const& title) = nullptr;
  void (*onWatchedPluginStateChanged)(TPluginRef const& ref) = nullptr;
  // The remote control's "nStepsPerVstParameterRange"; 100 without it.
  int (*stepsPerParameterRange)() = nullptr;
};
void SetVst3PluginHooks(TVst3PluginHooks const& hooks);
// The hooks installed so far: each area above fills in its own and sets them back.
TVst3PluginHooks const& GetVst3PluginHooks();

// A ring of timed parameter values, oldest overwritten when full; fixed storage.
struct TParamChangeRing
{
  struct TEntry
  {
    Tolvarine::uint32 id;
    double value;
    Tolvarine::int32 sampleOffset;
  };

  explicit TParamChangeRing(Tolvarine::int32 capacity) : capacity(capacity) {}
  // Overwrites an entry of the same id and offset among the five newest, else appends.
  void Add(Tolvarine::uint32 id, Tolvarine::int32 sampleOffset, double value);
  void Reset();
  // Oldest first.
  template<class F> void ForEach(F&& f) const
  {
    if (fill < capacity)
    {
      for (Tolvarine::int32 i = 0; i < fill; ++i)
        f(entries[size_t(i)]);
      return;
    }
    for (Tolvarine::int32 i = writeIndex; i < fill; ++i)
      f(entries[size_t(i)]);
    for (Tolvarine::int32 i = 0; i < writeIndex; ++i)
      f(entries[size_t(i)]);
  }

  std::vector<TEntry> entries;
  Tolvarine::int32 fill = 0;
  Tolvarine::int32 capacity = 0;
  Tolvarine::int32 writeIndex = 0;
  bool changed = false;
};

class TVst3Plugin final : public IVst3Plugin
{
public:
  using ParamID = Tolvarine::Vst::ParamID;
  using SpeakerArrangement = Tolvarine::Vst::SpeakerArrangement;
  // The editor's notification of a parameter value the processor reported.
  using TParameterChanged = std::function<void(ParamID id, double value)>;

  // Creates and initialises the component of the class whose registry-form id is the reference's
  // id. instanceMutex points at the engine instance's mutex pointer (may be null).
  TVst3Plugin(Tolvarine::IPluginFactory* factory, TPluginRef const& ref, QMutex** instanceMutex);
  ~TVst3Plugin() override;
  TVst3Plugin(TVst3Plugin const&) = delete;
  TVst3Plugin& operator=(TVst3Plugin const&) = delete;

  bool HasComponent() const { return m_component != nullptr; }
  QString GetFactoryVendor() const { return m_factoryVendor; }
  TPluginRef const& GetPluginRef() const { return m_ref; }
  // The 16 bytes of the hosted class (all zero when none was found).
  Tolvarine::FUID GetClassId() const { return Tolvarine::FUID::FromBytes(m_classInfo.cid); }
  void SetKeptUntilQuit(bool kept) { m_keptUntilQuit = kept; }
  // For an object that outlives the engine instance whose mutex it was given.
  void DetachInstanceMutex() { m_instanceMutex = nullptr; }
  bool IsKeptUntilQuit() const { return m_keptUntilQuit; }
  bool IsSpecialClass() const;

  bool EnsureController();
  void ConnectComponentAndController();
  void DisconnectComponentAndController();
  bool SetActive(bool state);
  bool SetProcessing(bool state);
  bool IsActive() const { return m_active; }
  bool IsProcessing() const { return m_processing; }
  // processMode: 0 real time, 2 offline.
  bool SetupProcessing(Tolvarine::int32 sampleRate, Tolvarine::int32 maxBlockLength,
                       Tolvarine::int32 processMode);
  void SetPlaying(bool playing);
  // Callers pass GetProcessData(). Audio thread; the caller's buffers are only read (inputs) and
  // written for frameCount samples (outputs).
  bool Process(float** inputs, float** outputs, Tolvarine::int32 frameCount,
               Tolvarine::Vst::ProcessData& data);
  Tolvarine::Vst::ProcessData& GetProcessData() { return m_processData; }
  Tolvarine::uint32 GetLatencySamples();
  Tolvarine::uint32 GetTailSamples();

  // The component's (controller false) or the controller's state; empty on failure.
  QByteArray GetState(bool controller);
  bool SetState(QByteArray const& bytes, bool controller);
  bool SetState(void const* data, Tolvarine::int32 size, bool controller);
  void SyncControllerFromComponent();
  bool FlushParameterChanges();
  void DeliverOutputChanges(TParameterChanged const& editor);
  bool UpdateFromProcessor(TParameterChanged const& editor);

  Tolvarine::tresult PerformEdit(Tolvarine::uint32 id, double value) override;
  void EndEdit(Tolvarine::uint32 id) override;

  void ReleasePluginObjects();

  // Bus layout.
  bool NegotiateBusArrangement(SpeakerArrangement wantedInput, SpeakerArrangement& output,
                               bool& needsTempStereo);
  bool SetBusArrangements(SpeakerArrangement* inputs, Tolvarine::int32 inputCount,
                          SpeakerArrangement* outputs, Tolvarine::int32 outputCount);
  SpeakerArrangement GetInputArrangement(int bus) const { return m_inputArrangements[bus & 1]; }
  SpeakerArrangement GetOutputArrangement() const { return m_outputArrangement; }

  // Presets (".vstpreset") of the hosted class.
  bool ParseVst3Preset(QByteArray const& file, QByteArray& component, QByteArray& controller);
  QByteArray WriteVst3Preset(QByteArray const& component, QByteArray const& controller);

  // Parameters; ids as decimal text, values normalized.
  Tolvarine::int32 GetParameterCount();
  bool GetParameterInfo(Tolvarine::uint32 id, Tolvarine::Vst::ParameterInfo& info);
  bool GetVisibleParameterInfo(Tolvarine::int32 index, Tolvarine::Vst::ParameterInfo& info);
  double GetParameter(QByteArray const& id);
  void SetParameter(QByteArray const& id, double value);
  void ChangeParameterBy(QByteArray const& id, double delta);
  QByteArray GetParameterIdByTitle(QString const& title);
  QString GetParameterValueText(Tolvarine::uint32 id, double value, QString const& defaultText);
  bool IsParameterAtMost(char16_t const* title, double threshold);
  QString GetProgramName(Tolvarine::int32 index);
  Tolvarine::TComponentHandler2* GetComponentHandler() const { return m_componentHandler; }

  // The plug-in's own editor view. User-interface thread. The native parent on this platform is an
  // X11 window ("X11EmbedWindowID"); a view that does not take one is never attached.
  struct TTranslatedKey
  {
    char16_t character = 0;
    Tolvarine::int16 virtualKey = 0;
    // 1 Shift, 2 Alternate, 4 Command (Qt's Control), 8 Control (Qt's Meta).
    Tolvarine::int16 modifiers = 0;
  };
  // True when a view exists afterwards. The outputs, when given, get whether the view can be
  // resized and whether it takes an X11 parent window.
  bool CreateView(bool* resizable = nullptr, bool* takesX11Window = nullptr);
  // Gives the view its frame (a size listener on the editor object, which may be null) and attaches
  // it to the X11 window parent (its id as a pointer); size gets the view's size. True when the view
  // accepted the parent.
  bool AttachView(QObject* editor, void* parent, QSize* size, bool takesX11Window);
  // The view's size: (300, 300) without view or answer, the last size the view asked for when its
  // getSize gives no size ((-1, -1) while it asked for none).
  QSize GetControllerSize();
  // The size the view accepts for a wanted size; the view is given it (onSize).
  QSize FilterNewSize(QSize const& wanted);
  // Detaches and releases the view, its parameter finder and its frame; nothing without view.
  void ReleaseView();
  bool HasView() const { return m_view != nullptr; }
  // Events for the view: accepted when the view handled them, ignored otherwise (and without view).
  bool OnWheel(float distance);
  void OnKeyDown(QKeyEvent* event);
  void OnKeyUp(QKeyEvent* event);
  void OnFocus(bool state);
  // The decimal id of the parameter at a point of the view (height: the view's), or empty.
  QByteArray FindParameter(QPoint const& point, Tolvarine::int32 height);
  void SetKnobMode(Tolvarine::int32 mode);
  static TTranslatedKey TranslateKeyEvent(QKeyEvent const& event);

  Tolvarine::Vst::IEditController* GetController() const { return m_controller; }

private:
  bool CreateController();
  void ActivateMainBus(Tolvarine::int32 direction, bool state);
  void LockInstance();
  void UnlockInstance();
  bool CallSetProcessing(bool state);
  void BuildParameterIndexMap();

  // The editor view.
  Tolvarine::IPlugView* m_view = nullptr;
  Tolvarine::Vst::IParameterFinder* m_parameterFinder = nullptr;
  TPluginSizeListener* m_sizeListener = nullptr;
  bool m_viewAttached = false;
  // Set once a view said it takes an X11 parent window; never cleared.
  bool m_viewTakesX11Window = false;

  QMutex* m_ownMutex;
  QMutex** m_instanceMutex;
  Tolvarine::IPluginFactory* m_factory;
  Tolvarine::IPluginFactory2* m_factory2 = nullptr;
  Tolvarine::IPluginFactory3* m_factory3 = nullptr;
  Tolvarine::PClassInfo m_classInfo{};
  Tolvarine::PClassInfo2 m_classInfo2{};
  Tolvarine::Vst::IComponent* m_component = nullptr;
  Tolvarine::Vst::IAudioProcessor* m_processor = nullptr;
  Tolvarine::Vst::ProcessSetup m_processSetup{};
  Tolvarine::Vst::AudioBusBuffers m_inputBuffers[2]{};
  Tolvarine::Vst::AudioBusBuffers m_outputBuffers{};
  Tolvarine::Vst::ProcessData m_processData{};
  SpeakerArrangement m_inputArrangements[2]{};
  SpeakerArrangement m_outputArrangement = 0;
  Tolvarine::Vst::ProcessContext m_processContext{};
  Tolvarine::Vst::IEditController* m_controller = nullptr;
  Tolvarine::Vst::IUnitInfo* m_unitInfo = nullptr;
  Tolvarine::TComponentHandler2* m_componentHandler = nullptr;
  TParameterChanges* m_inputChanges = nullptr;
  TParameterChanges* m_outputChanges = nullptr;
  TParamChangeRing* m_inputRing = nullptr;
  TParamChangeRing* m_outputRing = nullptr;
  QMap<Tolvarine::int32, Tolvarine::int32> m_parameterIndexes;
  QMap<QString, Tolvarine::int32> m_titles;
  bool m_parameterIndexesBuilt = false;
  bool m_titlesBuilt = false;
  Tolvarine::int32 m_inputBusCount = 0;
  Tolvarine::int32 m_outputBusCount = 0;
  bool m_active = false;
  bool m_processing = false;
  bool m_connected = false;
  bool m_keptUntilQuit = false;
  // 0 a flag per silent channel, 1 never a flag, 2 all flags or none.
  int m_silenceMode = 0;
  QString m_factoryVendor;
  QString m_className;
  QString m_category;
  TPluginRef m_ref;
  // Host-owned audio memory, sized by SetupProcessing: a short block's input copy, the auxiliary
  // bus's silence, the guarded output the plug-in writes into (one word before and after each
  // channel), and the channel pointer arrays handed to the plug-in.
  std::vector<float> m_inputScratch;
  std::vector<float*> m_inputScratchChannels;
  std::vector<float> m_auxSilence;
  std::vector<float*> m_auxChannels;
  std::vector<float> m_outputScratch;
  std::vector<float*> m_outputScratchChannels;
};
