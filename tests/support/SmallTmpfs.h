// A small tmpfs mounted for a test that needs a disk that fills up; unmounted when it goes. Mounting
// needs the right to (root here and in CI): IsMounted tells, with the reason when not.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

// Under CI (CI=true) a disk that cannot be mounted fails the test instead of skipping it.
inline bool SmallTmpfsRequired()
{
  return qgetenv("CI") == "true";
}

// In a GoogleTest test: skips it with the mount's reason when the disk is not mounted, or fails it
// under CI.
#define REQUIRE_SMALL_TMPFS(disk)                                                                            \
  do                                                                                                         \
  {                                                                                                          \
    if (!(disk).IsMounted())                                                                                 \
    {                                                                                                        \
      if (SmallTmpfsRequired())                                                                              \
        FAIL() << "a small tmpfs cannot be mounted: " << (disk).GetError().toStdString();                    \
      GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << (disk).GetError().toStdString();           \
    }                                                                                                        \
  } while (false)

// What a write that met the full tmpfs at mount reports for an output: its name (quoted as messages
// quote names) on the first line, the file layer's disk-space text, the system's words for the error.
inline QString DiskFullFailure(QString const& quotedName, QString const& mount)
{
  return quotedName + QStringLiteral("\nThere is not enough disk space on partition \"%1\".\n(%2)")
                          .arg(mount, QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

class TSmallTmpfs
{
public:
  TSmallTmpfs(QString const& mountPoint, QString const& size) : m_point(mountPoint)
  {
    QDir().mkpath(m_point);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_point});
    m_mounted =
        mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!m_mounted)
      m_error = QString::fromLocal8Bit(mount.readAllStandardError());
  }
  ~TSmallTmpfs()
  {
    if (m_mounted)
      QProcess::execute(QStringLiteral("umount"), {m_point});
  }
  TSmallTmpfs(TSmallTmpfs const&) = delete;
  TSmallTmpfs& operator=(TSmallTmpfs const&) = delete;

  bool IsMounted() const { return m_mounted; }
  QString const& GetError() const { return m_error; }
  QString const& GetPath() const { return m_point; }

private:
  QString m_point;
  bool m_mounted = false;
  QString m_error;
};
