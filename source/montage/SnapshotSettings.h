// The setting group "AudioViewSnapshots": the flags of the stored view snapshots and one global
// snapshot each of a montage view and an audio file view, kept from one run to the next. Main thread.
#pragma once

#include "source/documents/TWaveControlSnapshot.h"
#include "source/montage/TMontageSnapshot.h"

struct TAudioViewSnapshotSettings
{
  bool rvi = true;
  bool rsc = false;
  bool rca = true;
  bool rse = true;
  bool vgs = false; // the global montage snapshot follows ("gsn")
  bool wvi = true;
  bool wca = true;
  bool wse = true;
  bool vgw = false; // the global audio-view snapshot follows ("gsw")
  TMontageSnapshot montage;
  TWaveControlSnapshot wave;
};

extern TAudioViewSnapshotSettings g_audioViewSnapshots;

class TTaggedInputStream;
class TTaggedOutputStream;
// Every key asked with the current value as its default; the snapshots only when their flag says so.
void ReadAudioViewSnapshots(TTaggedInputStream& stream);
void WriteAudioViewSnapshots(TTaggedOutputStream& stream);
