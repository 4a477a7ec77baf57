// The base classes of the built-in VST3 plug-ins: the component side (ComponentBase, Component,
// AudioEffect), the controller side (EditController), buses, parameters and the controller's
// parameter table. The host reaches them only through the VST3 interfaces.
#pragma once

#include "platform/tolvarine/SdkContainers.h"
#include "platform/tolvarine/SdkObject.h"
#include "platform/tolvarine/Vst3Interfaces.h"

namespace Tolvarine
{
namespace Vst
{
class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint
{
public:
  ComponentBase() = default;
  ~ComponentBase() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "ComponentBase"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "ComponentBase") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  virtual tresult onTextMessage(char8 const* text);
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;
  tresult connect(IConnectionPoint* other) override;
  tresult disconnect(IConnectionPoint* other) override;
  tresult notify(IMessage* message) override;

  FUnknown* getHostContext() const { return m_hostContext; }
  IConnectionPoint* getPeer() const { return m_peer; }
  // A new message from the host application, with one reference; null without a host that makes one.
  IMessage* createHostMessage();

protected:
  // The parts answered for the interfaces every component and controller offers.
  tresult queryBase(TUID const iid, IPluginBase* pluginBase, void** object);

private:
  FUnknown* m_hostContext = nullptr;
  IConnectionPoint* m_peer = nullptr;
};

class Bus : public FObject
{
public:
  Bus(TChar const* name, int32 busType, uint32 flags) : m_name(name), m_busType(busType), m_flags(flags) {}
  FClassID className() const override { return "Vst::Bus"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Vst::Bus") || (askBaseClass && FObject::isTypeOf(s, true));
  }
  // The name (at most 127 units), type and flags.
  virtual bool getInfo(BusInfo& info);

  bool isActive() const { return m_active; }
  void setActive(bool state) { m_active = state; }
  String const& getName() const { return m_name; }

private:
  String m_name;
  int32 m_busType;
  uint32 m_flags;
  bool m_active = false;
};

class AudioBus : public Bus
{
public:
  AudioBus(TChar const* name, int32 busType, uint32 flags, SpeakerArrangement arrangement)
      : Bus(name, busType, flags), m_arrangement(arrangement)
  {
  }
  FClassID className() const override { return "Vst::AudioBus"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Vst::AudioBus") || (askBaseClass && Bus::isTypeOf(s, true));
  }
  bool getInfo(BusInfo& info) override;
  SpeakerArrangement getArrangement() const { return m_arrangement; }
  void setArrangement(SpeakerArrangement arrangement) { m_arrangement = arrangement; }

private:
  SpeakerArrangement m_arrangement;
};

class BusList : public FObject, public TLinkedList<IPtr<Bus>>
{
public:
  BusList(int32 type, int32 direction) : m_type(type), m_direction(direction) {}
  FClassID className() const override { return "Vst::BusList"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Vst::BusList") || (askBaseClass && FObject::isTypeOf(s, true));
  }
  int32 getType() const { return m_type; }
  int32 getDirection() const { return m_direction; }
  // Null for an index out of range.
  Bus* busAt(int32 index) { return at(index).get(); }

private:
  int32 m_type;
  int32 m_direction;
};

class Component : public ComponentBase, public IComponent
{
public:
  Component();

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "Component"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Component") || (askBaseClass && ComponentBase::isTypeOf(s, true));
  }

  tresult initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
  tresult terminate() override;

  tresult getControllerClassId(TUID classId) override;
  tresult setIoMode(int32) override { return kNotImplemented; }
  int32 getBusCount(int32 type, int32 dir) override;
  tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) override;
  tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
  tresult activateBus(int32 type, int32 dir, int32 index, bool state) override;
  tresult setActive(bool) override { return kResultOk; }
  tresult setState(IBStream*) override { return kNotImplemented; }
  tresult getState(IBStream*) override { return kNotImplemented; }

  void setControllerClass(FUID const& cid) { m_controllerClass = cid; }
  // The new bus, held by its list.
  AudioBus* appendAudioInput(TChar const* name, SpeakerArrangement arrangement, int32 busType = kMain,
                             uint32 flags = BusInfo::kDefaultActive);
  AudioBus* appendAudioOutput(TChar const* name, SpeakerArrangement arrangement, int32 busType = kMain,
                              uint32 flags = BusInfo::kDefaultActive);

