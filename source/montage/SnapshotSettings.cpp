/*
 * Keeps the process-wide snapshot settings of the audio views and ties their reader and writer to
 * a named setting. The reader and the writer mirror each other key by key, so a key changed in one
 * must change in the other.
 */
#include "source/montage/SnapshotSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TAudioViewSnapshotSettings g_audioViewSnapshots;

namespace
{
// Defined after the settings object, which is therefore initialised before the setting that works
// on it.
TAutoSetting s_audioViewSnapshotsSetting("AudioViewSnapshots", &ReadAudioViewSnapshots,
                                         &WriteAudioViewSnapshots);
} // namespace

void ReadAudioViewSnapshots(TTaggedInputStream& stream)
{
  TAudioViewSnapshotSettings& s = g_audioViewSnapshots;
  s.rvi = stream.GetValue(s.rvi, "rvi");
  s.rsc = stream.GetValue(s.rsc, "rsc");
  s.rca = stream.GetValue(s.rca, "rca");
  s.rse = stream.GetValue(s.rse, "rse");
  s.vgs = stream.GetValue(s.vgs, "vgs");
  // Tests the flag just read, so the flag has to come before its group. When it is off, the
  // montage part keeps what it held.
  if (s.vgs)
    s.montage.RestoreState(stream, 0, "gsn", 0);
  s.wvi = stream.GetValue(s.wvi, "wvi");
  s.wca = stream.GetValue(s.wca, "wca");
  s.wse = stream.GetValue(s.wse, "wse");
  s.vgw = stream.GetValue(s.vgw, "vgw");
  if (s.vgw)
    s.wave.RestoreState(stream, 0, "gsw", 0);
}

void WriteAudioViewSnapshots(TTaggedOutputStream& stream)
{
  TAudioViewSnapshotSettings const& s = g_audioViewSnapshots;
  stream.SetValue(s.rvi, "rvi");
  stream.SetValue(s.rsc, "rsc");
  stream.SetValue(s.rca, "rca");
  stream.SetValue(s.rse, "rse");
  stream.SetValue(s.vgs, "vgs");
  if (s.vgs)
    s.montage.WriteState(stream, 0, "gsn", 0);
  stream.SetValue(s.wvi, "wvi");
  stream.SetValue(s.wca, "wca");
  stream.SetValue(s.wse, "wse");
  stream.SetValue(s.vgw, "vgw");
  // Written under the same condition as it is read, so the group is there whenever the stored flag
  // is on.
  if (s.vgw)
    s.wave.WriteState(stream, 0, "gsw", 0);
}
