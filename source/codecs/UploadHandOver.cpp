/*
 * Describes one saved audio file in XML and hands the XML file's name to a separate application
 * started as its own process. WriteAudioExportDescription drives the steps: it picks a temporary
 * name, fills the file through WriteDescription, then calls LaunchUploadHelper. Two flags outlive
 * each call: s_started changes what later descriptions say about logging in, and s_written decides
 * whether UploadLogout does anything. The clean-up functions use neither the flags nor the host,
 * only a folder path, so they can run on a worker thread.
 */
#include "source/codecs/UploadHandOver.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/documents/base/LocalApplicationSupportFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QThreadPool>
#include <QXmlStreamWriter>

#include <utility>

namespace
{
TUploadHost s_host;
// Set once a description was written in this run, and once the application started for one.
bool s_written = false;
// Set by the first successful start and never cleared, neither by a later failed start nor by
// UploadLogout.
bool s_started = false;

QString LanguageSymbol()
{
  return s_host.languageSymbol ? s_host.languageSymbol() : QStringLiteral("en");
}

void PostWarning(QString const& text)
{
  if (s_host.postWarning)
    s_host.postWarning(text);
  else
    qCWarning(LogExchange()).noquote() << text;
}

// writeCharacters escapes characters such as "&" and "<", so a path containing them still gives
// well-formed XML.
void WriteTextElement(QXmlStreamWriter& xml, QString const& name, QString const& text)
{
  xml.writeStartElement(name);
  xml.writeCharacters(text);
  xml.writeEndElement();
}

// The audio file's name without folder and without its last extension.
QString TrackTitle(QString const& path)
{
  QString const name = QFileInfo(path).fileName();
  int const dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place does not count: "a.b.mp3" gives "a.b", while ".mp3" and "track"
  // (lastIndexOf gives -1) stay whole.
  return dot > 0 ? name.left(dot) : name;
}

void WriteDescription(QXmlStreamWriter& xml, QString const& audioPath)
{
  xml.setAutoFormatting(true);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("AudioExportDescription"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("Application"));
  WriteTextElement(xml, QStringLiteral("ProductFamily"), QStringLiteral("Varnelo"));
  WriteTextElement(xml, QStringLiteral("Name"), QStringLiteral("Varnelo Bavo"));
  WriteTextElement(xml, QStringLiteral("MajorVersion"), QString::number(VARNELO_VERSION_MAJOR));
  WriteTextElement(xml, QStringLiteral("MinorVersion"), QString::number(VARNELO_VERSION_MINOR));
  WriteTextElement(xml, QStringLiteral("ReleaseNumber"), QString::number(VARNELO_VERSION_PATCH));
  WriteTextElement(xml, QStringLiteral("Language"), LanguageSymbol());
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Configuration"));
  // Read before this hand-over starts the application: the first description says "true", those
  // after a successful start say "false".
  WriteTextElement(xml, QStringLiteral("RequireLogin"),
                   s_started ? QStringLiteral("false") : QStringLiteral("true"));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Track"));
  WriteTextElement(xml, QStringLiteral("Path"), audioPath);
  WriteTextElement(xml, QStringLiteral("MediaTrackTitle"), TrackTitle(audioPath));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Publishers"));
  xml.writeStartElement(QStringLiteral("Publisher"));
  xml.writeAttribute(QStringLiteral("name"), QStringLiteral("soundcloud"));
  // writeEndElement takes no name and closes the innermost open element: here Publisher, then
  // Publishers, then the root. An added element needs its own end call, or these close the wrong
  // ones.
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
}

// Any thread: it touches only the folder's files.
void RemoveOldDescriptionsIn(QString const& folder)
{
  QDir const dir(folder);
  // Both sides are compared in UTC, so a daylight-saving change does not shift the limit. A file
  // written 23 hours ago stays, one of 25 hours goes.
  QDateTime const limit = QDateTime::currentDateTimeUtc().addDays(-1);
  for (QFileInfo const& info : dir.entryInfoList(QStringList{QStringLiteral("*.xml")}, QDir::Files))
    if (info.lastModified().toUTC() < limit)
      QFile::remove(info.filePath());
}
} // namespace

TUploadHost InstallUploadHost(TUploadHost const& host)
{
  return std::exchange(s_host, host);
}

QString UploadApplicationPath()
{
  QString const folder = LocalApplicationSupportPath();
  // Without this check an empty folder would yield a path starting at the file system's root.
  if (folder.isEmpty())
    return {};
  return folder + QStringLiteral("/Tolvarine/Parcelor/tolvarine-parcelor");
}

TFileName UploadDescriptionFolder()
{
  return TFileName(FindAnyValidTempDirectory(), u"Upload");
}

bool LaunchUploadHelper(QStringList const& arguments)
{
  // The application itself, never a system opener: on this system "open" runs another program.
  QString const application = UploadApplicationPath();
  // isExecutable is also false for a missing file, so an application that is not installed ends
  // here.
  if (application.isEmpty() || !QFileInfo(application).isExecutable())
    return false;
  // True means only that the process was started, not that it accepted the arguments. A logout
  // arrives as "--args" "logout".
  return QProcess::startDetached(application, QStringList{QStringLiteral("--args")} + arguments);
}

void WriteAudioExportDescription(TFileName const& audioFile)
{
  if (!TFile::Exist(audioFile))
    return;
  // The description names the user's file: only the user may read it, in a folder only the user enters.
  TFileName const folder = UploadDescriptionFolder();
  TFileName const name = TFile::GetTempName(&folder, nullptr, "xml");
  QFile file(name.qString());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return;
  // Narrowed after opening, because the file must exist, but before the first byte of the
  // description is written.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QXmlStreamWriter xml(&file);
  WriteDescription(xml, audioFile.qString());
  // Closing flushes the buffered text; the application started below could otherwise read an
  // incomplete file.
  file.close();
  // Set before the start is tried, so UploadLogout also runs after a start that failed.
  s_written = true;
  if (LaunchUploadHelper(QStringList{name.qString()}))
    s_started = true;
  else
    PostWarning(QCoreApplication::translate("Upload", "Error") + QStringLiteral(" (") +
                QStringLiteral("Tolvarine Parcelor") + QStringLiteral(")"));
}

void UploadLogout()
{
  // The result is ignored: a failed logout posts no warning.
  if (s_written)
    LaunchUploadHelper(QStringList{QStringLiteral("logout")});
}

void RemoveOldUploadDescriptions()
{
  RemoveOldDescriptionsIn(UploadDescriptionFolder().qString());
}

void StartRemovingOldUploadDescriptions()
{
  // The folder is chosen here: the user's temporary folder comes from the settings.
  QString const folder = UploadDescriptionFolder().qString();
  // The lambda holds its own copy of the path, so the worker reads neither the settings nor this
  // file's variables.
  QThreadPool::globalInstance()->start([folder] { RemoveOldDescriptionsIn(folder); });
}
