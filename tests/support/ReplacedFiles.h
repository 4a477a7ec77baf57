// The files a write over an existing name meets, one row each, and what the name must show afterwards:
// the same mode, owner, group and link, only the given name of a hard link changed, a write-protected
// file or a folder shut for new files refused with its message and left byte for byte. The old file is
// a sox-made tone; stat, lstat and libsndfile judge. Bad names come with them: a link to a file not
// there yet (the file is made there, the link stays), a link loop and a name that is a folder (a
// message, nothing written). Every routine that replaces a user's file runs the same rows.
#pragma once

#include "support/FileBytes.h"
#include "support/ShutFolder.h"
#include "support/SndfileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

enum class EReplaced
{
  Private,         // mode 0600
  WriteProtected,  // mode 0444: refused, also for root
  Link,            // a symbolic link to a file in another folder
  LinkToOtherDisk, // a symbolic link to a file on another file system (the small tmpfs)
  HardLink,        // a second name of the same file beside it
  ShutFolder,      // in a folder that takes no new file: refused, naming the folder
  OtherOwner,      // owned by uid and gid 65534 (needs root)
  DanglingLink,    // a symbolic link to a file not there yet: made there, the link stays
  LinkLoop,        // two symbolic links naming each other: refused with the open error
  Folder,          // the name is a folder: refused, nothing written
};

struct TReplacedRow
{
  EReplaced kind;
  char const* title;
};

inline std::vector<TReplacedRow> ReplacedRows()
{
  return {{EReplaced::Private, "0600"},
          {EReplaced::WriteProtected, "0444"},
          {EReplaced::Link, "link"},
          {EReplaced::LinkToOtherDisk, "link to another disk"},
          {EReplaced::HardLink, "hard link"},
          {EReplaced::ShutFolder, "shut folder"},
          {EReplaced::OtherOwner, "other owner"},
          {EReplaced::DanglingLink, "dangling link"},
          {EReplaced::LinkLoop, "link loop"},
          {EReplaced::Folder, "folder"}};
}

// sox's exit code for the arguments; -1 when it does not run.
inline int RunSox(QStringList const& arguments)
{
  QProcess sox;
  sox.start(QStringLiteral("sox"), arguments);
  if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit)
    return -1;
  return sox.exitCode();
}

// A 24-bit stereo file made by sox: 1 s of a tone at 48 kHz; the old content of every row.
inline int MakeOldTone(QString const& path)
{
  return RunSox(
      {"-n", "-r", "48000", "-b", "24", "-c", "2", path, "synth", "1", "sine", "1000", "gain", "-6"});
}

