// TSampleRateDialog: asks one sample rate from the rates of the sample-rate menu; AskSampleRate runs
// it for any caller, ResampleAudioFile for the Resample command of an audio file. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"

#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;
class TWave;

namespace Ui
{
class SampleRate
{
public:
  void setupUi(QDialog* SampleRate);

  QLabel* m_label = nullptr;
  QComboBox* m_sampleRate = nullptr;
  class QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TSampleRateDialog : public TDialog, public Ui::SampleRate
{
  Q_OBJECT

public:
  TSampleRateDialog(QWidget* parent, int32_t rate, QString const& label);
  ~TSampleRateDialog() override;

  void UpdateControls() override {}
  int32_t GetRate() const { return m_rate; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  int32_t m_rate;
};

// The rate the Resample command offers: 0 until the first, then the last accepted one.
extern int32_t g_lastResampleRate;

// True, with the rate written back, when the user accepted a rate from 1000 to 96000 Hz.
bool AskSampleRate(QWidget* parent, int32_t& rate, QString const& label);
// Asks the rate and resamples the whole document to it as one undo step; nothing for an empty
// document, a refused rate or the document's own one. A TException of the processing reaches the caller.
void ResampleAudioFile(QWidget* parent, TWave* document);
