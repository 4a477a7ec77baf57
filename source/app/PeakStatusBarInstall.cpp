// Draws the waveform's peak-file status as the application style's progress bar.
#include "source/waveeditor/WaveformPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace
{
bool DrawStyledProgressBar(QPainter& painter, QRect const& box, int minimum, int maximum, int value,
                           QString const& text)
{
  // A run without widgets has no style: the framework's own bar is drawn.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return false;
  QStyleOptionProgressBar option;
  option.state = QStyle::State_Enabled;
  option.direction = QApplication::layoutDirection();
  option.rect = box;
  option.fontMetrics = QFontMetrics(painter.font());
  option.minimum = minimum;
  option.maximum = maximum;
  option.progress = value;
  option.text = text;
  option.textAlignment = Qt::AlignCenter;
  option.textVisible = true;
  QApplication::style()->drawControl(QStyle::CE_ProgressBar, &option, &painter);
  return true;
}

struct TInstall
{
  TInstall() { SetProgressBarPainter(&DrawStyledProgressBar); }
} const s_install;
} // namespace
