// The play settings of the transport bar that an audio document reads for its play region: a plain
// record, filled by the transport (GetTransportPlaySettings, asked through the document transport
// hooks of WavePlayRequests.h).
#pragma once

struct TTransportPlaySettings
{
  bool loop = false;
  bool range = false;
  // 0: endless.
  int loopCount = 0;
  bool returnToStartNormal = false;
  bool returnToStartOther = false;
};
