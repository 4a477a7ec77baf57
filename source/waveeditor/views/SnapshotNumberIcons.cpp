#include "source/waveeditor/views/SnapshotNumberIcons.h"

#include "core/files/TAutoSetting.h"
#include "platform/ambrel/TAmbrelImage.h"

#include <QCoreApplication>

namespace
{
QList<QIcon>& Icons(bool checked)
{
  static QList<QIcon> plain;
  static QList<QIcon> coloured;
  return checked ? coloured : plain;
}

// Pixmaps must go while the application object still exists.
void ReleaseIcons()
{
  Icons(false).clear();
  Icons(true).clear();
}

void LoadIcons()
{
  ReleaseIcons();
  // Nothing draws them at start: each picture is read (and coloured) when first drawn.
  for (char const* number : {"1", "2", "3", "any"})
  {
    QString const plain = QStringLiteral("number_round_%1 16").arg(QLatin1String(number));
    QString const coloured = QStringLiteral("number_round_checked_%1 16").arg(QLatin1String(number));
    Icons(false) << DeferredIcon([plain] { return Icon(plain); });
    Icons(true) << DeferredIcon([coloured] { return Icon(TIconColorKey(coloured)); });
  }
  static bool const releaseAtExit = (qAddPostRoutine(&ReleaseIcons), true);
  (void)releaseAtExit;
}

TAutoSetting s_iconsSetting("Icons", &LoadIcons, nullptr);
} // namespace

QList<QIcon> const& GetSnapshotNumberIcons(bool checked)
{
  return Icons(checked);
}
