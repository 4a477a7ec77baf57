// The system's value entry controls: a time entry read and written in milliseconds (range from the
// properties "minMilliseconds", "maxMilliseconds" or "max", shown as h:mm:ss.mmm or, with "Format" 1,
// as seconds), and a level entry in dB for a linear gain (range from "min", "max", "NumDecimals").
// Main thread only.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>

class TTimeEditControl : public QSpinBox
{
  Q_OBJECT

public:
  explicit TTimeEditControl(QWidget* parent = nullptr);
  ~TTimeEditControl() override;

  int GetValueMs() const { return value(); }
  void SetValueMs(int ms) { setValue(ms); }
  // Whole seconds.
  int GetIntValue() const { return value() / 1000; }
  void SetIntValue(int seconds) { setValue(seconds * 1000); }

protected:
  bool event(QEvent* e) override;
  QString textFromValue(int ms) const override;
  int valueFromText(QString const& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
};

// The text of a time entry: h:mm:ss.mmm, or seconds with three decimals in format 1.
QString TimeEditText(int ms, int format);
// Reads either form back; -1 when it is not a time.
int ParseTimeEditText(QString const& text);

class TAudioLevelEditControl : public QDoubleSpinBox
{
  Q_OBJECT

public:
  explicit TAudioLevelEditControl(QWidget* parent = nullptr);
  ~TAudioLevelEditControl() override;

  // Shows the linear gain in dB, floored at -144 dB; decimals < 0 keeps the control's own.
  static void SetGain(TAudioLevelEditControl* control, int decimals, double gain);
  static double GetGain(TAudioLevelEditControl const* control);

protected:
  bool event(QEvent* e) override;
};

// A frequency entry in whole hertz, its range from the properties "min" and "max". Least form of the
// preference dialogs' frequency entry.
class TFreqEditControl : public QSpinBox
{
  Q_OBJECT

public:
  explicit TFreqEditControl(QWidget* parent = nullptr);
  ~TFreqEditControl() override;

  void SetInitValueInt(int hertz) { setValue(hertz); }
  // The value within the control's range, whatever is typed.
  int GetSafeValueInt() const { return std::clamp(value(), minimum(), maximum()); }

protected:
  bool event(QEvent* e) override;
};
