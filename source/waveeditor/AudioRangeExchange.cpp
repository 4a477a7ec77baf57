/*
 * Carries an audio range between mime data, region text and files, and builds the audio clipboard
 * document from what the system clipboard holds. Readers go through GetAudioRangeFromMimeData,
 * which yields a region and a file name; EnsureAudioClipboard then opens that file and copies the
 * range out of it. A region whose end lies before its start stands for the whole file. The cached
 * answer is shared state: RefreshSystemClipboardAudio sets it, and the other functions only ask
 * for a refresh while it is unset, so a change of the system clipboard needs a new refresh.
 */
#include "source/waveeditor/AudioRangeExchange.h"

#include "core/files/TTaggedInputStream.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/TAudioClipboardSource.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

char const kAudioRangeMimeFormat[] = "AudioRange";
char const kAudioRangeXmlHead[] = "<vst-xml version=\"1.1\">";

namespace
{
// -1 until the system clipboard is first looked at, then 0 for no and 1 for yes; a refresh never
// puts it back to -1.
int s_systemClipboardAnswer = -1;

QClipboard* SystemClipboard()
{
  // The clipboard needs a QGuiApplication. With a plain QCoreApplication, or before any
  // application object exists, the cast gives null, so callers must test the result.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

QString Escaped(QString const& text)
{
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
  {
    // Each source character is handled once, so the ampersand of an inserted entity is not escaped
    // again. The double quote matters because the name ends up inside a quoted attribute.
    if (c == QLatin1Char('&'))
      out += QLatin1String("&amp;");
    else if (c == QLatin1Char('<'))
      out += QLatin1String("&lt;");
    else if (c == QLatin1Char('>'))
      out += QLatin1String("&gt;");
    else if (c == QLatin1Char('"'))
      out += QLatin1String("&quot;");
    else
      out += c;
  }
  return out;
}

// Whole decimal 64-bit text only.
bool ReadFrame(QString const& text, frame_t& value)
{
  bool ok = false;
  // Surrounding white space is accepted, but empty text, "12.5" or a number beyond 64 bits fails,
  // and value then keeps what the caller had put there.
  qlonglong const v = text.trimmed().toLongLong(&ok, 10);
  if (ok)
    value = frame_t(v);
  return ok;
}

void GiveWayToSystemClipboard()
{
  // Both clipboards and the source record are dropped together, so that the record does not go on
  // describing a clipboard that was given up.
  FreeAudioClipboard();
  ClearMontageClipboard();
  g_clipboardSource.Reset(-1);
}
} // namespace

bool IsForeignRegionXmlText(QString const& text)
{
  // The sourceApp element is how the program recognises its own text; BuildRegionXml must write it
  // in exactly this spelling, or the program's own copies would pass as foreign ones. The
  // declaration has to be the very first characters.
  return text.startsWith(QLatin1String("<?xml")) && text.contains(QLatin1String("<vst-xml")) &&
         !text.contains(QLatin1String("<sourceApp>Varnelo</sourceApp>"));
}

bool IsForeignRegionXml(QMimeData const* data)
{
  return data && data->hasText() && !data->hasHtml() && IsForeignRegionXmlText(data->text());
}

bool HasAudioRangeMimeData(QMimeData const* data)
{
  // A plain file URL does not count here, although GetAudioRangeFromMimeData accepts one;
  // DropOnWave relies on that difference.
  return data && (data->hasFormat(QLatin1String(kAudioRangeMimeFormat)) || IsForeignRegionXml(data));
}

QString BuildRegionXml(QString const& fileName, TMarkerRegion const& region)
{
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
    return QString();
  QString name = Escaped(region.name);
  if (name.isEmpty())
    name = QStringLiteral("1");
  // The four values at once: a place marker inside a name or path stays as it is.
  return QStringLiteral(
             "<?xml version=\"1.0\"?>\n<vst-xml version=\"1.1\">\n\t<region id=\"%1\">\n\t\t<filename>%2"
             "</filename>\n\t\t<start>%3</start>\n\t\t<end>%4</end>\n\t</region>\n\t<sourceApp>Varnelo"
             "</sourceApp>\n</vst-xml>")
      .arg(name, Escaped(QFileInfo(fileName).absoluteFilePath()), QString::number(region.start),
           QString::number(region.end));
}

void SetAudioRangeMimeData(QMimeData& data, QString const& fileName, TMarkerRegion const& region)
{
  // The record is set in any case, while the text is added only when the file is on disk, since
  // its readers reach the audio through the path.
  data.setData(QLatin1String(kAudioRangeMimeFormat), WriteAudioRangeRecord(region, fileName));
  QString const xml = BuildRegionXml(fileName, region);
  if (!xml.isEmpty())
    data.setText(xml);
}

TMarkerRegion ReadAudioRangeRecord(QByteArray const& bytes, QString& fileName)
{
  TMarkerRegion region;
  TTaggedInputStream stream(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  // A record that cannot be read gives the default region and leaves fileName untouched.
  if (!stream.IsValid())
    return region;
  fileName = QString::fromUtf8(static_cast<char const*>(stream.GetValueA("", "FileName")));
  region.name = stream.GetValue(QString(), "Name");
  frame_t const start = frame_t(stream.GetValue(0LL, "SelStart"));
  frame_t const size = frame_t(stream.GetValue(0LL, "SelSize"));
  region.start = start;
  // The record stores a size, the region an inclusive end: start 100 and size 50 give end 149. A
  // missing size counts as 0 and gives an end one before the start, which callers take as the
  // whole file.
  region.end = start + size - 1;
  region.channels = stream.GetValue(-1LL, "Channels");
  region.fullRange = stream.GetValue(false, "IsFullRange");
  return region;
}

TMarkerRegion ParseRegionXml(QString const& text, QString& fileName)
{
  TMarkerRegion region;
  QString file;
  frame_t start = 0;
  // Chosen below the default start, so that text without an end element fails the end < start test
  // and yields nothing.
  frame_t end = -1;
  // A region without a start begins at the default's first frame; one without an end has none.
  bool badStart = false;
  bool badEnd = false;
  if (IsForeignRegionXmlText(text))
  {
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !reader.hasError())
    {
      if (reader.readNext() != QXmlStreamReader::StartElement)
        continue;
      QStringRef const element = reader.name();
      bool const isFile = element == QLatin1String("filename");
      bool const isStart = element == QLatin1String("start");
      bool const isEnd = element == QLatin1String("end");
      if (!isFile && !isStart && !isEnd)
        continue;
      // The value must follow its tag directly. An empty element delivers its end tag here
      // instead, and the earlier value stays. When an element is repeated, the last one counts.
      if (reader.readNext() != QXmlStreamReader::Characters)
        continue;
      QString const value = reader.text().toString();
      if (isFile)
        file = value;
      else if (isStart)
        badStart = !ReadFrame(value, start);
      else
        badEnd = !ReadFrame(value, end);
    }
  }
  // A start or end that is not a whole number yields nothing rather than frame 0.
  if (badStart || badEnd || end < start)
  {
    // The empty name is the sign of failure: GetAudioRangeFromMimeData reports a range from text
    // only when a name came back.
    fileName.clear();
    return region;
  }
  region.start = start;
  region.end = end;
  fileName = file;
  return region;
}

bool IsSupportedAudioFileUrl(QUrl const& url)
{
  if (!url.isLocalFile())
    return false;
  QFileInfo const info(url.toLocalFile());
  // isFile is false for FIFOs, devices and sockets.
  return info.isFile() && IsKnownAudioExtension(info.suffix());
}

bool GetAudioRangeFromMimeData(QMimeData const* data, TMarkerRegion& region, QString& fileName,
                               bool* isFileReference)
{
  // Cleared first so that every early return leaves it defined. It becomes true for a file URL or
  // foreign region text, never for the program's own record.
  if (isFileReference)
    *isFileReference = false;
  if (!data)
    return false;
  if (data->hasFormat(QLatin1String(kAudioRangeMimeFormat)))
  {
    region = ReadAudioRangeRecord(data->data(QLatin1String(kAudioRangeMimeFormat)), fileName);
    // True only says that a record was present, so callers still check the file name before they
    // open anything.
    return true;
  }
  // Foreign region text is preferred to URLs: they are looked at only when there is no such text,
  // and then there must be exactly one.
  if (!IsForeignRegionXml(data))
  {
    QList<QUrl> const urls = data->urls();
    if (urls.size() != 1 || !IsSupportedAudioFileUrl(urls.first()))
      return false;
    fileName = urls.first().toLocalFile();
    region = TMarkerRegion();
    if (isFileReference)
      *isFileReference = true;
    return true;
  }
  region = ParseRegionXml(data->text(), fileName);
  bool const found = !fileName.isEmpty();
  if (isFileReference)
    *isFileReference = found;
  return found;
}

void RefreshSystemClipboardAudio()
{
  QClipboard* const clipboard = SystemClipboard();
  QMimeData const* const data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  // Any URL gives 1 here, even a web link, so a yes does not promise that something can be pasted.
  // No GUI application gives 0.
  s_systemClipboardAnswer = data && (IsForeignRegionXml(data) || !data->urls().isEmpty()) ? 1 : 0;
  if (s_systemClipboardAnswer != 1)
    return;
  // Only a range or a file that can be pasted replaces the user's clipboards, not any link.
  TMarkerRegion region;
  QString fileName;
  if (GetAudioRangeFromMimeData(data, region, fileName) && QFileInfo(fileName).isFile())
    GiveWayToSystemClipboard();
}

bool SystemClipboardAnswer()
{
  if (s_systemClipboardAnswer < 0)
    RefreshSystemClipboardAudio();
  return s_systemClipboardAnswer != 0;
}

namespace
{
// The variable exists for the assignment in its initialiser, which installs the hook during static
// initialisation.
bool const s_answerInstalled = (g_systemClipboardHasAudio = &SystemClipboardAnswer, true);
} // namespace

bool EnsureAudioClipboard()
{
  if (g_audioClipboard)
    return true;
  if (s_systemClipboardAnswer < 0)
    RefreshSystemClipboardAudio();
  if (s_systemClipboardAnswer == 0)
    return false;
  // Runs before the range is read, so a failure further down also leaves the montage clipboard
  // cleared.
  GiveWayToSystemClipboard();
  QClipboard* const clipboard = SystemClipboard();
  TMarkerRegion region;
  QString fileName;
  if (!clipboard || !GetAudioRangeFromMimeData(clipboard->mimeData(QClipboard::Clipboard), region, fileName))
    return false;
  // Checked before anything is opened: only a regular audio file.
  if (!IsSupportedAudioFileUrl(QUrl::fromLocalFile(fileName)))
    return false;
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(fileName), &isNew, false);
  if (!file)
    return false;
  try
  {
    // A temporary document over the file, needed only to copy the range from; the unique_ptr
    // deletes it on every way out, exceptions included.
    std::unique_ptr<TWave> source = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    frame_t start = region.start;
    frame_t end = region.end;
    if (end < start)
    {
      start = 0;
      end = source->GetLength() - 1;
    }
    // Also catches an empty file: length 0 makes the whole range 0 to -1, which is refused here.
    if (start < 0 || end >= source->GetLength() || end < start)
      return false;
    TFileName const title(QCoreApplication::translate("QFile", "Clipboard"));
    auto* const clipboardDocument = new TWave(&title, *source, true, start, end, 1 | 8, 0);
    clipboardDocument->SetIsAudioClipboard(true);
    // Published only once the document is complete, so an exception from the constructor leaves
    // the global unset.
    g_audioClipboard = clipboardDocument;
    // Reset wipes the whole record and so has to come before the fields are filled.
    g_clipboardSource.Reset(0);
    g_clipboardSource.fileName = TFileName(fileName);
    g_clipboardSource.start = start;
    g_clipboardSource.end = end;
    g_clipboardSource.channels = -1;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

QStringList SystemClipboardAudioFiles()
{
  QStringList names;
  QClipboard* const clipboard = SystemClipboard();
  QMimeData const* const data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  if (!data || !data->hasUrls())
    return names;
  for (QUrl const& url : data->urls())
    if (IsSupportedAudioFileUrl(url))
    {
      QString const path = QFileInfo(url.toLocalFile()).absoluteFilePath();
      // The comparison is case-sensitive, and a symbolic link and its target remain two entries.
      if (!names.contains(path))
        names << path;
    }
  return names;
}

void ClearSystemClipboard()
{
  if (QClipboard* const clipboard = SystemClipboard())
    clipboard->clear(QClipboard::Clipboard);
}

void CopyTextToClipboard(QString const& text)
{
  if (QClipboard* const clipboard = SystemClipboard())
    clipboard->setText(text, QClipboard::Clipboard);
}
