/*
 * Keeps the one record of montage preferences and links it to its settings group through a static
 * setting object. Reader and writer share that record, except for the resize flag, which lives in
 * a global of the documents code.
 */
#include "source/montage/MontagePreferences.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/MontageMediaResize.h"

namespace
{
TAutoSetting s_montagePreferencesSetting("MontagePref", &ReadMontagePreferences, &WriteMontagePreferences);
} // namespace

TMontagePreferences& MontagePreferences()
{
  static TMontagePreferences preferences;
  return preferences;
}

void ReadMontagePreferences(TTaggedInputStream& stream)
{
  // Most defaults below are literals that differ from the record's initial values, so reading an
  // empty group still changes the record: undoGrouping, for one, goes from false to true.
  TMontagePreferences& p = MontagePreferences();
  int32_t const scroll = stream.GetValue(int32_t(1), "ScrollOnPlay");
  // An older mode 2 scrolled continuously too.
  p.scrollOnPlay = scroll == 2 ? 3 : scroll;
  p.envelopeFlyingTips = stream.GetValue(true, "Envelope-FlyingTips");
  p.infoLine = stream.GetValue(true, "InfoLine");
  // Goes straight to the global, so reading this group also affects code that never touches the
  // record.
  g_autoResizeOnResizedMedia = stream.GetValue(true, "AutoResizeOnResizedMedia");
  p.autoRippleOnResizedMedia = stream.GetValue(true, "AutoRippleOnResizedMedia");
  p.unmodifiedClosingMode = stream.GetValue(int32_t(1), "UnmodifiedClosingMode");
  p.clearUndoOnSave = stream.GetValue(false, "clearUndoOnSave");
  p.undoGrouping = stream.GetValue(true, "undoGrouping");
  // From here on the current value is the default, so an absent key leaves the field alone.
  p.selectClipWhenItBecomesActive =
      stream.GetValue(p.selectClipWhenItBecomesActive, "selectClipWhenItBecomesActive");
  p.autoActivateClipWithSelection =
      stream.GetValue(p.autoActivateClipWithSelection, "autoActivateClipWithSelection");
  p.clipRulerRelativeToClipStart =
      stream.GetValue(p.clipRulerRelativeToClipStart, "clipRulerRelativeToClipStart");
}

void WriteMontagePreferences(TTaggedOutputStream& stream)
{
  TMontagePreferences const& p = MontagePreferences();
  // A mode read as 2 was turned into 3, so it is written back as 3.
  stream.SetValue(p.scrollOnPlay, "ScrollOnPlay");
  stream.SetValue(g_autoResizeOnResizedMedia, "AutoResizeOnResizedMedia");
  stream.SetValue(p.autoRippleOnResizedMedia, "AutoRippleOnResizedMedia");
  stream.SetValue(p.unmodifiedClosingMode, "UnmodifiedClosingMode");
  stream.SetValue(p.clearUndoOnSave, "clearUndoOnSave");
  stream.SetValue(p.undoGrouping, "undoGrouping");
  stream.SetValue(p.selectClipWhenItBecomesActive, "selectClipWhenItBecomesActive");
  stream.SetValue(p.autoActivateClipWithSelection, "autoActivateClipWithSelection");
  stream.SetValue(p.clipRulerRelativeToClipStart, "clipRulerRelativeToClipStart");
}
