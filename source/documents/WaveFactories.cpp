#include "source/documents/WaveFactories.h"
#include "source/documents/WaveMarkerFile.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFileNameFilterSet.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TOpenArguments.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TWaveTemplate.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveTakeOver.h"
#include "source/documents/base/TSpecialAudioFileConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>
#include <QTime>
#include <QUuid>

#include <memory>

TWaveFactory* g_waveFactory = nullptr;
TUnknownWaveDocFactory* g_unknownWaveDocFactory = nullptr;
TWaveTemplateFactory* g_waveTemplateFactory = nullptr;

namespace
{
TWaveFactory::THeaderlessDialog s_headerlessDialog = nullptr;
QMutex s_recordingMutex;
TFileName s_recordingFileName;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TWaveFactory", text);
}

// Two channels at most: the channel words and the document's views know no more.
bool RefuseManyChannels(TAudioFile* file, TFileName const& name, bool warn)
{
  if (file->m_channelCount <= 2)
    return false;
  if (warn)
    TExceptionThrower(true).SetAndThrow(TooManyChannelsText(name.qString(), file->m_channelCount));
  return true;
}

void TakeMarkers(TWave& document, TWaveMarkerSequence* markers)
{
  if (!markers)
    return;
  document.GetSavedWaveMarkers() = *markers;
  document.GetWaveMarkers() = *markers;
  document.GetWaveMarkers().Normalize(&document, true);
  document.GetSavedWaveMarkers().Normalize(&document, true);
  delete markers;
}

// ---- the settings that create and delete the factories ----

struct TPersistentFactorySetting
{
  char const* name;
  bool hasState;
  TDocFactory* (*create)();
  void (*forget)();
  TDocFactory* (*get)();
};

void* LoadFactory(void* data, TTaggedInputStream* shared)
{
  auto* setting = static_cast<TPersistentFactorySetting*>(data);
  TDocFactory* const factory = setting->create();
  if (factory && shared && setting->hasState)
    factory->RestoreState(*shared, setting->name);
  return data;
}

void SaveFactory(void* data, TTaggedOutputStream* shared)
{
  auto* setting = static_cast<TPersistentFactorySetting*>(data);
  TDocFactory* const factory = setting->get();
  if (factory && shared && setting->hasState)
    factory->WriteState(*shared, setting->name);
  setting->forget();
}

TPersistentFactorySetting s_unknownWave{"UnknownWaveDoc", true,
                                        []() -> TDocFactory*
                                        {
                                          delete g_unknownWaveDocFactory;
                                          return g_unknownWaveDocFactory = new TUnknownWaveDocFactory;
                                        },
                                        []()
                                        {
                                          delete g_unknownWaveDocFactory;
                                          g_unknownWaveDocFactory = nullptr;
                                        },
                                        []() -> TDocFactory* { return g_unknownWaveDocFactory; }};

TPersistentFactorySetting s_wave{"FactoryWave", true,
                                 []() -> TDocFactory*
                                 {
                                   delete g_waveFactory;
                                   return g_waveFactory = new TWaveFactory;
                                 },
                                 []()
                                 {
                                   delete g_waveFactory;
                                   g_waveFactory = nullptr;
                                 },
                                 []() -> TDocFactory* { return g_waveFactory; }};

void* LoadTemplateFactory(void* data, TTaggedInputStream*)
{
  delete g_waveTemplateFactory;
  g_waveTemplateFactory = new TWaveTemplateFactory;
  return data;
}

void SaveTemplateFactory(void*, TTaggedOutputStream*)
{
  delete g_waveTemplateFactory;
  g_waveTemplateFactory = nullptr;
}

TAutoSetting s_unknownWaveSetting("UnknownWaveDoc", &LoadFactory, &SaveFactory, &s_unknownWave);
TAutoSetting s_waveSetting("FactoryWave", &LoadFactory, &SaveFactory, &s_wave);
TAutoSetting s_templateSetting("TWaveTemplateFactory", &LoadTemplateFactory, &SaveTemplateFactory, nullptr);
} // namespace

