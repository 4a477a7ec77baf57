// The controls of a colour style's activation conditions, as both style editors show them: filled
// from a condition, written back into one, and set up with their ranges, lists and change signal.
// Main thread.
#pragma once

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QSpinBox;
class TFreqEditControl;
class TWaveStyleCondition;

struct TStyleConditionControls
{
  QCheckBox* useExtension;
  QCheckBox* useKeyword;
  QCheckBox* useSampleRate;
  QCheckBox* useBits;
  QCheckBox* useChannels;
  QLineEdit* extensions;
  QLineEdit* keywords;
  TFreqEditControl* lowestRate;
  TFreqEditControl* highestRate;
  QComboBox* lowestBits;
  QComboBox* highestBits;
  QSpinBox* channels;

  // Rates 5000 to 384000 Hz, the six resolutions, and every change reaches changed (on receiver).
  void Setup(QObject* receiver, std::function<void()> const& changed) const;
  void Load(TWaveStyleCondition const& condition) const;
  // Mid/Side is left as it is; a list without a choice gives bitsFallback.
  void Store(TWaveStyleCondition& condition, int bitsFallback) const;
};
