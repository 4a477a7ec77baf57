// The small dialogs in which the user types the value of one parameter of a host-drawn editor:
// TPluginParameterValue a decimal entry with the unit as suffix, limited to the bounds it is given;
// TPluginParameterValue2 a text the plug-in itself converts (VST3). Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"

class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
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

class TPluginParameterValue2 : public TDialog
{
  Q_OBJECT

public:
  explicit TPluginParameterValue2(QWidget* parent);
  ~TPluginParameterValue2() override;

  void UpdateControls() override {}
  // The text, all of it selected and focused.
  void SetText(QString const& text);
  QString GetText() const;
  QLineEdit* GetEntry() const { return m_value; }

private:
  QLineEdit* m_value = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