// ---- the file being recorded ----

TFileName GetRecordingFileName()
{
  QMutexLocker const lock(&s_recordingMutex);
  return s_recordingFileName;
}

void SetRecordingFileName(TFileName const& name)
{
  QMutexLocker const lock(&s_recordingMutex);
  s_recordingFileName = name;
}

// ---- TWaveFactory ----

TDocFactory const* GetWaveKindFactory()
{
  static TWaveFactory const* const factory = new TWaveFactory;
  return factory;
}

TWaveFactory::TWaveFactory() : TDocFactory(kKindName, Tr("Audio File"), QString::fromLatin1(kId))
{
  SetIconName(QString::fromLatin1(kIconName));
  QString const music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (!music.isEmpty())
  {
    AddFolder(music);
    SetOpenFolder(music);
    QString const application = QCoreApplication::applicationName().isEmpty()
                                    ? QStringLiteral("varnelo")
                                    : QCoreApplication::applicationName();
    SetSaveFolder(QDir(music).filePath(application + QLatin1Char('/') + Tr("Audio Files")));
  }
}

QString TWaveFactory::GetPluralTitle() const
{
  return Tr("Audio Files");
}

QString TWaveFactory::GetAllFilesCaption() const
{
  return Tr("All known file types");
}

QString TWaveFactory::GetOpenFilterText() const
{
  return WaveOpenFilterText();
}

void TWaveFactory::SetHeaderlessDialog(THeaderlessDialog dialog)
{
  s_headerlessDialog = dialog;
}

TDocument* TWaveFactory::CreateFromFile(QObject* parent, TFileName const& name,
                                        QSharedPointer<TDocMemento> const& memento, bool warnOnError, int,
                                        bool canOpenDuplicate, TOpenArguments const* arguments, bool*, bool)
{
  TFileName const recording = GetRecordingFileName();
  if (!recording.IsEmpty() && recording.qString() == name.qString())
    return nullptr;
  TOpenArguments const defaults;
  TOpenArguments const& open = arguments ? *arguments : defaults;
  TSamplePattern headerless = g_defaultPcmPattern;
  if (open.headerless)
    SamplePatternFromSpecialAudioFileConfig(headerless, *open.headerless);
  TSamplePattern const* const pattern = open.noHeaderlessPattern && !open.headerless ? nullptr : &headerless;
  bool const warn = warnOnError && open.showErrors;

  // A condemned object may be a writer's view of the file (an encoded copy just saved, its bytes
  // described as samples): it goes before the lookup, as GetOrOpenAudioFile lets it go.
  DeleteCondemnedAudioFiles();
  TAudioFile* file = canOpenDuplicate ? nullptr : FindOpenAudioFile(name);
  bool isNew = false;
  if (!file)
  {
    THeaderlessBounds bounds;
    if (open.headerless)
    {
      bounds.headerSize = open.headerless->m_headerSize;
      bounds.tailSize = open.headerless->m_tailSize;
    }
    file = OpenAudioFileDecoding(parent, name, nullptr, warn, pattern, 0, EOpenNormal, true, false,
                                 open.refuseDecoding, true, bounds);
    isNew = file != nullptr;
  }
  if (!file)
    return nullptr;
  if (RefuseManyChannels(file, name, warn))
  {
    if (isNew)
      ReleaseAudioFileObject(file);
    return nullptr;
  }
  TWaveMementoRef const waveMemento = memento.dynamicCast<TWaveMemento>();
  try
  {
    auto document = std::make_unique<TWave>(file, name, true, waveMemento);
    LoadOpenedFileMarkers(*document);
    return document.release();
  }
  catch (TException const& exception)
  {
    if (warn && exception.HasMessage())
      TExceptionThrower(true).SetAndThrow(exception);
    return nullptr;
  }
}

