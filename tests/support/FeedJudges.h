// The outside judges of RSS feeds: xmllint and python3's feedparser read a feed file; a test whose
// judge is not installed is skipped.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

// Writes the feed to a file and lets xmllint and feedparser read it; the answers of feedparser are
// lines "key=value".
class TFeedJudge
{
public:
  TFeedJudge()
  {
    EXPECT_TRUE(m_folder.isValid());
    m_path = m_folder.filePath("feed.xml");
  }

  void Write(std::string const& feed)
  {
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(feed.data(), static_cast<qint64>(feed.size()));
  }

  // Empty when xmllint accepts the file, else its complaint.
  QByteArray Xmllint()
  {
    QProcess lint;
    lint.start("xmllint", {"--noout", m_path});
    if (!lint.waitForFinished(30000))
      return "xmllint did not end";
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
      return QByteArray();
    return "xmllint: " + lint.readAllStandardError();
  }

  QMap<QByteArray, QByteArray> Feedparser()
  {
    static char const script[] = R"(import sys, feedparser
d = feedparser.parse(sys.argv[1])
print("bozo=%d" % (1 if d.bozo else 0))
print("title=" + d.feed.get("title", ""))
print("link=" + d.feed.get("link", ""))
print("items=%d" % len(d.entries))
for i, e in enumerate(d.entries):
    print("title%d=%s" % (i, e.get("title", "")))
    print("link%d=%s" % (i, e.get("link", "")))
    print("id%d=%s" % (i, e.get("id", "")))
    print("summary%d=%s" % (i, e.get("summary", "")))
    for enc in e.get("enclosures", []):
        print("enclosure%d=%s|%s|%s" % (i, enc.get("href", ""), enc.get("type", ""), enc.get("length", "")))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, m_path});
    QMap<QByteArray, QByteArray> answers;
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
    {
      answers["error"] = python.readAllStandardError();
      return answers;
    }
    for (QByteArray const& line : python.readAllStandardOutput().split('\n'))
    {
      int const equal = line.indexOf('=');
      if (equal > 0)
        answers[line.left(equal)] = line.mid(equal + 1);
    }
    return answers;
  }

  QString const& Path() const { return m_path; }

private:
  QTemporaryDir m_folder;
  QString m_path;
};

// The package of a judge that is not installed, or null.
inline char const* MissingJudge()
{
  if (QStandardPaths::findExecutable("xmllint").isEmpty())
    return "libxml2-utils";
  QProcess python;
  python.start("/usr/bin/python3", {"-c", "import feedparser"});
  if (!python.waitForFinished(30000) || python.exitCode() != 0)
    return "python3-feedparser";
  return nullptr;
}

#define SKIP_WITHOUT_JUDGES()                                                                                \
  if (char const* missing = MissingJudge())                                                                  \
  GTEST_SKIP() << "skipped: package " << missing << " missing"
