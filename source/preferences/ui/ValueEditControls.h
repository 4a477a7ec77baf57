// The system's value entry controls: the time entry (sample frames at its own rate, shown in any time
// format and following a time format supplier), its item delegate, the level entry in dB for linear
// gains, the frequency entry in Hz or as a note against the A3 reference, and the time-signature
// line edit with its validator. Form files set time limits in milliseconds ("minMilliseconds",
// "maxMilliseconds", "defMilliseconds") and decimal ones by "min", "max", "NumDecimals". Main thread only.
#pragma once

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/EntryControls.h"

#include <QLineEdit>
#include <QValidator>

class TTimeFormatSupplier;
struct TTimeRulerFormat;

class TTimeEditControl : public TNumericEditControl
{
  Q_OBJECT
  Q_PROPERTY(double minMilliseconds READ GetMinMs WRITE SetMinMs DESIGNABLE true STORED true)
  Q_PROPERTY(double maxMilliseconds READ GetMaxMs WRITE SetMaxMs DESIGNABLE true STORED true)
  Q_PROPERTY(double defMilliseconds READ GetDefMs WRITE SetDefMs DESIGNABLE true STORED true)
  Q_PROPERTY(EFormat Format READ GetFormat WRITE SetFormat DESIGNABLE true STORED true)
  Q_PROPERTY(ETimeContext TimeContext READ GetValueKind WRITE SetValueKind DESIGNABLE true STORED true)

public:
  enum EFormat
  {
    k_notPredefined = 0,
    k_clock_ms = 1,
    k_clock_sec = 2,
    k_clock_sec_ms = 3,
    k_clock_sec_ms_smp = 4,
    k_timeCode = 5,
    k_timeCodeCd = 6,
    k_samples = 7,
    k_bars = 8
  };
  Q_ENUM(EFormat)
  enum ETimeContext
  {
    k_generic = 0,
    k_audioPosition = 1,
    k_audioRange = 2
  };
  Q_ENUM(ETimeContext)

  explicit TTimeEditControl(QWidget* parent = nullptr);
  ~TTimeEditControl() override;

  void SetFormat(EFormat format);
  EFormat GetFormat() const { return m_format; }
  void SetTimeFormatSupplier(TTimeFormatSupplier* supplier);
  void SetRulerFormat(TTimeRulerFormat const& format);
  void SetValueKind(ETimeContext context);
  ETimeContext GetValueKind() const { return m_timeContext; }

  ETimeFormat GetTimeFormat() const { return m_timeFormat; }
  TTimeMetrics const& GetTimeMetrics() const { return m_metrics; }

  int GetValueMs() const;
  void SetValueMs(int ms);
  void SetMinMs(double ms);
  void SetMaxMs(double ms);
  void SetDefMs(double ms);
  double GetMinMs() const;
  double GetMaxMs() const;
  double GetDefMs() const;

  QString LongestString() override;
  bool FillContextMenu(TMenu& menu) override;
  bool OnContextMenuAction(QAction* action) override;
  void StepBy(int section, int steps) override;
  double ValueFromText() const override;
  QString TextFromValue(double frames) const override;
  void BuildDefinition() override;

public slots:
  // Re-formats the field; a changed sample rate rescales every frame value, so a time stays the same
  // time. Metrics whose rates are not finite and positive are refused.
  void _SetTimeFormat(ETimeFormat timeFormat, TTimeMetrics const& timeMetrics);

private:
  void FitFormatToRange();
  ETimeFormat BarsVariant(ETimeFormat format) const;

  EFormat m_format = k_notPredefined;
  ETimeFormat m_timeFormat = ETimeDefaultClock;
  ETimeFormat m_effectiveFormat = ETimeDefaultClock;
  TTimeMetrics m_metrics;
  ETimeContext m_timeContext = k_generic;
};

// Edits the times of an item view's cells with a time entry that follows the delegate's supplier.
class TTimeEditDelegate : public TNumericEditDelegate
{
  Q_OBJECT

public:
  TTimeEditDelegate(QAbstractItemView* view, TTimeEditControl::ETimeContext context,
                    TTimeFormatSupplier* supplier, QObject const* parent);
  ~TTimeEditDelegate() override;

  QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                        QModelIndex const& index) const override;

private:
  TTimeFormatSupplier* m_supplier;
  TTimeEditControl::ETimeContext m_context;
};

// A level in dB, for values kept in dB or as linear gains; signed, two decimals.
class TAudioLevelEditControl : public TDecimalNumberEditControl
{
  Q_OBJECT

public:
  explicit TAudioLevelEditControl(QWidget* parent = nullptr);
  ~TAudioLevelEditControl() override;

  // Shows the gain in dB (floor -144 dB), rounded to that many decimals; -1 keeps it unrounded.
  void SetGain(double gain, int decimals);
  double GetGain() const;

  bool FillContextMenu(TMenu& menu) override;
  bool OnContextMenuAction(QAction* action) override;
};

// A frequency in Hz, entered in Hz or as a note with octave and cents against g_a3Pitch.
class TFreqEditControl : public TDecimalNumberEditControl
{
  Q_OBJECT
  Q_PROPERTY(EFormat Format READ GetFormat WRITE SetFormat)

public:
  enum EFormat
  {
    k_hz = 0,
    k_pitch = 1
  };
  Q_ENUM(EFormat)

  explicit TFreqEditControl(QWidget* parent = nullptr);
  ~TFreqEditControl() override;

  EFormat GetFormat() const { return m_freqFormat; }
  void SetFormat(EFormat format);

  bool FillContextMenu(TMenu& menu) override;
  bool OnContextMenuAction(QAction* action) override;
  void StepBy(int section, int steps) override;
  double ValueFromText() const override;
  QString TextFromValue(double hz) const override;
  void BuildDefinition() override;

private:
  EFormat m_freqFormat = k_hz;
};

// Reads a time signature such as "3/4" (pieces split at " /:;,"): beats per bar 1 to 16 (default 4),
// beat unit 2, 4, 8 or 16 (default 4). corrected (may be null) tells whether anything was made valid.
void ParseTimeSignature(QString const& text, int* beatsPerBar, int* beatUnit, bool* corrected);
QString FormatTimeSignature(int beatsPerBar, int beatUnit);

class TTimeSignatureValidator : public QValidator
{
  Q_OBJECT

public:
  explicit TTimeSignatureValidator(QObject* parent) : QValidator(parent) {}
  ~TTimeSignatureValidator() override;

  State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
};

class TTimeSignature : public QLineEdit
{
  Q_OBJECT

public:
  explicit TTimeSignature(QWidget* parent = nullptr);
  ~TTimeSignature() override;

  void SetSignature(int beatsPerBar, int beatUnit);
  void GetSignature(int& beatsPerBar, int& beatUnit) const;

signals:
  void SignalNewSignature(int nBeatsPerBar, int nBeatsPerWholeNote);

private slots:
  void _TextEdited(QString const& text);
};
