/*
 * Keeps a clip envelope shape, its fade time and its kind as a preset that can be stored, compared
 * and cloned. Before a save, PrepareForSave calls AboutToSave, which asks the registered source
 * for a montage and runs a save-preset command on it. The command's result comes back through the
 * globals g_envelopePresetBuffer and g_envelopePresetFadeTime. A montage source and a kind from 0
 * to 2 must be set before that capture can work.
 */
#include "source/montage/TAudioClipEnvelopeConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/TMontage.h"

char const TAudioClipEnvelopeConfig::kEnvelopeFolder[] = "Presets/Audio Clip Envelopes";
char const TAudioClipEnvelopeConfig::kFadeInFolder[] = "Presets/Audio Clip Fade-ins";
char const TAudioClipEnvelopeConfig::kFadeOutFolder[] = "Presets/Audio Clip Fade-outs";

TAudioClipEnvelopeConfig::TAudioClipEnvelopeConfig() : TAudioClipEnvelopeConfig(kEnvelopeFolder) {}

TAudioClipEnvelopeConfig::TAudioClipEnvelopeConfig(char const* folder)
    : TAbstractPreset("AudioClipEnvelope", folder, false, nullptr)
{
}

TAudioClipEnvelopeConfig::~TAudioClipEnvelopeConfig() = default;

TAudioClipEnvelopeConfig& TAudioClipEnvelopeConfig::operator=(TAudioClipEnvelopeConfig const& other)
{
  if (this != &other)
  {
    // The folder is read before the base assignment and put back after it, so a preset in the
    // fade-in folder stays there when it is assigned from an envelope preset.
    QString const folder = GetFolder();
    TAbstractPreset::operator=(other);
    SetFolder(folder);
    m_envelope = other.m_envelope;
    m_fadeTime = other.m_fadeTime;
    m_kind = other.m_kind;
  }
  return *this;
}

int TAudioClipEnvelopeConfig::Compare(TAbstractPreset const& other) const
{
  auto const* that = dynamic_cast<TAudioClipEnvelopeConfig const*>(&other);
  if (!that)
    return 1;
  // != is true for a NaN on either side.
  return !m_envelope.IsEqual(that->m_envelope) || m_fadeTime != that->m_fadeTime || m_kind != that->m_kind
             ? 1
             : 0;
}

TAbstractPreset* TAudioClipEnvelopeConfig::Clone() const
{
  return new TAudioClipEnvelopeConfig(*this);
}

TAbstractPreset* TAudioClipEnvelopeConfig::CreateDefault() const
{
  return new TAudioClipEnvelopeConfig;
}

// Relies on operator= to keep the folder. The kind falls back to -1, with which AboutToSave
// returns false until the owner sets it again.
bool TAudioClipEnvelopeConfig::ResetToDefaults()
{
  *this = TAudioClipEnvelopeConfig();
  return true;
}

void TAudioClipEnvelopeConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  m_envelope.WriteState(stream, "env", 0);
  stream.SetValue(m_fadeTime, "tim");
}

bool TAudioClipEnvelopeConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_envelope.RestoreState(stream, true, "env", 0);
  m_fadeTime = stream.GetValue(m_fadeTime, "tim");
  return true;
}

namespace
{
std::function<TMontage*()>& ActiveMontageSource()
{
  // Built on first use, so it can also be set during static initialization. Calling an empty
  // std::function throws, hence the test in AboutToSave.
  static std::function<TMontage*()> source;
  return source;
}
} // namespace

void TAudioClipEnvelopeConfig::SetActiveMontageSource(std::function<TMontage*()> source)
{
  ActiveMontageSource() = std::move(source);
}

bool TAudioClipEnvelopeConfig::PrepareForSave(QObject*)
{
  return AboutToSave();
}

bool TAudioClipEnvelopeConfig::AboutToSave()
{
  TMontage* const montage = ActiveMontageSource() ? ActiveMontageSource()() : nullptr;
  if (!montage)
    return false;
  // A failed capture must not leave an earlier shape to be taken.
  g_envelopePresetFadeTime = -1;
  // Indexed by m_kind, so kind 1 runs ActSaveFadeOutPreset; the order must follow the kinds.
  static char const* const kCommands[] = {"ActSaveFadeInPreset", "ActSaveFadeOutPreset",
                                          "ActSaveEnvelopePreset"};
  if (m_kind < 0 || m_kind > 2)
    return false;
  bool const done = TMontage::ExecuteClipEnvelopeCommand(QString::fromLatin1(kCommands[m_kind]), montage);
  // Still -1 means that no shape was captured. A fade time of 0 passes, as envelope presets have
  // it.
  if (g_envelopePresetFadeTime < 0)
    return false;
  m_envelope = g_envelopePresetBuffer;
  m_fadeTime = g_envelopePresetFadeTime;
  return done;
}