// One row's old file in its own folder under root; otherDisk is a folder on another file system, or
// empty when none could be mounted. Name() is what the routine under test is told to write. A streamed
// output is refused in a shut folder; content held whole in memory is rewritten in place there.
class TReplacedFile
{
public:
  TReplacedFile(TReplacedRow const& row, QString const& root, QString const& otherDisk, bool streamed = true)
      : m_kind(row.kind), m_streamed(streamed)
  {
    m_folder = root + "/" + QString(row.title).replace(' ', '-');
    QDir().mkpath(m_folder);
    m_name = m_folder + "/out.wav";
    m_target = m_name;
    switch (m_kind)
    {
    case EReplaced::DanglingLink:
      QDir().mkpath(m_folder + "/real");
      m_target = m_folder + "/real/target.wav";
      m_otherFolder = m_folder + "/real";
      break;
    case EReplaced::LinkLoop:
      m_target = m_folder + "/loop.wav";
      break;
    case EReplaced::Link:
      QDir().mkpath(m_folder + "/real");
      m_target = m_folder + "/real/target.wav";
      m_otherFolder = m_folder + "/real";
      break;
    case EReplaced::LinkToOtherDisk:
      if (otherDisk.isEmpty())
      {
        m_skip = "no second file system";
        return;
      }
      m_target = otherDisk + "/target.wav";
      m_otherFolder = otherDisk;
      break;
    case EReplaced::OtherOwner:
      if (::geteuid() != 0)
      {
        m_skip = "changing a file's owner needs root";
        return;
      }
      break;
    default:
      break;
    }
    bool const bad =
        m_kind == EReplaced::DanglingLink || m_kind == EReplaced::LinkLoop || m_kind == EReplaced::Folder;
    if (!bad && MakeOldTone(m_target) != 0)
    {
      m_skip = "sox cannot make the old file";
      return;
    }
    QByteArray const target = m_target.toUtf8();
    QByteArray const name = m_name.toUtf8();
    bool ok = true;
    switch (m_kind)
    {
    case EReplaced::Private:
      ok = ::chmod(target.constData(), 0600) == 0;
      break;
    case EReplaced::WriteProtected:
      ok = ::chmod(target.constData(), 0444) == 0;
      break;
    case EReplaced::Link:
      ok = ::symlink("real/target.wav", name.constData()) == 0;
      break;
    case EReplaced::LinkToOtherDisk:
      ok = ::symlink(target.constData(), name.constData()) == 0;
      break;
    case EReplaced::HardLink:
      m_other = m_folder + "/other.wav";
      ok = ::link(target.constData(), m_other.toUtf8().constData()) == 0;
      break;
    case EReplaced::OtherOwner:
      ok = ::chown(target.constData(), 65534, 65534) == 0 && ::chmod(target.constData(), 0664) == 0;
      break;
    case EReplaced::DanglingLink:
      ok = ::symlink("real/target.wav", name.constData()) == 0;
      break;
    case EReplaced::LinkLoop:
      ok = ::symlink("loop.wav", name.constData()) == 0 && ::symlink("out.wav", target.constData()) == 0;
      break;
    case EReplaced::Folder:
      ok = QDir().mkdir(m_name);
      break;
    default:
      break;
    }
    if (!ok)
    {
      m_skip = "the old file cannot be prepared";
      return;
    }
    m_oldBytes = ReadAll(m_target);
    m_linkBefore = QFile::symLinkTarget(m_name);
    ::lstat(name.constData(), &m_lbefore);
    ::stat(target.constData(), &m_before);
    m_listing = Listing(m_folder);
    if (!m_otherFolder.isEmpty())
      m_otherListing = Listing(m_otherFolder);
    if (m_kind == EReplaced::ShutFolder)
    {
      m_shut = std::make_unique<TShutFolder>(TFileName(m_folder));
      if (!m_shut->IsShut())
        m_skip = "the folder cannot be shut";
    }
  }

  // Empty when the row can run here; else why not.
  QString const& Skip() const { return m_skip; }
  QString const& Name() const { return m_name; }
  QString const& Folder() const { return m_folder; }
  bool Refused() const
  {
    return m_kind == EReplaced::WriteProtected || (m_kind == EReplaced::ShutFolder && m_streamed) ||
           m_kind == EReplaced::LinkLoop || m_kind == EReplaced::Folder;
  }

  // After the routine ran: whether it reported success, the messages the user got, and the samples
  // the new file must hold (as libsndfile reads them). Files named in allowed may be new beside the
  // name (a peak file the routine writes along).
  void Expect(bool succeeded, QStringList const& messages, std::vector<int32_t> const& fresh,
              QStringList const& allowed = QStringList())
  {
    m_shut.reset();
    if (m_kind == EReplaced::DanglingLink || m_kind == EReplaced::LinkLoop || m_kind == EReplaced::Folder)
    {
      ExpectBadName(succeeded, messages, fresh, allowed);
      return;
    }
    QByteArray const name = m_name.toUtf8();
    struct stat lafter
    {
    };
    struct stat after
    {
    };
    ASSERT_EQ(0, ::lstat(name.constData(), &lafter));
    ASSERT_EQ(0, ::stat(m_target.toUtf8().constData(), &after));
    // The name stays what it was: a link stays a link (to the same place), a file a file.
    EXPECT_EQ(m_lbefore.st_mode & S_IFMT, lafter.st_mode & S_IFMT);
    if (S_ISLNK(m_lbefore.st_mode))
    {
      EXPECT_EQ(m_linkBefore, QFile::symLinkTarget(m_name));
    }
    EXPECT_EQ(m_before.st_mode, after.st_mode) << std::oct << m_before.st_mode << " " << after.st_mode;
    EXPECT_EQ(m_before.st_uid, after.st_uid);
    EXPECT_EQ(m_before.st_gid, after.st_gid);
    if (Refused())
    {
      EXPECT_FALSE(succeeded);
      QString const expected =
          m_kind == EReplaced::WriteProtected
              ? QString(
                    "The file \"%1\" is write-protected. You can therefore not save the changes. Try saving "
                    "the file under another name.")
                    .arg(m_name)
              : QString(
                    "The folder \"%1\" does not allow new files. You can therefore not save the file there. "
                    "Try saving the file in another folder.")
                    .arg(m_folder);
      EXPECT_EQ(expected.toStdString(), messages.join('\n').toStdString());
      EXPECT_EQ(m_oldBytes, ReadAll(m_target));
      EXPECT_EQ(m_before.st_ino, after.st_ino);
    }
    else
    {
      EXPECT_TRUE(succeeded) << messages.join('\n').toStdString();
      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
      std::vector<int32_t> const written = SndfileWords(m_target);
      EXPECT_FALSE(written.empty());
      EXPECT_TRUE(written == fresh) << written.size() << " words, " << fresh.size() << " expected";
      if (m_kind == EReplaced::ShutFolder)
      {
        EXPECT_EQ(m_before.st_ino, after.st_ino);
      }
      if (m_kind == EReplaced::HardLink)
      {
        // Only the given name has the new file; the other name keeps the old one.
        EXPECT_EQ(1u, after.st_nlink);
        EXPECT_EQ(m_oldBytes, ReadAll(m_other));
      }
    }
    ExpectNoTemporary(allowed);
  }

