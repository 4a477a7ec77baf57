/*
 * Drives one progress bar: Init creates it hidden, Reset shows or hides it, and OnProgress writes
 * the predictor's text on it while busy.
 */
#include "platform/ambrel/TStatusBarProgressControl.h"

#include "core/runtime/TDurationPredictor.h"

#include <QStatusBar>

void TStatusBarProgressControl::Init(QStatusBar* statusBar)
{
  if (m_bar || !statusBar)
    return;
  m_bar = new QProgressBar(statusBar);
  m_bar->setMaximumWidth(160);
  m_bar->setMaximumHeight(14);
  m_bar->setTextVisible(true);
  // An empty range makes Qt draw a busy bar without a percentage.
  m_bar->setRange(0, 0);
  m_bar->hide();
  statusBar->addWidget(m_bar);
}

void TStatusBarProgressControl::Reset(bool busy, int)
{
  // Kept even without a bar, so IsBusy is right before Init too.
  m_busy = busy;
  if (!m_bar)
    return;
  m_bar->setFormat(QString());
  m_bar->setVisible(busy);
}

void TStatusBarProgressControl::OnProgress(TDurationPredictor const& predictor, EProgress)
{
  if (!m_bar || !m_busy)
    return;
  m_bar->setFormat(predictor.GetText());
  m_bar->setToolTip(predictor.GetText());
}
