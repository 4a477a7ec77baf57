// IPaintedEnvelopes: what the waveform painter reads of a clip's envelopes, read only: per envelope
// its flags (1 shown, 2 drawn through its curve points), its kind, its curve and edit points, whether
// an edit point's handle is shown, and the envelope factor at a position; the montage installs it
// over its envelope lists. Also the pan laws. Main thread.
#pragma once

#include <cstdint>

class IPaintedEnvelopes
{
public:
  struct TCurvePoint
  {
    int64_t position; // frames from the envelope's origin
    float value;      // factor, neutral 1
  };
  struct TEditPoint
  {
    double position;
    float value;
    uint32_t flags;
  };

  virtual int Count() const = 0;
  virtual int Flags(int envelope) const = 0;
  virtual int Kind(int envelope) const = 0;
  virtual int CurvePointCount(int envelope) const = 0;
  virtual TCurvePoint CurvePoint(int envelope, int index) const = 0;
  virtual int EditPointCount(int envelope) const = 0;
  virtual TEditPoint EditPoint(int envelope, int index) const = 0;
  virtual bool IsEditPointShown(int envelope, int index) const = 0;
  // The first level envelope (the flag chooses which of the two level kinds is passed over), the pan
  // envelope; -1 for none.
  virtual int FindLevelEnvelope(bool firstChannel) const = 0;
  virtual int FindPanEnvelope() const = 0;
  // The envelope's factor at a position (linear between points, constant beyond the last).
  virtual double FactorAt(int envelope, int64_t position) const = 0;

protected:
  ~IPaintedEnvelopes() = default;
};

// The gain of one side after a pan law: -1 none, 0 to 3, any other acts as 1; a gain of exactly 1
// is returned unchanged.
double ApplyPanLaw(double gain, int law, bool left);
