// TControllableParameter: a parameter that a remote device can drive, as the framework declares it:
// the seed record of the static tables a program registers its parameters from, and the parameter
// object a program derives for a seed to answer and take normalised values (0-1). Main thread.
#pragma once

#include <cstdint>

class TControllableParameter
{
public:
  // One row of a parameter table; a table ends with a row whose context is null. The three integers
  // pass unchanged to the registry, which gives them their meaning.
  struct TSeed
  {
    // "|" joins several contexts ("Wave|AudioMontage").
    char const* context = nullptr;
    char const* name = nullptr;
    int32_t index = 0;
    char const* group = nullptr;
    // "$ShiftKey$" and its kind stand for the platform's key names.
    char const* label = nullptr;
    int32_t handlerKind = 0;
    int32_t controlKind = 0;
    int32_t flags = 0;
  };

  TControllableParameter() = default;
  explicit TControllableParameter(TSeed const& seed) : m_seed(seed) {}
  virtual ~TControllableParameter() = default;

  TSeed const& GetSeed() const { return m_seed; }

  // The value as 0-1; negative while the parameter has no value (its owner does not exist).
  virtual double GetNormalizedValue() const { return -1.0; }
  virtual void SetNormalizedValue(double) {}
  // A relative move: stepKind 0 fine, 1 normal, 2 coarse; the amount's sign gives the direction.
  virtual void StepValue(int, double) {}

private:
  TSeed m_seed;
};