TWave* TWaveFactory::CreateFromIndirectTemplateFile(QObject*, TFileName const& templateName, int templateMode,
                                                    bool)
{
  TWaveTemplate templ;
  if (!ReadWaveTemplateFile(templ, templateName, "WaveTemplate", ETaggedMode))
    return nullptr;
  QString const title = templateMode == 2 ? templateName.GetTitleQ(BWithoutExtension) : QString();
  TWave* const document = NewWave(templ.m_pattern, title);
  if (document && templ.m_attachFormat && templ.m_format.m_fileType != EFileTypeNone)
  {
    QSharedPointer<TAudioFileFormatConfig> const format(new TAudioFileFormatConfig(templ.m_format));
    document->SetSaveAs(format);
    document->GetFileType().AssignFromConfig(format->ToValues(), false);
  }
  return document;
}

TWave* TWaveFactory::CreateUnMounted(QStringList const&)
{
  return NewWave(g_defaultPcmPattern, QString());
}

QSharedPointer<TDocMemento> TWaveFactory::CreateDefaultDocMemento() const
{
  return QSharedPointer<TDocMemento>(new TWaveMemento());
}

TDocument* TWaveFactory::OpenHeaderlessFile(QObject* parent, TFileName const& name, int)
{
  if (!s_headerlessDialog)
    return nullptr;
  TSpecialAudioFileConfig config;
  if (!s_headerlessDialog(parent, config))
    return nullptr;
  TOpenArguments arguments;
  arguments.headerless = &config;
  arguments.noHeaderlessPattern = false;
  return CreateFromFile(parent, name, QSharedPointer<TDocMemento>(), true, 0, false, &arguments, nullptr,
                        false);
}

// ---- TUnknownWaveDocFactory ----

TUnknownWaveDocFactory::TUnknownWaveDocFactory()
    : TDocFactory(kKindName, Tr("Unknown Wave File"), QString::fromLatin1(kId))
{
}

QString TUnknownWaveDocFactory::GetPluralTitle() const
{
  return Tr("Unknown Wave Files");
}

// ---- filters ----

QString WaveOpenFilterText()
{
  // The reader takes RF64 too, so its own extension opens; saves still name Wave files .wav.
  QString text = Tr("{wav}Wave (*.wav;*.rf64)|*.wav;*.rf64") + QLatin1Char('|') +
                 Tr("{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd") + QStringLiteral("||") +
                 Tr("{avi}Video for Windows - Audio Track (*.avi)|*.avi");
  for (TFioPlugin const* module : GetFioPlugins())
    if (module->CanRead() && !(module->flags & TFioPluginDescriptor::EHidden) &&
        !module->openFilter.isEmpty())
      text += QLatin1Char('|') + module->openFilter;
  return text;
}

void BuildWaveOpenFilter(TFileNameFilterSet& filters)
{
  QString const all = QStringLiteral("{all}") + Tr("All known file types");
  filters =
      TFileNameFilterSet(WaveOpenFilterText(), reinterpret_cast<char16_t const*>(all.utf16()), u"", true);
}

void BuildWaveSaveFilter(TFileNameFilterSet& filters, int saveMode, QString const& writingOptions)
{
  if (saveMode == 7 && writingOptions.startsWith(QLatin1Char('P')))
  {
    QString const text = Tr("{wav}Wave (*.wav)|*.wav") + QLatin1Char('|');
    filters = TFileNameFilterSet(text, u"", u"", true);
    return;
  }
  GetAudioFileSaveFilters(filters);
}

// ---- new documents ----

TWave* NewWave(TSamplePattern const& pattern, QString const& title)
{
  bool const dualMono = pattern.m_channelMask == 0x3 && !pattern.m_interleaved;
  return new TWave(pattern, dualMono, title);
}

