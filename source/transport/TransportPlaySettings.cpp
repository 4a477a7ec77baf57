/*
 * Holds the process-wide transport settings and moves them to and from tagged streams. One static
 * object carries the roll times, the display switches and two configurations, one for montage
 * documents and one for all others; a static registration hands its load and save functions to the
 * settings system. Integers read from a stream pass a range or list check, and what fails it
 * becomes a default. Separately, a transport bar can register where its current configuration
 * pointer lives, and the playback side then gets a small per-thread copy of the fields it needs.
 */
#include "source/transport/TransportPlaySettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/TAudioObject.h"

#include <QCoreApplication>

#include <atomic>

namespace
{
// Must stay above s_transportSetting: statics of one source file are built in order and destroyed
// in reverse, so this object exists for as long as the registration that loads and saves it.
TTransportSettings s_settings;
// Points at the bar's own pointer, not at a configuration, so when the bar switches to another one
// the next query follows without registering again.
std::atomic<TTransportConfig* const*> s_barConfig{nullptr};

// The accepted values have gaps, hence a list and not a range: 16 and 32 pass, 20 does not.
bool IsAnchorKind(int32_t kind)
{
  switch (kind)
  {
  case 0:
  case 12:
  case 16:
  case 32:
  case 64:
  case 96:
  case 128:
  case 256:
  case 384:
  case 512:
    return true;
  default:
    return false;
  }
}

bool IsRangeKind(int32_t kind)
{
  return kind == 0 || kind == 2 || kind == 4 || kind == 8;
}

// 1 is not a mode: 0, 2, 3, 4 and 5 pass.
bool IsLoopMode(int32_t mode)
{
  return mode == 0 || (mode >= 2 && mode <= 5);
}

// A roll time in ms: negative or above ten minutes reads as the default.
int32_t RollTime(TTaggedInputStream& stream, char const* key, int32_t fallback)
{
  int const value = stream.GetValue(int(fallback), key);
  // Both ends are inclusive and nothing is clamped: 600000 is kept, while 600001 gives the
  // fallback and not 600000.
  return value >= 0 && value <= 600000 ? value : fallback;
}

void Load(TTaggedInputStream& stream)
{
  RestoreTransportSettings(stream, s_settings);
}

void Save(TTaggedOutputStream& stream)
{
  SaveTransportSettings(stream, s_settings);
}

TAutoSetting s_transportSetting("Transport", &Load, &Save);
} // namespace

// Returns null while no bar is registered or the bar's pointer is null, so callers must check.
// Otherwise the result points to storage of the calling thread, which the next call on that thread
// overwrites; copy the values to keep them longer.
TTransportPlaySettings const* GetTransportPlaySettings()
{
  TTransportConfig* const* current = s_barConfig.load();
  if (!current || !*current)
    return nullptr;
  TTransportConfig const& config = **current;
  thread_local TTransportPlaySettings settings;
  settings.loop = config.loop;
  // Kind 0 stands for no range; 2, 4 and 8 all become true here, so the kind itself is not passed
  // on.
  settings.range = config.rangeKind != 0;
  settings.loopCount = config.loopCount;
  settings.returnToStartNormal = config.returnAfterPlay;
  settings.returnToStartOther = config.returnAfterRange;
  return &settings;
}

// The address is kept, not the configuration behind it, so the pointer variable has to stay alive
// until it is cleared or replaced.
void SetTransportBarConfig(TTransportConfig* const* current)
{
  s_barConfig.store(current);
}

void ClearTransportBarConfig(TTransportConfig* const* current)
{
  // Clears only if this caller's address is still the registered one. If bar B registered after
  // bar A, a late clear from A changes nothing and B stays in place.
  s_barConfig.compare_exchange_strong(current, nullptr);
}

int GetTransportPlayMode()
{
  return 0;
}

namespace
{
bool IsTimeUnit(int32_t unit)
{
  // -1 is valid although 0 is not, so a plain lower bound would not do.
  return unit == -1 || (unit >= 1 && unit <= 4);
}

bool IsSelectionAction(int32_t action)
{
  return action >= 0 && action <= 4;
}

// Entry i names presetFlags[i] for both writing and reading; reordering the entries would assign
// stored flags to the wrong slots.
char const* const kPresetFlagTags[6] = {"p1", "p2", "p3", "p4", "p5", "p6"};

// The value read, or the factory value when it lies outside its list.
int32_t Listed(TTaggedInputStream& stream, char const* tag, int32_t current, int32_t factory,
               bool (*listed)(int32_t))
{
  // Two fallbacks are at work: the current value is offered to the stream as its default, and the
  // factory value replaces whatever the list refuses. With loopCount, a stored 1 ends up as the
  // factory mode, not as the current one.
  int const value = stream.GetValue(int(current), tag);
  return listed(value) ? value : factory;
}

// Lets fields without a restricted set go through Listed like the others; their factory argument
// is then never used.
bool AnyInt(int32_t)
{
  return true;
}
} // namespace

