// Feeds outside bytes to the preset readers of the output formats: a stored output format, an
// encoding or attribute preset, a multi-format list and a format set (each under the tags the program
// stores them with, in the tagged and the XML form), the meta-data options' byte form and the
// template file reader, the CD import's meta-data template, and the presets of the silence generator, the
// gain, the level normalizer, the audio properties of files and montages, the headerless-file settings, the
// level envelope, and plug-in presets (their "opc" block applied to a VST2 plug-in's block, a VST3 preset's
// raw bytes). Nothing may crash or read past the input, and what is read must be safe to use: subfolders stay
// relative, suffixes and extensions hold no separator. CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/audiofile/TWaveTemplate.h"
#include "source/documents/NewAudioFiles.h"
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TSamplePatternConfig.h"
#include "source/documents/base/TSpecialAudioFileConfig.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TPluginPreset.h"
#include "source/metadata/FormatMetaData.h"
#include "source/montage/LevelEnvelope.h"
#include "source/montage/TAudioClipEnvelopeConfig.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/TVstOpcodes.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/SilenceGeneration.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// A VST2 plug-in of a few parameters that can hand out a chunk.
constexpr int kVstParameters = 6;
char g_vstChunk[16] = "fuzz chunk";
float g_vstValues[kVstParameters] = {};

intptr_t VstDispatch(Tolvarine::Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
  if (opcode == Tolvarine::Vst2::effGetChunk)
  {
    *static_cast<void**>(ptr) = g_vstChunk;
    return sizeof(g_vstChunk);
  }
  return 0;
}

float VstGetParameter(Tolvarine::Vst2::AEffect*, int32_t index)
{
  return index >= 0 && index < kVstParameters ? g_vstValues[index] : 0.0f;
}

// A plug-in preset's parameter set goes into a VST2 block as the presets menu applies it: the block
// never grows past the plug-in's parameters, and a chunk preset needs a plug-in that takes chunks.
void ReadPluginPreset(TTaggedInputStream& stream, bool chunks)
{
  using namespace Tolvarine::Vst2;
  MasterSection::TPluginPreset preset(QStringLiteral("Fuzz"), QString(), false);
  if (!preset.RestoreState(stream, 0, "pre", 0) || !preset.GetParameterSet())
    return;
  AEffect effect;
  std::memset(&effect, 0, sizeof(effect));
  effect.magic = kEffectMagic;
  effect.dispatcher = &VstDispatch;
  effect.getParameter = &VstGetParameter;
  effect.numParams = kVstParameters;
  if (chunks)
    effect.flags = kFlagsHasEditor | kFlagsProgramChunks;
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("Fuzz"), 7, "1");
  TVstShell shell;
  shell.instance = new TVstInstance(QStringLiteral("fuzz.so"), ref, &effect);
  shell.instance->useCount = 1;
  TVstOpcodes block(ref, QString(), &shell, 1, 0);
  ApplyParameters(const_cast<TConfig*>(preset.GetParameterSet()), &block);
  Check(block.UsesStateChunks() || block.values.size() <= kVstParameters);
  Check(block.programName.size() <= TVstOpcodes::kProgramNameBytes - 1);
  // What was read writes back and compares equal to itself.
  MasterSection::TPluginPreset copy(preset);
  Check(copy.HasSameContent(preset));
}

void CheckSafe(TMultiAudioFileFormatConfig const& list)
{
  for (int i = 0; i < list.GetEntryCount(); ++i)
  {
    TMultiAudioFileFormatEntry const* entry = list.GetEntry(i);
    Check(!entry->subfolder.startsWith(QLatin1Char('/')));
    for (QString const& element : entry->subfolder.split(QLatin1Char('/')))
      Check(element != QLatin1String(".."));
    Check(!entry->suffix.contains(QLatin1Char('/')));
  }
}

