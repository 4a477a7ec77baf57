// TPluginParameterValue: the small dialog in which the user types the value of one parameter of a
// host-drawn editor: a decimal entry with the unit as suffix, limited to the bounds it is given.
// Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"

class QDialogButtonBox;
class QGridLayout;
class TDecimalNumberEditControl;

class TPluginParameterValue : public TDialog
{
  Q_OBJECT

public:
  explicit TPluginParameterValue(QWidget* parent);
  ~TPluginParameterValue() override;

  void UpdateControls() override {}
  void Setup(int decimals, QString const& suffix, double minimum, double maximum, double value);
  // The typed value within the bounds.
  double GetValue() const;
  TDecimalNumberEditControl* GetEntry() const { return m_value; }

private:
  QGridLayout* m_gridLayout = nullptr;
  TDecimalNumberEditControl* m_value = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
