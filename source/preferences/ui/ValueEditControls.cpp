#include "source/preferences/ui/ValueEditControls.h"

#include "platform/ambrel/EntryControls.h"
#include "source/documents/base/LevelUnits.h"

#include <QEvent>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

TTimeEditControl::TTimeEditControl(QWidget* parent) : QSpinBox(parent)
{
  setRange(0, std::numeric_limits<int>::max());
  setSingleStep(1000);
}

TTimeEditControl::~TTimeEditControl() = default;

bool TTimeEditControl::event(QEvent* e)
{
  if (e->type() == QEvent::DynamicPropertyChange)
  {
    QVariant const min = property("minMilliseconds");
    QVariant max = property("maxMilliseconds");
    if (!max.isValid())
      max = property("max");
    setRange(min.isValid() ? min.toInt() : minimum(), max.isValid() ? max.toInt() : maximum());
  }
  return QSpinBox::event(e);
}

QString TimeEditText(int ms, int format)
{
  if (format == 1)
    return QString::number(ms / 1000.0, 'f', 3) + QLatin1String(" s");
  int const h = ms / 3600000;
  int const m = ms / 60000 % 60;
  int const s = ms / 1000 % 60;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(h)
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

int ParseTimeEditText(QString const& text)
{
  static QRegularExpression const clock(
      QStringLiteral("^\\s*(?:(\\d+):)?(\\d+):(\\d+)(?:\\.(\\d{1,3}))?\\s*$"));
  static QRegularExpression const seconds(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?)\\s*s?\\s*$"));
  QRegularExpressionMatch match = clock.match(text);
  if (match.hasMatch())
  {
    long long const h = match.captured(1).toLongLong();
    long long const m = match.captured(2).toLongLong();
    long long const s = match.captured(3).toLongLong();
    QString const frac = match.captured(4).leftJustified(3, QLatin1Char('0'));
    long long const total = ((h * 60 + m) * 60 + s) * 1000 + frac.toLongLong();
    return total > std::numeric_limits<int>::max() ? -1 : static_cast<int>(total);
  }
  match = seconds.match(text);
  if (match.hasMatch())
  {
    double const v = std::round(match.captured(1).toDouble() * 1000.0);
    return v > std::numeric_limits<int>::max() ? -1 : static_cast<int>(v);
  }
  return -1;
}

QString TTimeEditControl::textFromValue(int ms) const
{
  return TimeEditText(ms, property("Format").toInt());
}

int TTimeEditControl::valueFromText(QString const& text) const
{
  int const ms = ParseTimeEditText(text);
  return ms < 0 ? value() : ms;
}

QValidator::State TTimeEditControl::validate(QString& text, int&) const
{
  int const ms = ParseTimeEditText(text);
  if (ms < 0)
    return QValidator::Intermediate;
  return ms >= minimum() && ms <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

TAudioLevelEditControl::TAudioLevelEditControl(QWidget* parent) : QDoubleSpinBox(parent)
{
  setRange(-144.0, 0.0);
  setDecimals(1);
  setSuffix(QStringLiteral(" dB"));
}

TAudioLevelEditControl::~TAudioLevelEditControl() = default;

bool TAudioLevelEditControl::event(QEvent* e)
{
  if (e->type() == QEvent::DynamicPropertyChange)
    FollowRangeProperties(*this);
  return QDoubleSpinBox::event(e);
}

void TAudioLevelEditControl::SetGain(TAudioLevelEditControl* control, int decimals, double gain)
{
  if (decimals >= 0)
    control->setDecimals(decimals);
  control->setValue(GainToDb(gain, -144.0));
}

double TAudioLevelEditControl::GetGain(TAudioLevelEditControl const* control)
{
  return DbToGain(control->value());
}

TFreqEditControl::TFreqEditControl(QWidget* parent) : QSpinBox(parent)
{
  setRange(0, 1000000);
  setSuffix(QStringLiteral(" Hz"));
}

TFreqEditControl::~TFreqEditControl() = default;

bool TFreqEditControl::event(QEvent* e)
{
  if (e->type() == QEvent::DynamicPropertyChange)
  {
    QVariant const min = property("min");
    QVariant const max = property("max");
    setRange(min.isValid() ? min.toInt() : minimum(), max.isValid() ? max.toInt() : maximum());
  }
  return QSpinBox::event(e);
}