void ReadAll(TTaggedInputStream& stream, bool chunks)
{
  TAudioFileFormatConfig config;
  TPseudoConfig encoding(&config, TPseudoConfig::EEncoderSettings);
  TPseudoConfig attributes(&config, TPseudoConfig::EMetaData);
  config.AttachEncoderView(&encoding);
  config.AttachMetaDataView(&attributes);
  for (char const* tag : {"pre", "fmt", "itm", "sc", "af"})
  {
    config.RestoreState(stream, 3, tag, 0);
    Check(!config.GetExtension().contains('/'));
    (void)DescribeAudioFileFormat(config, true, true);
    (void)config.GetSamplePattern(6);
    encoding.RestoreState(stream, 1, tag, 0);
    attributes.RestoreState(stream, 1, tag, 0);
  }
  config.AttachEncoderView(nullptr);
  config.AttachMetaDataView(nullptr);

  TMultiAudioFileFormatConfig list;
  for (char const* tag : {"pre", "mc", "mfl"})
  {
    list.RestoreState(stream, 0, tag, 0);
    CheckSafe(list);
  }
  TAudioFileFormatSet set;
  set.RestoreState(stream, 0, "set", 0);
  CheckSafe(set.multi);
  QString const name = set.GetOutputFileName(QStringLiteral("/out/take.wav"), 0);
  Check(name.startsWith(QStringLiteral("/out/")));

  TWaveTemplate templ;
  templ.ReadContent(stream, "sta");

  TSilenceConfig silence;
  silence.RestoreState(stream, 1, "pre", 0);
  (void)silence.IsDifferent(TSilenceConfig());

  // A missing group leaves a preset as it was; what reads is judged by the rules the commands apply.
  TGainConfig gain;
  if (!gain.RestoreState(stream, 1, "pre", 0))
    Check(gain.m_gain == 1.0f);
  (void)IsUsableGain(gain.m_gain);
  TNormalizerConfig normalizer;
  if (!normalizer.RestoreState(stream, 1, "pre", 0))
    Check(!normalizer.IsDifferent(TNormalizerConfig()));
  TSamplePatternConfig pattern;
  if (!pattern.RestoreState(stream, 65, "pre", 0))
    Check(pattern.Compare(TSamplePatternConfig()) == 0);
  TSamplePattern checked = pattern.m_pattern;
  if (FitNewFileProperties(checked))
  {
    Check(checked.m_sampleRate >= kMinPropertiesRate && checked.m_sampleRate <= kMaxPropertiesRate);
    Check(checked.m_channelCount == 1 || checked.m_channelCount == 2);
  }
  (void)pattern.ContentsToTitle();
  // The headerless settings: a missing group keeps the defaults, and any code gives a pattern of a
  // width the readers know (any other code reads as 16 bit).
  TSpecialAudioFileConfig special;
  if (!special.RestoreState(stream, 0, "pre", 0))
    Check(special == TSpecialAudioFileConfig());
  TSamplePattern headerless = TSamplePattern();
  SamplePatternFromSpecialAudioFileConfig(headerless, special);
  Check(headerless.m_bitsPerSample == 8 || headerless.m_bitsPerSample == 16 ||
        headerless.m_bitsPerSample == 20 || headerless.m_bitsPerSample == 24 ||
        headerless.m_bitsPerSample == 32 || headerless.m_bitsPerSample == 64);
  Check(TSpecialAudioFileConfig(&headerless).m_sampleFormat >= 0);
  TMontageSamplePatternConfig montage;
  if (!montage.RestoreState(stream, 0, "pre", 0))
    Check(montage.Compare(TMontageSamplePatternConfig()) == 0);
  (void)montage.ContentsToTitle();

  // The level envelope keeps an envelope of at least two sound points, and its gains stay in 0..2.
  TLevelEnvelopeConfig level;
  (void)level.RestoreState(stream, 0, "pre", 0);
  Check(level.m_envelopes.Count() >= 1);
  TClipEnvelope envelope = level.m_envelopes[0];
  Check(envelope.PointCount() >= 2 && envelope.PointCount() <= kMaxLevelEnvelopePoints);
  envelope.StretchToLength(64);
  envelope.UpdateCurve();
  TLevelGainWalker walker(envelope.Curve());
  float gains[80];
  walker.Fill(gains, 80);
  for (float gain : gains)
    Check(gain >= 0 && gain <= 2);

  // A clip envelope preset without its group stays as it was; what reads keeps its folder and kind,
  // and its envelope's points stay inside the stored ranges.
  TAudioClipEnvelopeConfig clipPreset(TAudioClipEnvelopeConfig::kFadeOutFolder);
  clipPreset.m_kind = 1;
  if (!clipPreset.RestoreState(stream, 0, "pre", 0))
  {
    Check(clipPreset.m_envelope.PointCount() == 0 && clipPreset.m_fadeTime == 20.0f);
  }
  Check(clipPreset.m_kind == 1 && clipPreset.GetFolder() == QLatin1String("Presets/Audio Clip Fade-outs"));
  for (TEnvelopePoint const& point : clipPreset.m_envelope.Points())
    Check(std::isfinite(point.position) && point.value >= 0 && point.value <= 2);
  (void)clipPreset.Compare(TAudioClipEnvelopeConfig());

  ReadPluginPreset(stream, chunks);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream, size > 0 && (data[0] & 1));
  }
  {
    TTaggedInputStream stream(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream, size > 1 && (data[1] & 1));
  }
  TMetaDataOptions options;
  (void)options.FromByteArray(bytes);

  // A VST3 preset is taken as raw bytes only when they are a preset file, and then unchanged.
  MasterSection::TPluginPreset vst3(QStringLiteral("Fuzz"), QString(), true);
  if (vst3.SetRawContent(bytes))
    Check(vst3.GetRawBytes() == bytes);
  else
    Check(vst3.GetRawBytes().isEmpty());

  static QTemporaryDir folder;
  QString const path = folder.filePath(QStringLiteral("input.aft"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    file.write(bytes);
    file.close();
    TWaveTemplate templ;
    (void)ReadWaveTemplateFile(templ, TFileName(path), "WaveTemplate", ETaggedMode);
    // Reading never changes the file.
    QFile check(path);
    Check(check.open(QIODevice::ReadOnly) && check.readAll() == bytes);
    // The same file as the CD import's template: read or refused, never trusted.
    TAudioFileFormatConfig config;
    ApplyCdImportMetaData(config, {{"title", QStringLiteral("T")}, {"album", QStringLiteral("%Title%")}},
                          TFileName(path));
    (void)config.GetMetaData();
  }
  return 0;
}
