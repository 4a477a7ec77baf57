#include "source/app/SettingsResetNotice.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/TAmbrelText.h"

#include <QMutex>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{
QMutex s_mutex;
QStringList s_lines;

void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
{
  QMutexLocker const lock(&s_mutex);
  s_lines << message;
}
} // namespace

// Without a user interface (these tests) the notice is one log line naming the kept file; a start
// whose settings were read tells nothing.
TEST(SettingsResetNoticeTest, NamesTheKeptFileOnlyWhenOneWasKept)
{
  TAmbrelText::SetApplicationName("Varnelo Bavo");
  s_lines.clear();
  QtMessageHandler const previous = qInstallMessageHandler(Collect);
  EXPECT_EQ(NoticeSettingsReset(TFileName(), nullptr), nullptr);
  EXPECT_TRUE(s_lines.isEmpty());
  EXPECT_EQ(
      NoticeSettingsReset(TFileName(QStringLiteral("/home/u/Preferences/General.dat.damaged")), nullptr),
      nullptr);
  qInstallMessageHandler(previous);
  QString const log = s_lines.join('\n');
  EXPECT_TRUE(log.contains("The settings of Varnelo Bavo could not be read and were reset."))
      << log.toStdString();
  EXPECT_TRUE(log.contains("\"/home/u/Preferences/General.dat.damaged\""));
}
