// A small tmpfs mounted for a test that needs a disk that fills up; unmounted when it goes. Mounting
// needs the right to (root here and in CI): IsMounted tells, with the reason when not.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QtGlobal>

// Under CI (CI=true) a disk that cannot be mounted fails the test instead of skipping it.
inline bool SmallTmpfsRequired()
{
  return qgetenv("CI") == "true";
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
