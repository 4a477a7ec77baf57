#include "source/montage/TMontageFactory.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

TMontageFactory* g_montageFactory = nullptr;
TXmlDocFactory* g_xmlDocFactory = nullptr;

namespace
{
TMontageFactory::TRateQuestion& RateQuestion()
{
  static TMontageFactory::TRateQuestion question;
  return question;
}

QString Tr(char const* text)
{
  return QCoreApplication::translate("TMontageFactory", text);
}

void* LoadMontageFactory(void* data, TTaggedInputStream* shared)
{
  delete g_montageFactory;
  g_montageFactory = new TMontageFactory;
  if (shared)
    g_montageFactory->RestoreState(*shared, "FactoryMontage");
  return data;
}

void SaveMontageFactory(void*, TTaggedOutputStream* shared)
{
  if (g_montageFactory && shared)
    g_montageFactory->WriteState(*shared, "FactoryMontage");
  delete g_montageFactory;
  g_montageFactory = nullptr;
}

void* LoadXmlFactory(void* data, TTaggedInputStream* shared)
{
  delete g_xmlDocFactory;
  g_xmlDocFactory = new TXmlDocFactory;
  if (shared)
    g_xmlDocFactory->RestoreState(*shared, "Xml");
  return data;
}

void SaveXmlFactory(void*, TTaggedOutputStream* shared)
{
  if (g_xmlDocFactory && shared)
    g_xmlDocFactory->WriteState(*shared, "Xml");
  delete g_xmlDocFactory;
  g_xmlDocFactory = nullptr;
}

TAutoSetting s_montageFactorySetting("FactoryMontage", &LoadMontageFactory, &SaveMontageFactory, nullptr);
TAutoSetting s_xmlFactorySetting("Xml", &LoadXmlFactory, &SaveXmlFactory, nullptr);
} // namespace

TMontageFactory::TMontageFactory()
    : TDocFactory(QByteArrayLiteral("AudioMontage"), Tr("Audio Montage"), QStringLiteral("200"))
{
  SetIconName(QStringLiteral("montage"));
  QString const music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (!music.isEmpty())
  {
    AddFolder(music);
    QString const application = QCoreApplication::applicationName().isEmpty()
                                    ? QStringLiteral("varnelo")
                                    : QCoreApplication::applicationName();
    QString const folder = QDir(music).filePath(application + QLatin1Char('/') + Tr("Audio Montages"));
    SetOpenFolder(folder);
    SetSaveFolder(folder);
  }
}

TDocument* TMontageFactory::CreateFromFile(QObject* parent, TFileName const& name,
                                           QSharedPointer<TDocMemento> const& memento, bool warnOnError,
                                           int templateMode, bool canOpenDuplicate,
                                           TOpenArguments const* arguments, bool* outFlag, bool canConvert)
{
  (void)memento;
  (void)canOpenDuplicate;
  (void)arguments;
  return OpenMontageFile(parent, name, templateMode, outFlag, warnOnError, canConvert);
}

QString TMontageFactory::GetOpenFilterText() const
{
  return Tr("{mon}Audio Montage (*.mon)|*.mon|");
}

int TMontageFactory::GetConvertibleDocType(TFileName const& name)
{
  struct
  {
    char const* extension;
    int type;
  } const types[] = {{"adl", 1024}, {"xml", 8192}, {"dat", 2048}, {"cue", 4096}, {"txt", 4096}};
  QString const extension = name.GetExtension().qString();
  for (auto const& t : types)
    if (extension.compare(QLatin1String(t.extension), Qt::CaseInsensitive) == 0)
      return t.type;
  return 0;
}

TDocument* TMontageFactory::CreateFromConvertibleFile(QObject* parent, TFileName const& name)
{
  if (GetConvertibleDocType(name) != 8192)
    return nullptr;
  return OpenMontageFile(parent, name, 0, nullptr, true, true);
}

TXmlDocFactory::TXmlDocFactory()
    : TDocFactory(QByteArrayLiteral("Xml"), Tr("XML File"), QStringLiteral("923"))
{
}

QString TXmlDocFactory::GetOpenFilterText() const
{
  return Tr("{xml}XML File (*.xml)|*.xml");
}

void TMontageFactory::SetRateQuestion(TRateQuestion question)
{
  RateQuestion() = std::move(question);
}

TMontage* TMontageFactory::CreateEmpty(QObject* parent, TSamplePattern const* pattern)
{
  TSamplePattern chosen;
  if (pattern)
    chosen = *pattern;
  else
  {
    chosen = TSamplePattern(EFormatInt16, 2, true, 44100);
    chosen.SetNumChannels(2, 0, 0);
    int32_t rate = chosen.m_sampleRate;
    if (RateQuestion() && !RateQuestion()(parent, rate, Tr("Select for the New Audio Montage")))
      return nullptr;
    chosen.SetSampleRate(rate);
  }
  auto* const montage = new TMontage(chosen, 0, QString());
  montage->SetInitialised();
  return montage;
}

TMontage* TMontageFactory::CreateUnMounted(QObject*, QStringList const& names)
{
  auto* const montage = new TMontage(TSamplePattern::DefaultFloat(), 0, QString());
  montage->SetInitialised();
  montage->SetIsMounted(names, false);
  return montage;
}
