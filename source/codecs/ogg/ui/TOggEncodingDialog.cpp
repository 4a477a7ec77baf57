/*
 * Turns a settings block into a record, lets the user edit it in a modal dialog and builds a new
 * block after OK. The constructor fills the lists and selects the stored values, SaveData reads
 * the controls into the working copy, and CommitConfig hands that copy to the record held by
 * RunOggEncodingDialog.
 */
#include "source/codecs/ogg/ui/TOggEncodingDialog.h"

#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/RadioGroup.h"

#include <QApplication>
#include <QObject>

namespace
{
struct TBitRateItem
{
  char const* text;
  int value;
};
// The texts are only marked for translation here; the constructor translates them when it adds the
// entries.
TBitRateItem const kBitRates[] = {
    {QT_TRANSLATE_NOOP("QObject", "96 kbps"), 96000},   {QT_TRANSLATE_NOOP("QObject", "128 kbps"), 128000},
    {QT_TRANSLATE_NOOP("QObject", "160 kbps"), 160000}, {QT_TRANSLATE_NOOP("QObject", "192 kbps"), 192000},
    {QT_TRANSLATE_NOOP("QObject", "256 kbps"), 256000}, {QT_TRANSLATE_NOOP("QObject", "350 kbps"), 350000},
};

// Id 0 means the active window. An id that belongs to no widget of this process gives null, so the
// dialog then has no parent.
QWidget* WindowOfId(quintptr windowId)
{
  if (windowId == 0)
    return QApplication::activeWindow();
  return QWidget::find(WId(windowId));
}

// A value the list does not hold shows no entry instead of silently standing for the first one.
void SelectValue(QComboBox* combo, int value)
{
  if (!ComboBox::SelectFromInt(combo, value, BDoNotBlockSignals))
    combo->setCurrentIndex(-1);
}
} // namespace

TOggEncodingDialog::TOggEncodingDialog(QWidget* parent, TOggEncoderSettings* settings)
    : TDialog(parent, EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_settings(*settings), m_target(settings)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  QueuedAdjustHeight(true, 0);
  for (TBitRateItem const& item : kBitRates)
    m_bitRate->addItem(QCoreApplication::translate("QObject", item.text), item.value);
  SelectValue(m_bitRate, m_settings.bitRate);
  // The entry's data is the level times 100: a stored 600 selects "6", while 650 matches no entry.
  for (int level = 10; level >= 0; --level)
    m_quality->addItem(QString::number(level), level * 100);
  SelectValue(m_quality, m_settings.quality);
  RadioGroup::Define(m_groupBox, m_settings.mode)
      .Add(m_abr, TOggEncoderSettings::EAverageBitRate)
      .Add(m_vbr, TOggEncoderSettings::EVariableBitRate);
}

void TOggEncodingDialog::SaveData()
{
  TDialog::SaveData();
  m_settings.mode = RadioGroup::GetSelectedInt(m_groupBox, 0);
  // A stored rate of 112000 has no entry, so the index is -1 and OK leaves the rate as it was.
  if (m_bitRate->currentIndex() >= 0)
    m_settings.bitRate = ComboBox::GetSelectedInt(m_bitRate, 0);
  if (m_quality->currentIndex() >= 0)
    m_settings.quality = ComboBox::GetSelectedInt(m_quality, 0);
}

void TOggEncodingDialog::CommitConfig()
{
  *m_target = m_settings;
}

bool RunOggEncodingDialog(quintptr windowId, QByteArray* settings)
{
  if (!settings)
    return false;
  // Declared before the dialog because the dialog keeps a pointer to it.
  TOggEncoderSettings record = TOggEncoderSettings::FromBlock(*settings);
  TOggEncodingDialog dialog(WindowOfId(windowId), &record);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *settings = record.ToBlock();
  return true;
}
