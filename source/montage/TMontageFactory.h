// TMontageFactory: the document factory of montages ("AudioMontage", id "200"): it opens ".mon"
// files (and montages stored as ".xml") through the montage file code. TXmlDocFactory ("Xml", id
// "923") only makes the XML document type and its filter known. Both are created when the settings
// load ("FactoryMontage", "Xml") and deleted when they are saved at quit. Main thread only.
#pragma once

#include "platform/ambrel/TDocFactory.h"

#include <QStringList>

#include <cstdint>
#include <functional>

class TMontage;
class TSamplePattern;

class TMontageFactory : public TDocFactory
{
public:
  TMontageFactory();

  // OpenMontageFile with the template mode, the out flag (retitled), warnOnError and canConvert.
  TDocument* CreateFromFile(QObject* parent, TFileName const& name,
                            QSharedPointer<TDocMemento> const& memento, bool warnOnError, int templateMode,
                            bool canOpenDuplicate, TOpenArguments const* arguments, bool* outFlag,
                            bool canConvert) override;
  QString GetOpenFilterText() const override;

  // The document type of a foreign file a montage can be made from, by extension (any case):
  // "adl" 1024, "xml" 8192, "dat" 2048, "cue" and "txt" 4096, else 0.
  static int GetConvertibleDocType(TFileName const& name);
  // Only a montage stored as XML (type 8192) converts; null for every other type.
  TDocument* CreateFromConvertibleFile(QObject* parent, TFileName const& name);

  // A new, untitled montage of the pattern; without one, of stereo 16-bit at the rate the user
  // chooses ("Select for the New Audio Montage"). Null when the user cancelled.
  TMontage* CreateEmpty(QObject* parent, TSamplePattern const* pattern);
  using TDocFactory::CreateEmpty;
  // A new, untitled montage of 32-bit float stereo at 44100 Hz standing for files that are not
  // mounted. The framework keeps no mount mark, so the names are not recorded.
  TMontage* CreateUnMounted(QObject* parent, QStringList const& names);
  // The rate question of a new montage: true with the rate chosen. The user interface installs its
  // dialog; without one the rate stays as offered (44100 Hz).
  using TRateQuestion = std::function<bool(QObject* parent, int32_t& rate, QString const& caption)>;
  static void SetRateQuestion(TRateQuestion question);
};

class TXmlDocFactory : public TDocFactory
{
public:
  TXmlDocFactory();
  QString GetOpenFilterText() const override;
};

// The factories while the settings exist (null before loading and after saving).
extern TMontageFactory* g_montageFactory;
extern TXmlDocFactory* g_xmlDocFactory;
