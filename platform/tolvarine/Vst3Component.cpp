#include "platform/tolvarine/Vst3Component.h"

#include <cstring>

namespace Tolvarine
{
namespace Vst
{
namespace
{
template<class I> tresult Answer(I* part, void** object)
{
  part->addRef();
  *object = part;
  return kResultOk;
}

void CopyName(String const& name, String128 out)
{
  String copy(name);
  int32 const written = copy.copyTo16(out, 0, 127);
  out[written] = 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// ComponentBase

ComponentBase::~ComponentBase()
{
  if (m_peer)
    m_peer->release();
  if (m_hostContext)
    m_hostContext->release();
}

tresult ComponentBase::queryBase(TUID const iid, IPluginBase* pluginBase, void** object)
{
  if (IPluginBase::iid.Equals(iid))
    return Answer(pluginBase, object);
  if (IConnectionPoint::iid.Equals(iid))
    return Answer(static_cast<IConnectionPoint*>(this), object);
  return FObject::queryInterface(iid, object);
}

tresult ComponentBase::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  return queryBase(iid, static_cast<IPluginBase*>(this), object);
}

tresult ComponentBase::onTextMessage(char8 const*)
{
  return kResultOk;
}

tresult ComponentBase::initialize(FUnknown* context)
{
  if (m_hostContext)
    return kResultFalse;
  m_hostContext = context;
  if (context)
    context->addRef();
  return kResultOk;
}

tresult ComponentBase::terminate()
{
  if (m_hostContext)
  {
    m_hostContext->release();
    m_hostContext = nullptr;
  }
  if (IConnectionPoint* peer = m_peer)
  {
    peer->disconnect(static_cast<IConnectionPoint*>(this));
    if (m_peer == peer)
      m_peer = nullptr;
    peer->release();
  }
  return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other)
{
  if (!other)
    return kInvalidArgument;
  if (m_peer)
    return kResultFalse;
  m_peer = other;
  other->addRef();
  return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other)
{
  if (!m_peer || other != m_peer)
    return kResultFalse;
  IConnectionPoint* peer = m_peer;
  m_peer = nullptr;
  peer->release();
  return kResultOk;
}

tresult ComponentBase::notify(IMessage* message)
{
  if (!message)
    return kInvalidArgument;
  FIDString const id = message->getMessageID();
  if (!id || std::strcmp(id, "TextMessage") != 0)
    return kResultFalse;
  IAttributeList* attributes = message->getAttributes();
  TChar text[128] = {};
  if (!attributes || attributes->getString("Text", text, sizeof(text)) != kResultOk)
    return kResultFalse;
  text[127] = 0;
  char8 narrow[256] = {};
  ConstString::wideStringToMultiByte(narrow, text, 255, kCP_US_ASCII);
  return onTextMessage(narrow);
}

IMessage* ComponentBase::createHostMessage()
{
  if (!m_hostContext)
    return nullptr;
  IHostApplication* host = QueryInterface<IHostApplication>(m_hostContext);
  if (!host)
    return nullptr;
  TUID cid;
  IMessage::iid.toTUID(cid);
  TUID iid;
  IMessage::iid.toTUID(iid);
  void* message = nullptr;
  tresult const result = host->createInstance(cid, iid, &message);
  host->release();
  return result == kResultOk ? static_cast<IMessage*>(message) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Buses

bool Bus::getInfo(BusInfo& info)
{
  CopyName(m_name, info.name);
  info.busType = m_busType;
  info.flags = m_flags;
  return true;
}

bool AudioBus::getInfo(BusInfo& info)
{
  info.channelCount = __builtin_popcountll(m_arrangement);
  return Bus::getInfo(info);
}

// ---------------------------------------------------------------------------------------------------
// Component

Component::Component() = default;

tresult Component::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IComponent::iid.Equals(iid))
    return Answer(static_cast<IComponent*>(this), object);
  return queryBase(iid, static_cast<IComponent*>(this), object);
}

tresult Component::terminate()
{
  m_audioInputs.removeAll();
  m_audioOutputs.removeAll();
  m_eventInputs.removeAll();
  m_eventOutputs.removeAll();
  return ComponentBase::terminate();
}

tresult Component::getControllerClassId(TUID classId)
{
  if (!m_controllerClass.isValid())
    return kResultFalse;
  m_controllerClass.toTUID(classId);
  return kResultOk;
}

BusList* Component::busList(int32 type, int32 dir)
{
  if (type == kAudio)
    return dir == kInput ? &m_audioInputs : &m_audioOutputs;
  if (type == kEvent)
    return dir == kInput ? &m_eventInputs : &m_eventOutputs;
  return nullptr;
}

int32 Component::getBusCount(int32 type, int32 dir)
{
  BusList* list = busList(type, dir);
  return list ? list->total() : 0;
}

tresult Component::getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus)
{
  BusList* list = busList(type, dir);
  Bus* found = list ? list->busAt(index) : nullptr;
  if (!found)
    return kResultFalse;
  bus.mediaType = type;
  bus.direction = dir;
  found->getInfo(bus);
  return kResultOk;
}

tresult Component::activateBus(int32 type, int32 dir, int32 index, bool state)
{
  BusList* list = busList(type, dir);
  Bus* found = list ? list->busAt(index) : nullptr;
  if (!found)
    return kResultFalse;
  found->setActive(state);
  return kResultOk;
}

AudioBus* Component::appendAudioInput(TChar const* name, SpeakerArrangement arrangement, int32 busType,
                                      uint32 flags)
{
  auto* bus = new AudioBus(name, busType, flags, arrangement);
  m_audioInputs.add(IPtr<Bus>(bus, false));
  return bus;
}

AudioBus* Component::appendAudioOutput(TChar const* name, SpeakerArrangement arrangement, int32 busType,
                                       uint32 flags)
{
  auto* bus = new AudioBus(name, busType, flags, arrangement);
  m_audioOutputs.add(IPtr<Bus>(bus, false));
  return bus;
}

// ---------------------------------------------------------------------------------------------------
// AudioEffect

AudioEffect::AudioEffect() : m_processSetup{0, kSample32, 1024, 44100.0} {}

tresult AudioEffect::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IAudioProcessor::iid.Equals(iid))
    return Answer(static_cast<IAudioProcessor*>(this), object);
  return Component::queryInterface(iid, object);
}

