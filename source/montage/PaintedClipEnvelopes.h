// TPaintedClipEnvelopes: what the waveform painter reads of a clip's envelope list, read only: the
// envelopes' active and expanded flags, kinds, curves and points, and their factor at a position.
// The list must outlive it and stay unchanged while it is read. Main thread.
#pragma once

#include "source/waveeditor/IPaintedEnvelopes.h"

class TEnvelopeList;

class TPaintedClipEnvelopes final : public IPaintedEnvelopes
{
public:
  explicit TPaintedClipEnvelopes(TEnvelopeList const& list) : m_list(list) {}

  int Count() const override;
  int Flags(int envelope) const override;
  int Kind(int envelope) const override;
  int CurvePointCount(int envelope) const override;
  TCurvePoint CurvePoint(int envelope, int index) const override;
  int EditPointCount(int envelope) const override;
  TEditPoint EditPoint(int envelope, int index) const override;
  bool IsEditPointShown(int envelope, int index) const override;
  int FindLevelEnvelope(bool firstChannel) const override;
  int FindPanEnvelope() const override;
  double FactorAt(int envelope, int64_t position) const override;

private:
  TEnvelopeList const& m_list;
};