  // Everything a row leaves goes, so the next row meets its other disk empty.
  ~TReplacedFile()
  {
    m_shut.reset();
    if (!m_otherFolder.isEmpty())
      QFile::remove(m_target);
  }

private:
  // No temporary left anywhere the routine wrote; newFile: the one new name in the other folder.
  void ExpectNoTemporary(QStringList const& allowed, QString const& newFile = QString())
  {
    QStringList expectedListing = m_listing;
    for (QString const& extra : allowed)
      if (!expectedListing.contains(extra) && QFile::exists(m_folder + "/" + extra))
        expectedListing << extra;
    expectedListing.sort();
    EXPECT_EQ(expectedListing, Listing(m_folder));
    if (!m_otherFolder.isEmpty())
    {
      QStringList other = m_otherListing;
      if (!newFile.isEmpty())
        other << newFile;
      other.sort();
      EXPECT_EQ(other, Listing(m_otherFolder));
    }
  }

  void ExpectBadName(bool succeeded, QStringList const& messages, std::vector<int32_t> const& fresh,
                     QStringList const& allowed)
  {
    QByteArray const name = m_name.toUtf8();
    struct stat lafter
    {
    };
    ASSERT_EQ(0, ::lstat(name.constData(), &lafter));
    EXPECT_EQ(m_lbefore.st_mode & S_IFMT, lafter.st_mode & S_IFMT);
    EXPECT_EQ(m_linkBefore, QFile::symLinkTarget(m_name));
    if (m_kind == EReplaced::DanglingLink)
    {
      // The link names where the file goes: a new file there, as any new file is made.
      EXPECT_TRUE(succeeded) << messages.join('\n').toStdString();
      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
      struct stat after
      {
      };
      ASSERT_EQ(0, ::stat(m_target.toUtf8().constData(), &after));
      EXPECT_TRUE(S_ISREG(after.st_mode));
      mode_t const mask = ::umask(0);
      ::umask(mask);
      EXPECT_EQ(0666 & ~mask, after.st_mode & 07777) << std::oct << (after.st_mode & 07777);
      EXPECT_EQ(::geteuid(), after.st_uid);
      std::vector<int32_t> const written = SndfileWords(m_target);
      EXPECT_FALSE(written.empty());
      EXPECT_TRUE(written == fresh) << written.size() << " words, " << fresh.size() << " expected";
      ExpectNoTemporary(allowed, QStringLiteral("target.wav"));
      return;
    }
    EXPECT_FALSE(succeeded);
    QString const expected =
        m_kind == EReplaced::LinkLoop
            ? QString("%1\nAn error occurred. This file could not be opened.").arg(m_name)
            : QString("%1\nAn error occurred. This file could not be created.").arg(m_name);
    EXPECT_EQ(expected.toStdString(), messages.join('\n').toStdString());
    if (m_kind == EReplaced::Folder)
    {
      EXPECT_TRUE(QDir(m_name).isEmpty()) << "nothing written into the folder";
    }
    ExpectNoTemporary(allowed);
  }

  static QStringList Listing(QString const& folder)
  {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
  }

  EReplaced m_kind;
  bool m_streamed;
  QString m_folder, m_name, m_target, m_other, m_otherFolder, m_skip, m_linkBefore;
  QByteArray m_oldBytes;
  QStringList m_listing, m_otherListing;
  struct stat m_before
  {
  };
  struct stat m_lbefore
  {
  };
  std::unique_ptr<TShutFolder> m_shut;
};
