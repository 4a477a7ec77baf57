/*
 * Moves two optional records into the controls and, on commit, back again. Either pointer may be
 * null; its controls are then neither loaded nor read. The combo boxes carry the stored codes as
 * item data, so a record does not depend on the order of the entries.
 */
#include "source/meters/ui/TFrequencRangeDialog.h"

TFrequencRangeDialog::TFrequencRangeDialog(QWidget* parent, TSpectrum3dFrequencies* frequencies,
                                           TSpectrum3dDisplay* display)
    : TDialog(parent, EStandaloneDialog, Qt::WindowFlags(QFlag(0x8003000))), m_frequencies(frequencies),
      m_display(display)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  m_amplitudeGroup.addButton(m_linearAmp, 0);
  m_amplitudeGroup.addButton(m_logAmp, 1);
  m_styleCombo->addItem(tr("Colors"), 2);
  m_styleCombo->addItem(tr("Grayscale"), 1);
  m_styleCombo->addItem(tr("Black and White"), 0);
  m_background->addItem(tr("Black Background"), 0);
  m_background->addItem(tr("White Background"), 1);
  // Comes after the combo boxes are filled, because the stored codes are looked up among their
  // entries.
  UpdateControls();
}

TFrequencRangeDialog::~TFrequencRangeDialog() = default;

void TFrequencRangeDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  if (m_frequencies)
  {
    m_topFreq->SetInitValueInt(m_frequencies->high);
    m_bottomFreq->SetInitValueInt(m_frequencies->low);
    m_logRuler->setChecked(m_frequencies->logarithmic);
  }
  if (m_display)
  {
    if (QAbstractButton* button = m_amplitudeGroup.button(m_display->ampScale))
      button->setChecked(true);
    // findData answers -1 for an unknown code, and the maximum turns that into the first entry: a
    // stored 7 shows as "Colors", and accepting then writes 2.
    m_styleCombo->setCurrentIndex(std::max(0, m_styleCombo->findData(m_display->colors)));
    m_background->setCurrentIndex(std::max(0, m_background->findData(m_display->background)));
  }
}

void TFrequencRangeDialog::AcceptValues()
{
  if (m_frequencies)
  {
    m_frequencies->high = m_topFreq->GetSafeValueInt();
    m_frequencies->low = m_bottomFreq->GetSafeValueInt();
    NormaliseSpectrum3dFrequencies(*m_frequencies);
    m_frequencies->logarithmic = m_logRuler->isChecked();
  }
  if (m_display)
  {
    // checkedId is -1 when neither button is checked; that is stored as 0, the linear scale.
    m_display->ampScale = std::max(0, m_amplitudeGroup.checkedId());
    QVariant const style = m_styleCombo->currentData();
    m_display->colors = style.isValid() ? style.toInt() : 0;
    QVariant const background = m_background->currentData();
    m_display->background = background.isValid() ? background.toInt() : 0;
  }
}
