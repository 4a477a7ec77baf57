/*
 * Holds one set of transport settings as a preset that can be compared, copied, reset and stored.
 * WriteState and RestoreState are a mirrored pair: both work inside one tagged group, handle the
 * base preset's state first and then use the same short tag for each setting. Restoring ends by
 * forcing the menu-like settings back to values from fixed lists. A new setting therefore has to
 * be added to the comparison, the writing and the reading alike, or it will be ignored or lost
 * there.
 */
#include "source/transport/ui/TTransportConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>

namespace
{
// Indexed in step with presetFlags; the loops that write and read the flags count to the same six.
char const* const kPresetFlagTags[6] = {"p1", "p2", "p3", "p4", "p5", "p6"};

// A damaged or foreign preset must not give the bar a value none of its controls can show.
int32_t OneOf(int32_t value, std::initializer_list<int32_t> allowed, int32_t fallback)
{
  // With the allowed values 0, 2, 4 and 8 and the fallback 0, a 4 stays 4 and a 6 becomes 0.
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? value : fallback;
}
} // namespace

TTransportConfig::TTransportConfig() : TAbstractPreset("Transport", "Presets/Transport", false, nullptr) {}

TTransportConfig::~TTransportConfig() = default;

// Tells only equal (0) from different (1). It gives no order, since two differing presets yield 1
// whichever way round they are compared, so it can't serve for sorting.
int TTransportConfig::Compare(TAbstractPreset const& base) const
{
  auto const* other = dynamic_cast<TTransportConfig const*>(&base);
  // A preset of another type counts as different.
  if (!other)
    return 1;
  TTransportConfig const& o = *other;
  // An unpinned value takes no part in the comparison: two presets that both have rangeUnpinned
  // set are equal here even with rangeKind 2 in one and 8 in the other. If just one of them is
  // unpinned, they differ.
  if (anchorUnpinned != o.anchorUnpinned || (!anchorUnpinned && anchorValue != o.anchorValue))
    return 1;
  if (rangeUnpinned != o.rangeUnpinned || (!rangeUnpinned && rangeKind != o.rangeKind))
    return 1;
  bool const same = navigationAnchors == o.navigationAnchors && wrapAnchors == o.wrapAnchors &&
                    cursorBack == o.cursorBack && cursorBackAfterRange == o.cursorBackAfterRange &&
                    skipFlag == o.skipFlag && jogFlag == o.jogFlag && loop == o.loop &&
                    priValue == o.priValue && triValue == o.triValue && preFlag == o.preFlag &&
                    posFlag == o.posFlag && loopCount == o.loopCount && timeUnit == o.timeUnit &&
                    actionOnSelection == o.actionOnSelection && restoreOnStop == o.restoreOnStop &&
                    areFlag == o.areFlag && ausFlag == o.ausFlag &&
                    std::equal(std::begin(presetFlags), std::end(presetFlags), std::begin(o.presetFlags));
  return same ? 0 : 1;
}

TTransportConfig* TTransportConfig::Clone() const
{
  // Nothing here keeps the pointer, so the new object is the caller's to manage.
  return new TTransportConfig(*this);
}

TTransportConfig* TTransportConfig::CreateDefault() const
{
  return new TTransportConfig();
}

// Assigns defaults over the existing object instead of replacing it, so pointers to this
// configuration stay valid.
bool TTransportConfig::ResetToDefaults()
{
  *this = TTransportConfig();
  return true;
}

QString TTransportConfig::ContentsToTitle() const
{
  return QCoreApplication::translate("TTransportConfig", "Default Settings");
}

void TTransportConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  // Must live until the last value is written, because the group's scope is what holds the tags
  // below together.
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  // The tags are the stored format. Changing one here or in RestoreState alone breaks the match
  // between them.
  stream.SetValue(int(anchorValue), "anc");
  stream.SetValue(int(navigationAnchors), "nan");
  stream.SetValue(int(rangeKind), "ran");
  stream.SetValue(wrapAnchors, "wra");
  stream.SetValue(anchorUnpinned, "aup");
  stream.SetValue(rangeUnpinned, "aur");
  stream.SetValue(cursorBack, "mcb");
  stream.SetValue(cursorBackAfterRange, "mbl");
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
  // Leaves before anything is assigned, so a missing group keeps the current settings unchanged.
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  anchorValue = stream.GetValue(int(anchorValue), "anc");
  navigationAnchors = stream.GetValue(int(navigationAnchors), "nan");
  rangeKind = stream.GetValue(int(rangeKind), "ran");
  wrapAnchors = stream.GetValue(wrapAnchors, "wra");
  anchorUnpinned = stream.GetValue(anchorUnpinned, "aup");
  rangeUnpinned = stream.GetValue(rangeUnpinned, "aur");
  cursorBack = stream.GetValue(cursorBack, "mcb");
  cursorBackAfterRange = stream.GetValue(cursorBackAfterRange, "mbl");
  skipFlag = stream.GetValue(skipFlag, "ski");
  jogFlag = stream.GetValue(jogFlag, "jog");
  loop = stream.GetValue(loop, "loo");
  priValue = stream.GetValue(int(priValue), "pri");
  triValue = stream.GetValue(int(triValue), "tri");
  preFlag = stream.GetValue(preFlag, "pre");
  posFlag = stream.GetValue(posFlag, "pos");
  loopCount = stream.GetValue(int(loopCount), "nlo");
  timeUnit = stream.GetValue(int(timeUnit), "tu");
  actionOnSelection = stream.GetValue(int(actionOnSelection), "apl");
  restoreOnStop = stream.GetValue(restoreOnStop, "ros");
  areFlag = stream.GetValue(areFlag, "are");
  ausFlag = stream.GetValue(ausFlag, "aus");
  for (int i = 0; i < 6; ++i)
    presetFlags[i] = stream.GetValue(presetFlags[i], kPresetFlagTags[i]);
  // These checks have to follow the reads. A stored "nlo" of 1 ends up as 0, and a stored "tu" of
  // 0 as -1, because 0 is not in that list.
  navigationAnchors = OneOf(navigationAnchors, {0, 12, 16, 32, 64, 96, 128, 256, 384, 512}, 0);
  rangeKind = OneOf(rangeKind, {0, 2, 4, 8}, 0);
  loopCount = OneOf(loopCount, {0, 2, 3, 4, 5}, 0);
  timeUnit = OneOf(timeUnit, {-1, 1, 2, 3, 4}, -1);
  actionOnSelection = OneOf(actionOnSelection, {0, 1, 2, 3, 4}, 0);
  return true;
}