TTransportConfig::TTransportConfig() : TAbstractPreset("Transport", "Presets/Transport", false, nullptr) {}

TTransportConfig::~TTransportConfig() = default;

// A new field has to be added here as well as in WriteState and RestoreState, or changes to it go
// unnoticed or are not kept.
bool TTransportConfig::IsDifferent(TTransportConfig const& o) const
{
  // ancValue counts only while aupFlag is off. With the flag on in both, 100 and 200 compare as
  // equal; with differing flags the result is true whatever the values. The next test treats
  // rangeKind and aurFlag the same way.
  if (aupFlag != o.aupFlag || (!aupFlag && ancValue != o.ancValue))
    return true;
  if (aurFlag != o.aurFlag || (!aurFlag && rangeKind != o.rangeKind))
    return true;
  for (int i = 0; i < 6; ++i)
    if (presetFlags[i] != o.presetFlags[i])
      return true;
  return anchorKind != o.anchorKind || wrapAnchors != o.wrapAnchors || returnAfterPlay != o.returnAfterPlay ||
         returnAfterRange != o.returnAfterRange || skipFlag != o.skipFlag || jogFlag != o.jogFlag ||
         loop != o.loop || priValue != o.priValue || triValue != o.triValue || preFlag != o.preFlag ||
         posFlag != o.posFlag || loopCount != o.loopCount || timeUnit != o.timeUnit ||
         actionOnSelection != o.actionOnSelection || restoreOnStop != o.restoreOnStop ||
         areFlag != o.areFlag || ausFlag != o.ausFlag;
}

void TTransportConfig::SetDefaultValues()
{
  *this = TTransportConfig();
}

int TTransportConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TTransportConfig const*>(&other);
  // Gives no ordering, just 0 for equal and 1 for different. A preset of another type fails the
  // cast and counts as different, and the null test comes first so that the cast result is not
  // dereferenced.
  return !config || IsDifferent(*config) ? 1 : 0;
}

bool TTransportConfig::ResetToDefaults()
{
  SetDefaultValues();
  return true;
}

QString TTransportConfig::ContentsToTitle() const
{
  return NameOfDefaultSettings();
}

QString TTransportConfig::NameOfDefaultSettings() const
{
  // The text is looked up under the base class's translation context, so its translation has to be
  // filed there.
  return QCoreApplication::translate("TAbstractPreset", "Default Settings");
}

void TTransportConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  // The group stays open until the function returns, so every value below lands inside it. The
  // short tags are the stored format and must match those in RestoreState.
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(int(ancValue), "anc");
  stream.SetValue(int(anchorKind), "nan");
  stream.SetValue(int(rangeKind), "ran");
  stream.SetValue(wrapAnchors, "wra");
  stream.SetValue(aupFlag, "aup");
  stream.SetValue(aurFlag, "aur");
  stream.SetValue(returnAfterPlay, "mcb");
  stream.SetValue(returnAfterRange, "mbl");
  stream.SetValue(skipFlag, "ski");
  stream.SetValue(jogFlag, "jog");
  stream.SetValue(loop, "loo");
  stream.SetValue(int(priValue), "pri");
  stream.SetValue(int(triValue), "tri");
  stream.SetValue(preFlag, "pre");
  stream.SetValue(posFlag, "pos");
  stream.SetValue(int(loopCount), "nlo");
  stream.SetValue(int(timeUnit), "tu");
  stream.SetValue(int(actionOnSelection), "apl");
  stream.SetValue(restoreOnStop, "ros");
  stream.SetValue(areFlag, "are");
  stream.SetValue(ausFlag, "aus");
  for (int i = 0; i < 6; ++i)
    stream.SetValue(presetFlags[i], kPresetFlagTags[i]);
}