TWave* NewWaveLike(TWave const& document)
{
  TSamplePattern pattern = document;
  pattern.m_interleaved = document.GetFileCount() != 2;
  return NewWave(pattern, QString());
}

TWave* NewWaveFromRange(TFileName const* name, TWave& source, bool monoToStereo, frame_t start, frame_t end,
                        int flags, uint64_t channelMask)
{
  return new TWave(name, source, monoToStereo, start, end, flags, channelMask);
}

void SetPreviewOnly(TWave& document, bool previewOnly)
{
  document.SetPreviewOnly(previewOnly ? 1 : 0);
  document.SetHasLimitedLife(previewOnly);
}

TWave* CreateNewWave(TAudioFile* file, TFileName const& name, TWaveMarkerSequence* markers, bool takeFile,
                     TWaveMementoRef const& memento, bool copyIntoNew, TSamplePattern const* pattern)
{
  std::unique_ptr<TWaveMarkerSequence> owned(markers);
  if (!file || file->m_channelCount > 2)
    return nullptr;
  if (!copyIntoNew)
  {
    auto document = std::make_unique<TWave>(file, name, takeFile, memento);
    TakeMarkers(*document, owned.release());
    return document.release();
  }
  std::unique_ptr<TWave> document(
      NewWave(pattern ? *pattern : static_cast<TSamplePattern const&>(*file), QString()));
  auto temporary = std::make_unique<TWave>(file, name, true, TWaveMementoRef());
  temporary->AddToMenuHistory(false);
  CopyChannelsInto(*document, 0, 3, *temporary, 0);
  document->_SetChangedStatus(true);
  TakeMarkers(*document, owned.release());
  temporary.reset();
  return document.release();
}

void CopyChannelsInto(TWave& target, frame_t position, uint64_t channels, TWave& source, frame_t cutPosition)
{
  target.Lock();
  source.Lock();
  try
  {
    QVector<TVirtualWave>& from = source.GetChannels();
    QVector<TVirtualWave>& to = target.GetChannels();
    if (cutPosition > 0 && cutPosition < source.GetLength())
    {
      for (int c = 0; c < std::min<int>(source.m_channelCount, from.size()); ++c)
        from[c].RemoveRange(cutPosition, from[c].GetLength() - 1);
      source.EqualizeChannelLengths(true, true);
    }
    if ((channels & 1) && !to.isEmpty() && !from.isEmpty())
      to[0].OverwriteWithCopyOf(&from[0], position);
    if ((channels & 2) && to.size() > 1 && !from.isEmpty())
      to[1].OverwriteWithCopyOf(&from[(channels & 1) && from.size() > 1 && source.m_channelCount > 1 ? 1 : 0],
                                position);
    for (int c = 0; c < std::min<int>(2, from.size()); ++c)
      from[c].Clear();
  }
  catch (...)
  {
    source.Unlock();
    target.Unlock();
    throw;
  }
  source.Unlock();
  target.Unlock();
}

TWave* AdoptRenderedAudio(int* writtenFileCode, TFilePlacement const& placement, TAudioObject* source,
                          QUuid const& originator, TFrameRangeList const* regions, frame_t start, frame_t end,
                          frame_t target, TAudioFile* file, TWaveMarkerSequence* markers, bool newFile,
                          bool selectResult, bool undoable, bool untitledCopy, int masterSectionUse,
                          QString const& operationName, int applyMode, TClipPlacement const& montageTarget)
{
  // The target value carries the processed channels; 0 (none given) stands for all of them.
  return TakeOverRenderedFile(QTime::currentTime(), placement, writtenFileCode ? *writtenFileCode : 0, source,
                              originator.isNull() ? nullptr : &originator, regions, start, end,
                              target > 0 ? uint64_t(target) : ~uint64_t(0), file, markers, newFile,
                              selectResult, undoable, untitledCopy, masterSectionUse, operationName,
                              applyMode, nullptr, montageTarget);
}