tresult AudioEffect::getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr)
{
  Bus* bus = (dir == kInput ? m_audioInputs : m_audioOutputs).busAt(index);
  if (!bus || !bus->isTypeOf("Vst::AudioBus", true))
    return kResultFalse;
  arr = static_cast<AudioBus*>(bus)->getArrangement();
  return kResultOk;
}

tresult AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

tresult AudioEffect::setupProcessing(ProcessSetup& setup)
{
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk)
    return kResultFalse;
  m_processSetup = setup;
  return kResultOk;
}

// ---------------------------------------------------------------------------------------------------
// Parameter and ParameterTable

Parameter::Parameter(TChar const* title, ParamID id, TChar const* units, ParamValue defaultNormalized,
                     int32 stepCount, int32 flags, int32 unitId)
    : m_info{}, m_valueNormalized(defaultNormalized)
{
  m_info.id = id;
  CopyName(String(title), m_info.title);
  CopyName(String(units ? units : u""), m_info.units);
  m_info.stepCount = stepCount;
  m_info.defaultNormalizedValue = defaultNormalized;
  m_info.unitId = unitId;
  m_info.flags = flags;
}

bool Parameter::setValue(ParamValue valueNormalized)
{
  if (!(valueNormalized >= 0.0))
    valueNormalized = 0.0;
  if (valueNormalized > 1.0)
    valueNormalized = 1.0;
  if (valueNormalized == m_valueNormalized)
    return false;
  m_valueNormalized = valueNormalized;
  changed(kChanged);
  return true;
}

void Parameter::formatValue(ParamValue valueNormalized, String128 string) const
{
  String text;
  text.printf(u"%.*f", int(m_precision), plainFromNormalized(valueNormalized));
  CopyName(text, string);
}

bool Parameter::parseValue(TChar const* string, ParamValue& valueNormalized) const
{
  double plain = 0;
  if (!string || !ConstString(string).scanFloat(plain))
    return false;
  valueNormalized = normalizedFromPlain(plain);
  return true;
}