bool TTransportConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Without the group nothing is touched and the caller gets false.
  if (!group.Exists())
    return false;
  // Freshly built for the replacement values, so a refused entry does not depend on what this
  // configuration held before.
  TTransportConfig const factory;
  // Read into a copy, so that a stream that throws half-way leaves this configuration as it was.
  TTransportConfig read(*this);
  read.RestoreBaseState(stream);
  read.ancValue = Listed(stream, "anc", ancValue, factory.ancValue, &AnyInt);
  read.anchorKind = Listed(stream, "nan", anchorKind, factory.anchorKind, &IsAnchorKind);
  read.rangeKind = Listed(stream, "ran", rangeKind, factory.rangeKind, &IsRangeKind);
  read.priValue = Listed(stream, "pri", priValue, factory.priValue, &AnyInt);
  read.triValue = Listed(stream, "tri", triValue, factory.triValue, &AnyInt);
  read.loopCount = Listed(stream, "nlo", loopCount, factory.loopCount, &IsLoopMode);
  read.timeUnit = Listed(stream, "tu", timeUnit, factory.timeUnit, &IsTimeUnit);
  read.actionOnSelection =
      Listed(stream, "apl", actionOnSelection, factory.actionOnSelection, &IsSelectionAction);
  read.wrapAnchors = stream.GetValue(wrapAnchors, "wra");
  read.aupFlag = stream.GetValue(aupFlag, "aup");
  read.aurFlag = stream.GetValue(aurFlag, "aur");
  read.returnAfterPlay = stream.GetValue(returnAfterPlay, "mcb");
  read.returnAfterRange = stream.GetValue(returnAfterRange, "mbl");
  read.skipFlag = stream.GetValue(skipFlag, "ski");
  read.jogFlag = stream.GetValue(jogFlag, "jog");
  read.loop = stream.GetValue(loop, "loo");
  read.preFlag = stream.GetValue(preFlag, "pre");
  read.posFlag = stream.GetValue(posFlag, "pos");
  read.restoreOnStop = stream.GetValue(restoreOnStop, "ros");
  read.areFlag = stream.GetValue(areFlag, "are");
  read.ausFlag = stream.GetValue(ausFlag, "aus");
  for (int i = 0; i < 6; ++i)
    read.presetFlags[i] = stream.GetValue(presetFlags[i], kPresetFlagTags[i]);
  *this = read;
  return true;
}

// Hands out the live object: changes made through the reference are what the next save writes.
TTransportSettings& GetTransportSettings()
{
  return s_settings;
}

// The pointer leads into the shared settings and must not be deleted. Two montage documents get
// the same configuration, so an edit made for one applies to the other. Null comes back only for a
// null document.
TTransportConfig* GetTransportConfigFor(TAudioObject const* document)
{
  if (!document)
    return nullptr;
  return document->IsMontageDocument() ? &s_settings.montageConfig : &s_settings.waveConfig;
}

void RestoreTransportSettings(TTaggedInputStream& stream, TTransportSettings& settings)
{
  // The fallbacks come from a fresh object and not from the settings passed in, so a refused roll
  // time returns to its default instead of keeping its present value.
  TTransportSettings const defaults;
  settings.shortPreRoll = RollTime(stream, "Short-PreRoll", defaults.shortPreRoll);
  settings.averagePreRoll = RollTime(stream, "Average-PreRoll", defaults.averagePreRoll);
  settings.longPreRoll = RollTime(stream, "Long-PreRoll", defaults.longPreRoll);
  settings.shortPostRoll = RollTime(stream, "Short-PostRoll", defaults.shortPostRoll);
  settings.averagePostRoll = RollTime(stream, "Average-PostRoll", defaults.averagePostRoll);
  settings.longPostRoll = RollTime(stream, "Long-PostRoll", defaults.longPostRoll);
  settings.showPlaybackRange = stream.GetValue(defaults.showPlaybackRange, "ShowPlaybackRange");
  settings.showPlaybackAnchor = stream.GetValue(defaults.showPlaybackAnchor, "ShowPlaybackAnchor");
  settings.showPlaybackRollTimes = stream.GetValue(defaults.showPlaybackRollTimes, "ShowPlaybackRollTimes");
  settings.showTransportExtension =
      stream.GetValue(defaults.showTransportExtension, "ShowTransportExtension");
  // The result is ignored: if the group is absent, that configuration stays as it was and loading
  // goes on.
  settings.waveConfig.RestoreState(stream, "transportConfigWave");
  settings.montageConfig.RestoreState(stream, "transportConfigMontage");
}

void SaveTransportSettings(TTaggedOutputStream& stream, TTransportSettings const& settings)
{
  stream.SetValue(int(settings.shortPreRoll), "Short-PreRoll");
  stream.SetValue(int(settings.averagePreRoll), "Average-PreRoll");
  stream.SetValue(int(settings.longPreRoll), "Long-PreRoll");
  stream.SetValue(int(settings.shortPostRoll), "Short-PostRoll");
  stream.SetValue(int(settings.averagePostRoll), "Average-PostRoll");
  stream.SetValue(int(settings.longPostRoll), "Long-PostRoll");
  stream.SetValue(settings.showPlaybackRange, "ShowPlaybackRange");
  stream.SetValue(settings.showPlaybackAnchor, "ShowPlaybackAnchor");
  stream.SetValue(settings.showPlaybackRollTimes, "ShowPlaybackRollTimes");
  stream.SetValue(settings.showTransportExtension, "ShowTransportExtension");
  // Both configurations write the same short tags, and the differing group names keep them apart.
  // These names must match the ones used when restoring.
  settings.waveConfig.WriteState(stream, "transportConfigWave");
  settings.montageConfig.WriteState(stream, "transportConfigMontage");
}