protected:
  BusList* busList(int32 type, int32 dir);

  FUID m_controllerClass;
  BusList m_audioInputs{kAudio, kInput};
  BusList m_audioOutputs{kAudio, kOutput};
  BusList m_eventInputs{kEvent, kInput};
  BusList m_eventOutputs{kEvent, kOutput};
};

class AudioEffect : public Component, public IAudioProcessor
{
public:
  AudioEffect();

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "AudioEffect"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "AudioEffect") || (askBaseClass && Component::isTypeOf(s, true));
  }

  tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override { return 0; }
  tresult setupProcessing(ProcessSetup& setup) override;
  tresult setProcessing(bool) override { return kNotImplemented; }
  uint32 getTailSamples() override { return 0; }

  ProcessSetup const& getProcessSetup() const { return m_processSetup; }

protected:
  ProcessSetup m_processSetup;
};

class Parameter : public FObject
{
public:
  Parameter(TChar const* title, ParamID id, TChar const* units = nullptr, ParamValue defaultNormalized = 0.0,
            int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, int32 unitId = 0);
  FClassID className() const override { return "Parameter"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Parameter") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  // Clamped to 0..1; false, and no change sent, when the value is the current one.
  virtual bool setValue(ParamValue valueNormalized);
  virtual void formatValue(ParamValue valueNormalized, String128 string) const;
  virtual bool parseValue(TChar const* string, ParamValue& valueNormalized) const;
  virtual ParamValue plainFromNormalized(ParamValue valueNormalized) const { return valueNormalized; }
  virtual ParamValue normalizedFromPlain(ParamValue plainValue) const { return plainValue; }

  ParameterInfo const& getInfo() const { return m_info; }
  ParamValue getNormalized() const { return m_valueNormalized; }
  int32 getPrecision() const { return m_precision; }
  void setPrecision(int32 precision) { m_precision = precision; }

protected:
  ParameterInfo m_info;
  ParamValue m_valueNormalized;
  int32 m_precision = 4;
};

class ParameterTable
{
public:
  ParameterTable() = default;
  ParameterTable(ParameterTable const&) = delete;
  ParameterTable& operator=(ParameterTable const&) = delete;
  ~ParameterTable();

  // Takes over the caller's reference; the parameter, or null when it could not be stored.
  Parameter* add(Parameter* parameter);
  Parameter* find(ParamID id);
  int32 count() const { return m_parameters ? m_parameters->total() : 0; }
  Parameter* at(int32 index) { return m_parameters ? m_parameters->at(index).get() : nullptr; }
  void removeAll();

private:
  TArray<IPtr<Parameter>>* m_parameters = nullptr;
  THashDictionary<unsigned int, int> m_ids{10};
};

class EditController : public ComponentBase, public IEditController, public IEditController2
{
public:
  ~EditController() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "EditController"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "EditController") || (askBaseClass && ComponentBase::isTypeOf(s, true));
  }

  tresult initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
  tresult terminate() override;

  tresult setComponentState(IBStream*) override { return kNotImplemented; }
  tresult setState(IBStream*) override { return kNotImplemented; }
  tresult getState(IBStream*) override { return kNotImplemented; }
  int32 getParameterCount() override { return m_parameters.count(); }
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString) override { return nullptr; }
  tresult setKnobMode(int32 mode) override;
  tresult openHelp(bool) override { return kResultFalse; }
  tresult openAboutBox(bool) override { return kResultFalse; }

  tresult beginEdit(ParamID id);
  tresult performEdit(ParamID id, ParamValue valueNormalized);
  tresult endEdit(ParamID id);
  tresult startGroupEdit();
  tresult finishGroupEdit();
  virtual void editorAttached() {}
  virtual void editorRemoved() {}
  virtual void editorDestroyed() {}
  virtual Parameter* parameterOfId(ParamID id) { return m_parameters.find(id); }
  virtual tresult copyParameterInfo(ParamID id, ParameterInfo& info);
  virtual tresult setDirty(bool state);
  virtual tresult requestOpenEditor(FIDString name);

  IComponentHandler* getComponentHandler() const { return m_handler; }
  static int32 getKnobMode() { return s_knobMode; }

protected:
  ParameterTable m_parameters;

private:
  void dropHandlers();

  IComponentHandler* m_handler = nullptr;
  IComponentHandler2* m_handler2 = nullptr;
  static inline int32 s_knobMode = 0;
};
} // namespace Vst
} // namespace Tolvarine
