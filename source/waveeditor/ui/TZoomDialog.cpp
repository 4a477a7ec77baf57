/*
 * Turns one of three entry modes into a zoom factor in frames per pixel. Mode 0 divides a time
 * span by the pane width, mode 1 takes samples per pixel as entered, and mode 2 inverts pixels per
 * sample. A factor of 0 stands for no change throughout: accept then ends as a rejection, and
 * RunZoomDialog leaves the caller's factor alone.
 */
#include "source/waveeditor/ui/TZoomDialog.h"

#include <cmath>

namespace
{
// The mode of the last accepted dialog.
int s_zoomMode = 0;
} // namespace

TZoomDialog::TZoomDialog(QWidget* parent, int width, int sampleRate, double currentFactor,
                         double largestFactor)
    : TDialog(parent, EStandaloneDialog, Qt::WindowFlags()), m_currentFactor(currentFactor),
      m_largestFactor(largestFactor), m_sampleRate(sampleRate), m_width(width)
{
  setupUi(this);
  SetCommonButtonIcons(m_buttonBox);
  m_modeGroup.addButton(m_zoomTimeRange, 0);
  m_modeGroup.addButton(m_zoomSamplesPerPixel, 1);
  m_modeGroup.addButton(m_zoomPixelsPerSample, 2);
  if (QAbstractButton* button = m_modeGroup.button(s_zoomMode))
    button->setChecked(true);
  else
    (currentFactor >= 1 ? m_zoomSamplesPerPixel : m_zoomTimeRange)->setChecked(true);

  // Below 1 the factor is shown inverted, so 0.25 appears as 4. _NewMode further down replaces
  // this value in modes 1 and 2.
  m_zoomFactor->SetInitValue(currentFactor >= 1 ? std::round(currentFactor) : std::round(1 / currentFactor));

  // The time entry counts frames at the document's rate: a span of factor × width frames.
  if (sampleRate > 0)
    m_time->_SetTimeFormat(m_time->GetTimeFormat(), TTimeMetrics(sampleRate));
  double const widthFrames = double(std::max(width, 0));
  m_time->SetMin(0);
  m_time->SetMax(largestFactor >= 1 ? largestFactor * widthFrames : 0);
  // When zoomed in below one frame per pixel, the entry starts at the largest span instead of the
  // current one.
  double const shown = currentFactor >= 1 ? currentFactor : largestFactor;
  m_time->SetInitValue(currentFactor >= 1 || shown >= 1 ? shown * widthFrames : 0);
  // Read back from the control, so accept compares like with like and can tell an untouched entry.
  m_initialTime = m_time->GetSafeValue();

  _NewMode();
  ShowFieldsForMode();
  for (QAbstractButton* button : m_modeGroup.buttons())
    connect(button, &QAbstractButton::toggled, this, [this] { ShowFieldsForMode(); });
  connect(m_zoomSamplesPerPixel, &QAbstractButton::clicked, this, &TZoomDialog::_NewMode);
  connect(m_zoomPixelsPerSample, &QAbstractButton::clicked, this, &TZoomDialog::_NewMode);
}

TZoomDialog::~TZoomDialog() = default;

void TZoomDialog::ShowFieldsForMode()
{
  bool const time = m_modeGroup.checkedId() == 0;
  m_time->setVisible(time);
  m_zoomFactor->setVisible(!time);
}

void TZoomDialog::_NewMode()
{
  int const mode = m_modeGroup.checkedId();
  if (mode == 2)
  {
    // The limit of 32 pixels per sample makes 1/32, or 0.03125, the smallest factor this mode can
    // give.
    m_zoomFactor->SetMax(32);
    m_zoomFactor->SetInitValue(1);
  }
  else if (mode == 1)
  {
    m_zoomFactor->SetMax(std::round(m_largestFactor));
    m_zoomFactor->SetInitValue(m_currentFactor);
  }
  if (mode == 0)
    m_time->setFocus();
  else
    m_zoomFactor->setFocus();
}

void TZoomDialog::accept()
{
  int const mode = m_modeGroup.checkedId();
  // checkedId is -1 when no button is checked, hence the clamp to 0. The mode is stored before the
  // factor is judged, so OK without a change keeps it too.
  s_zoomMode = std::max(mode, 0);
  double factor = 0;
  if (mode == 0)
  {
    double const frames = m_time->GetSafeValue();
    // A span of 96000 frames over a width of 800 gives 120 frames per pixel. The width test also
    // prevents a division by zero.
    if (frames != m_initialTime && frames > 0 && m_width > 0)
      factor = frames / double(m_width);
  }
  else
  {
    double const n = std::round(m_zoomFactor->GetSafeValue());
    // In mode 2 an entry of 4 becomes 0.25, and 0 stays 0 instead of being divided by.
    factor = mode == 1 ? n : (n != 0 ? 1 / n : 0);
    if (factor == m_currentFactor)
      factor = 0;
  }
  m_chosenFactor = factor;
  if (factor != 0)
    TDialog::accept();
  else
    reject();
}

bool RunZoomDialog(QWidget* parent, double* factor, int width, int sampleRate, double largestFactor)
{
  if (!factor)
    return false;
  TZoomDialog dialog(parent, width, sampleRate, *factor, largestFactor);
  if (dialog.exec() != QDialog::Accepted || dialog.GetChosenFactor() == 0)
    return false;
  *factor = dialog.GetChosenFactor();
  return true;
}