ParameterTable::~ParameterTable()
{
  delete m_parameters;
}

Parameter* ParameterTable::add(Parameter* parameter)
{
  if (!parameter)
    return nullptr;
  if (!m_parameters)
    m_parameters = new TArray<IPtr<Parameter>>(10, 100);
  unsigned int const id = parameter->getInfo().id;
  int const index = m_parameters->total();
  if (!m_parameters->add(IPtr<Parameter>(parameter, false)))
    return nullptr;
  if (!m_ids.containsKey(id))
    m_ids.add(id, index);
  return parameter;
}

Parameter* ParameterTable::find(ParamID id)
{
  if (!m_parameters || !m_ids.containsKey(id))
    return nullptr;
  return m_parameters->at(m_ids.lookupKey(id).value).get();
}

void ParameterTable::removeAll()
{
  if (m_parameters)
    m_parameters->removeAll();
  m_ids.removeAll();
}

// ---------------------------------------------------------------------------------------------------
// EditController

EditController::~EditController()
{
  dropHandlers();
}

tresult EditController::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IEditController::iid.Equals(iid))
    return Answer(static_cast<IEditController*>(this), object);
  if (IEditController2::iid.Equals(iid))
    return Answer(static_cast<IEditController2*>(this), object);
  return queryBase(iid, static_cast<IEditController*>(this), object);
}

void EditController::dropHandlers()
{
  if (m_handler)
    m_handler->release();
  if (m_handler2)
    m_handler2->release();
  m_handler = nullptr;
  m_handler2 = nullptr;
}

tresult EditController::terminate()
{
  m_parameters.removeAll();
  dropHandlers();
  return ComponentBase::terminate();
}

tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  Parameter* parameter = m_parameters.at(paramIndex);
  if (!parameter)
    return kResultFalse;
  info = parameter->getInfo();
  return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  Parameter* parameter = parameterOfId(id);
  if (!parameter)
    return kResultFalse;
  parameter->formatValue(valueNormalized, string);
  return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  Parameter* parameter = parameterOfId(id);
  return parameter && parameter->parseValue(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  Parameter* parameter = parameterOfId(id);
  return parameter ? parameter->plainFromNormalized(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  Parameter* parameter = parameterOfId(id);
  return parameter ? parameter->normalizedFromPlain(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id)
{
  Parameter* parameter = parameterOfId(id);
  return parameter ? parameter->getNormalized() : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value)
{
  Parameter* parameter = parameterOfId(id);
  if (!parameter)
    return kResultFalse;
  parameter->setValue(value);
  return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler)
{
  if (handler == m_handler)
    return kResultOk;
  if (handler)
    handler->addRef();
  dropHandlers();
  m_handler = handler;
  if (handler)
    m_handler2 = QueryInterface<IComponentHandler2>(handler);
  return kResultOk;
}

tresult EditController::setKnobMode(int32 mode)
{
  s_knobMode = mode;
  return kResultOk;
}

tresult EditController::beginEdit(ParamID id)
{
  return m_handler ? m_handler->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized)
{
  return m_handler ? m_handler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id)
{
  return m_handler ? m_handler->endEdit(id) : kResultFalse;
}

tresult EditController::startGroupEdit()
{
  return m_handler2 ? m_handler2->startGroupEdit() : kNotImplemented;
}

tresult EditController::finishGroupEdit()
{
  return m_handler2 ? m_handler2->finishGroupEdit() : kNotImplemented;
}

tresult EditController::setDirty(bool state)
{
  return m_handler2 ? m_handler2->setDirty(state) : kNotImplemented;
}

tresult EditController::requestOpenEditor(FIDString name)
{
  return m_handler2 ? m_handler2->requestOpenEditor(name) : kNotImplemented;
}

tresult EditController::copyParameterInfo(ParamID id, ParameterInfo& info)
{
  Parameter* parameter = parameterOfId(id);
  if (!parameter)
    return kResultFalse;
  info = parameter->getInfo();
  return kResultOk;
}
} // namespace Vst
} // namespace Tolvarine
