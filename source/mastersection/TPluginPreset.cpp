/*
 * Captures a plug-in's current parameters into a preset and moves preset content to and from
 * storage. Two forms exist side by side: raw bytes for VST3 plug-ins, and a parameter set written
 * to a tagged stream for the others; IsVst3 picks the path. Capturing goes through the editor that
 * observes the plug-in's element if there is one, otherwise straight to the element. The preset
 * owns its parameter set but not the plug-in, whose handle must stay valid while it is set here.
 */
#include "source/mastersection/TPluginPreset.h"

#include "core/files/TConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/Vst3PresetFile.h"

namespace MasterSection
{
namespace
{
constexpr int kVst3Kind = 5;
// Where the class id stands in a VST3 preset file: after the magic and the version.
constexpr int kClassIdOffset = 8;
constexpr int kClassIdLength = 32;

// Keeps "no parameter set" distinct from an empty one when a preset is copied: null stays null.
TConfig* CopyOf(TConfig const* config)
{
  return config ? new TConfig(*config) : nullptr;
}
} // namespace

TPluginPreset::TPluginPreset(QString const& name, QString const& folder, bool vst3)
    : TAbstractPreset(name.toUtf8().constData(), folder.toUtf8().constData(), false, nullptr), m_vst3(vst3)
{
  if (vst3)
    SetFileExtension(QStringLiteral("vstpreset"));
}

TPluginPreset::TPluginPreset(TPluginPreset const& other)
    : TAbstractPreset(other), m_plugin(other.m_plugin), m_rawContent(other.m_rawContent),
      m_parameterSet(CopyOf(other.m_parameterSet)), m_vst3(other.m_vst3)
{
}

TPluginPreset& TPluginPreset::operator=(TPluginPreset const& other)
{
  // Without this check, self-assignment would go on to copy everything onto itself for nothing.
  if (this == &other)
    return *this;
  TAbstractPreset::operator=(other);
  m_plugin = other.m_plugin;
  m_rawContent = other.m_rawContent;
  // The copy is made before the old set is deleted, so an exception while copying leaves
  // m_parameterSet pointing at a live object.
  TConfig* copy = CopyOf(other.m_parameterSet);
  delete m_parameterSet;
  m_parameterSet = copy;
  m_vst3 = other.m_vst3;
  return *this;
}

TPluginPreset::~TPluginPreset()
{
  delete m_parameterSet;
}

// The result tells equal from different only and gives no order, so it can't be used for sorting.
// A preset of another type counts as different.
int TPluginPreset::Compare(TAbstractPreset const& other) const
{
  auto const* preset = dynamic_cast<TPluginPreset const*>(&other);
  return preset && HasSameContent(*preset) ? 0 : 1;
}

bool TPluginPreset::PrepareForSave(QObject*)
{
  return CaptureFromPlugin();
}

bool TPluginPreset::HasSameContent(TPluginPreset const& other) const
{
  return m_parameterSet && other.m_parameterSet && *m_parameterSet == *other.m_parameterSet &&
         m_rawContent == other.m_rawContent;
}

TPluginUi* TPluginPreset::Editor() const
{
  return m_plugin ? qobject_cast<TPluginUi*>(m_plugin->observer.data()) : nullptr;
}

bool TPluginPreset::IsVst3() const
{
  // A plug-in that is set overrides the constructor's flag, so SetPlugin can change the answer and
  // with it the form the preset is kept in.
  return m_plugin ? m_plugin->ref.GetKind() == kVst3Kind : m_vst3;
}

bool TPluginPreset::CaptureFromPlugin()
{
  // Old content goes first, so a capture that fails for want of a plug-in leaves the preset empty
  // rather than holding stale parameters.
  delete m_parameterSet;
  m_parameterSet = nullptr;
  m_rawContent.clear();
  if (!m_plugin)
    return false;
  m_parameterSet = new TConfig("Opcodes", TConfig::EModeDefault);
  TRefOpcodes* r = m_plugin->params;
  TOpcodes* block = r ? r->opcodes : nullptr;
  // A plug-in without a parameter block counts as captured: the preset then has a new parameter
  // set into which nothing was read, and no raw bytes.
  if (!block)
    return true;
  // Through the editor when the handle has one: it knows what its view changed last; else through
  // the element.
  TPluginUi* const editor = Editor();
  if (editor)
  {
    editor->ReadOpcodes(r, TOpcodes::ETargetValid);
  }
  else
  {
    m_plugin->Dispatch(EOpReadParameters, r, TOpcodes::ETargetValid);
  }
  block->targetIndex = TOpcodes::ETargetMarked;
  if (IsVst3())
  {
    // The plug-in object is reachable only through its editor; without it the bytes are built from
    // the parameter block alone.
    if (TVst3Plugin* const vst3 = editor ? editor->GetVst3Plugin() : nullptr)
      m_rawContent = vst3->WriteVst3Preset(block->chunk, block->editorState);
    else
      CaptureVst3Preset(block, m_rawContent);
  }
  else
  {
    CaptureParameters(block, m_parameterSet);
  }
  return true;
}

bool TPluginPreset::GetRawContent(QByteArray& out) const
{
  if (!IsVst3())
    return false;
  out = m_rawContent;
  return true;
}

bool TPluginPreset::SetRawContent(QByteArray const& bytes)
{
  if (!IsVst3())
    return false;
  // Without a plug-in the bytes name their own class: characters 8 to 39 are taken as the id the
  // parser then expects.
  QByteArray const classId = m_plugin ? Vst3ClassIdFromText(m_plugin->ref.GetId())
                                      : Vst3ClassIdFromText(bytes.mid(kClassIdOffset, kClassIdLength));
  QByteArray component;
  QByteArray controller;
  TPluginUi* const editor = Editor();
  if (TVst3Plugin* const vst3 = editor ? editor->GetVst3Plugin() : nullptr)
  {
    // The two parsed parts are dropped afterwards. Parsing serves as the test of the bytes, and
    // m_rawContent is replaced only once it has succeeded.
    if (!vst3->ParseVst3Preset(bytes, component, controller))
      return false;
  }
  else if (classId.isEmpty() || !ParseVst3Preset(classId, bytes, &component, &controller))
  {
    return false;
  }
  m_rawContent = bytes;
  return true;
}

void TPluginPreset::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
  WriteOpcodesBlock(stream, m_parameterSet);
}

bool TPluginPreset::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  // Read into a local first, so that a refusal leaves both the base state and the present
  // parameter set as they were.
  TConfig* read = nullptr;
  ReadOpcodesBlock(stream, read);
  // A block that is there but holds no config is damage, not an empty preset.
  if (!read && stream.GetBinarySize("opc") > 0)
    return false;
  RestoreBaseState(stream);
  delete m_parameterSet;
  m_parameterSet = read;
  return true;
}
} // namespace MasterSection
