/*
 * Computes the values of automatic text variables such as "@SrceName@" for one context: source
 * name, destination, sample pattern and document data. A static table, shared by the sets and
 * filled on the first lookup, maps a code to a function that takes the set and returns the text.
 * The constructors, SetDocument and SetContext store their data first and then have Update run
 * those functions. The results stay in m_autoVariables as a snapshot until the next Update, and
 * the hint menus read that snapshot.
 */
#include "source/variables/TContextualVariableSet.h"

#include "core/runtime/TTime.h"
#include "platform/ambrel/TDocument.h"
#include "source/documents/TAudioObject.h"
#include "source/variables/TTextVariableSet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QUuid>

#ifndef VARNELO_VERSION_TEXT
// Used when the build defines no version. A build's own value must be a quoted string literal,
// because QStringLiteral accepts nothing else.
#define VARNELO_VERSION_TEXT "0.0.0"
#endif

namespace
{
using TValueFunction = QString (*)(TContextualVariableSet const& set, QString const& code);

QHash<QString, TValueFunction>& ValueTable()
{
  static QHash<QString, TValueFunction> table;
  return table;
}

TTime (*s_clock)() = nullptr;

// In file name mode 1 a colon becomes a full stop, so "14:05" gives "14.05"; other modes keep it.
// The numbered dates come through here too, since two of them use the system locale's date and
// time format.
QString ColonRule(TContextualVariableSet const& set, QString text)
{
  if (set.GetFileNameMode() == 1)
    text.replace(QLatin1Char(':'), QLatin1Char('.'));
  return text;
}

QString FormatNow(char const* format)
{
  return GetVariablesClockTime().ToString(format).qString();
}

QDateTime NowDateTime()
{
  return QDateTime::fromSecsSinceEpoch(GetVariablesClockTime().m_time);
}

QString ProductName()
{
  return QStringLiteral("Varnelo Bavo");
}

// The title is taken with its extension because a folder name may contain a dot: "Mix.v2" must not
// shrink to "Mix".
QString WellFormedTitle(TFileName const& folder)
{
  return TFileName::MakeGoodElementFormat(folder.GetTitle(BWithExtension), true, false, 0);
}

void InitMapGlobalStuff(QHash<QString, TValueFunction>& table)
{
  table.insert(QStringLiteral("@Varnelo@"),
               [](TContextualVariableSet const&, QString const&) { return ProductName(); });
  table.insert(QStringLiteral("@VarneloVersion@"), [](TContextualVariableSet const&, QString const&)
               { return QStringLiteral(VARNELO_VERSION_TEXT); });
  table.insert(QStringLiteral("@VarneloAndVersion@"), [](TContextualVariableSet const&, QString const&)
               { return ProductName() + QLatin1Char(' ') + QStringLiteral(VARNELO_VERSION_TEXT); });
}

void InitMapFileNames(QHash<QString, TValueFunction>& table)
{
  table.insert(QStringLiteral("@SrceName@"), [](TContextualVariableSet const& s, QString const&)
               { return s.GetSourceFileName().GetTitleQ(BWithoutExtension); });
  table.insert(QStringLiteral("@SrceNameExt@"), [](TContextualVariableSet const& s, QString const&)
               { return s.GetSourceFileName().GetTitleQ(BWithExtension); });
  table.insert(QStringLiteral("@SrceExt@"), [](TContextualVariableSet const& s, QString const&)
               { return s.GetSourceFileName().GetExtension().qString(); });
  table.insert(QStringLiteral("@SrcePath@"), [](TContextualVariableSet const& s, QString const&)
               { return QDir::toNativeSeparators(s.GetSourceFileName().qString()); });
  // The source is a file, so one GetPath gives its folder and a second one the folder above. The
  // destination is already held as a folder, so its two variables go up one step less.
  table.insert(QStringLiteral("@SrceEnclosingFolder@"), [](TContextualVariableSet const& s, QString const&)
               { return WellFormedTitle(s.GetSourceFileName().GetPath()); });
  table.insert(QStringLiteral("@SrceEnclosingFolder2@"), [](TContextualVariableSet const& s, QString const&)
               { return WellFormedTitle(s.GetSourceFileName().GetPath().GetPath()); });
  table.insert(QStringLiteral("@Name@"),
               [](TContextualVariableSet const& s, QString const&) { return s.GetDestTitle(); });
  table.insert(QStringLiteral("@NameExt@"),
               [](TContextualVariableSet const& s, QString const&)
               {
                 // Without an extension the full stop is left out too: "Song", not "Song.".
                 if (s.GetDestExtension().isEmpty())
                   return s.GetDestTitle();
                 return s.GetDestTitle() + QLatin1Char('.') + s.GetDestExtension();
               });
  table.insert(QStringLiteral("@Ext@"),
               [](TContextualVariableSet const& s, QString const&) { return s.GetDestExtension(); });
  table.insert(QStringLiteral("@Path@"), [](TContextualVariableSet const& s, QString const&)
               { return QDir::toNativeSeparators(s.GetDestFolder().qString()); });
  table.insert(QStringLiteral("@EnclosingFolder@"), [](TContextualVariableSet const& s, QString const&)
               { return WellFormedTitle(s.GetDestFolder()); });
  table.insert(QStringLiteral("@EnclosingFolder2@"), [](TContextualVariableSet const& s, QString const&)
               { return WellFormedTitle(s.GetDestFolder().GetPath()); });
}

void InitMapAudioStuff(QHash<QString, TValueFunction>& table)
{
  table.insert(QStringLiteral("@SampleRate@"), [](TContextualVariableSet const& s, QString const&)
               { return QString::number(s.GetSamplePattern().m_sampleRate); });
  table.insert(QStringLiteral("@SampleRate2@"), [](TContextualVariableSet const& s, QString const&)
               { return s.GetSamplePattern().GetSampleRateText(false); });
  table.insert(QStringLiteral("@SampleRate3@"), [](TContextualVariableSet const& s, QString const&)
               { return s.GetSamplePattern().GetSampleRateText(true); });
  // Shortens the text of @SampleRate3@: "44.1 kHz" becomes "44.1k".
  table.insert(QStringLiteral("@SampleRate4@"),
               [](TContextualVariableSet const& s, QString const&)
               {
                 return s.GetSamplePattern().GetSampleRateText(true).replace(QStringLiteral(" kHz"),
                                                                             QStringLiteral("k"));
               });
  table.insert(QStringLiteral("@NumBits@"),
               [](TContextualVariableSet const& s, QString const&)
               {
                 // The sign selects the suffix: -32 gives "32f" and -64 gives "64f". Another
                 // negative count only loses its sign, so -24 gives "24", while 16 stays "16".
                 int const bits = s.GetSamplePattern().GetSignedBitCount();
                 if (bits == -64)
                   return QStringLiteral("64f");
                 if (bits == -32)
                   return QStringLiteral("32f");
                 return QString::number(unsigned(bits < 0 ? -bits : bits));
               });
  table.insert(QStringLiteral("@NumChannels@"), [](TContextualVariableSet const& s, QString const&)
               { return QString::number(s.GetSamplePattern().m_channelCount); });
  table.insert(QStringLiteral("@MonoStereo@"),
               [](TContextualVariableSet const& s, QString const&)
               {
                 int const count = s.GetSamplePattern().m_channelCount;
                 if (count == 0 || count == 2)
                   return QCoreApplication::translate("Audio", "Stereo");
                 if (count == 1)
                   return QCoreApplication::translate("Audio", "Mono");
                 return QCoreApplication::translate("Audio", "Multi-channel (%1)").arg(count);
               });
}

// The table holds plain function pointers, which cannot carry an index, so the index is a template
// argument and each date has a function of its own.
template<int Index> QString DateValue(TContextualVariableSet const& set, QString const&)
{
  return ColonRule(set, GetCurrentDateText(Index));
}

// Recurses at compile time from 200 to 213 and inserts @Date1@ to @Date14@. The test must be if
// constexpr: with a plain if the compiler would go on instantiating the next index.
template<int Index> void InsertDates(QHash<QString, TValueFunction>& table)
{
  if constexpr (Index <= 213)
  {
    table.insert(QStringLiteral("@Date%1@").arg(Index - 199), &DateValue<Index>);
    InsertDates<Index + 1>(table);
  }
}

void InitMapDate(QHash<QString, TValueFunction>& table)
{
  InsertDates<200>(table);
  table.insert(QStringLiteral("@ThisYear@"), [](TContextualVariableSet const&, QString const&)
               { return NowDateTime().toString(QStringLiteral("yyyy")); });
}

void InitMapTime(QHash<QString, TValueFunction>& table)
{
  table.insert(QStringLiteral("@Time1@"), [](TContextualVariableSet const& s, QString const&)
               { return ColonRule(s, FormatNow("%H:%M")); });
  table.insert(QStringLiteral("@Time2@"), [](TContextualVariableSet const& s, QString const&)
               { return ColonRule(s, FormatNow("%I:%M %p")); });
  table.insert(QStringLiteral("@Time3@"), [](TContextualVariableSet const& s, QString const&)
               { return ColonRule(s, FormatNow("%H:%M:%S")); });
  table.insert(QStringLiteral("@Time4@"), [](TContextualVariableSet const& s, QString const&)
               { return ColonRule(s, FormatNow("%H:%M:%S %p")); });
}

template<int Digits> QString RandomValue(TContextualVariableSet const& set, QString const&)
{
  // Starting 9 - Digits characters into the nine zeros leaves Digits of them: for 4 the pointer
  // skips five and the pattern is "0000". More than 9 digits would need a longer array.
  static char const kZeros[] = "000000000";
  return QString::fromLatin1(set.GetRandomizer().GetRandomString(kZeros + (9 - Digits)).c_str());
}

void InitMapRandom(QHash<QString, TValueFunction>& table)
{
  table.insert(QStringLiteral("@Uuid@"),
               [](TContextualVariableSet const&, QString const&) { return QUuid::createUuid().toString(); });
  table.insert(QStringLiteral("@Random1@"), &RandomValue<1>);
  table.insert(QStringLiteral("@Random2@"), &RandomValue<2>);
  table.insert(QStringLiteral("@Random3@"), &RandomValue<3>);
  table.insert(QStringLiteral("@Random4@"), &RandomValue<4>);
  table.insert(QStringLiteral("@Random5@"), &RandomValue<5>);
  table.insert(QStringLiteral("@Random6@"), &RandomValue<6>);
  table.insert(QStringLiteral("@Random7@"), &RandomValue<7>);
  table.insert(QStringLiteral("@Random8@"), &RandomValue<8>);
  table.insert(QStringLiteral("@Random9@"), &RandomValue<9>);
}

// A quick test for either marker. The "%" in "50%" counts as well, so true means only that a code
// may be there.
bool HoldsCode(QString const& text)
{
  return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('@'));
}
} // namespace

// The source name starts empty, and SetDocument fills it in when there is a document. SetDocument
// also runs Update, which works on the auto variables already set by the initialiser list.
TContextualVariableSet::TContextualVariableSet(int fileNameMode, TTextVariableSet const& variables,
                                               TDocument const* document, TSamplePattern const* pattern,
                                               TFileName const& destination)
    : TAbstractContextData(TFileName(), destination), m_context(document),
      m_userVariables(variables.m_userVariables.GetVariables()),
      m_autoVariables(variables.m_autoVariables.GetVariables()),
      m_snippets(variables.m_snippets.stringList()), m_fileNameMode(fileNameMode)
{
  SetDocument(document, pattern);
}

TContextualVariableSet::TContextualVariableSet(int fileNameMode, TTextVariableSet const& variables,
                                               TFileName const& source, TFileName const& destination,
                                               TSamplePattern const& pattern)
    : TAbstractContextData(source, destination), m_pattern(pattern),
      m_userVariables(variables.m_userVariables.GetVariables()),
      m_autoVariables(variables.m_autoVariables.GetVariables()),
      m_snippets(variables.m_snippets.stringList()), m_fileNameMode(fileNameMode)
{
  Update();
}

TContextualVariableSet::~TContextualVariableSet() = default;

// Update is not called: the auto values are copied as they stand, so both sets show the same time,
// @Uuid@ and random texts.
TContextualVariableSet& TContextualVariableSet::operator=(TContextualVariableSet const& other)
{
  if (this == &other)
    return *this;
  TAbstractContextData::operator=(other);
  m_fileNameMode = other.m_fileNameMode;
  m_pattern = other.m_pattern;
  m_context = other.m_context;
  m_userVariables = other.m_userVariables;
  m_autoVariables = other.m_autoVariables;
  m_snippets = other.m_snippets;
  return *this;
}

// The pattern passed in wins, then the document itself if it is an audio object, then the default.
// Without a document the earlier source name and context stay as they were.
void TContextualVariableSet::SetDocument(TDocument const* document, TSamplePattern const* pattern)
{
  if (document)
  {
    SetSourceFileName(document->GetFileName(0));
    auto const* object = dynamic_cast<TAudioObject const*>(document);
    if (pattern)
      m_pattern = *pattern;
    else if (object)
      m_pattern = *object;
    else
      m_pattern = g_defaultPcmPattern;
    if (object)
      object->FillVariableContext(m_context);
  }
  else
  {
    m_pattern = pattern ? *pattern : g_defaultPcmPattern;
  }
  // Last, because the values are computed from the name, pattern and context set above.
  Update();
}

void TContextualVariableSet::SetContext(TDocumentVariableContext const& context)
{
  m_context = context;
  Update();
}

// Time, @Uuid@ and random values are computed afresh, so they can differ after each call. A code
// that the table does not know gets an empty value, which replaces the earlier one.
void TContextualVariableSet::Update()
{
  for (TTextVariable& variable : m_autoVariables)
    variable.m_value = GetAutoVariableValue(*this, variable.m_code);
}

namespace
{
// Each variable inserts its code and shows it with its value.
THintSubMenu VariablesSubMenu(char const* title, QList<TTextVariable> const& variables, char const* command)
{
  THintSubMenu sub;
  sub.title = QCoreApplication::translate("VariablesAndSnippets", title);
  for (TTextVariable const& variable : variables)
  {
    // Skipped before either list grows, so entries and labels keep the same length and an index
    // means the same variable in both.
    if (variable.m_code.isEmpty())
      continue;
    sub.entries << variable.m_code;
    sub.labels << variable.m_code + QLatin1Char('\t') + variable.m_value;
  }
  sub.commands << command;
  return sub;
}
} // namespace

// Shows the auto values of the last Update; it computes none itself. QT_TRANSLATE_NOOP only marks
// a title for translation, and VariablesSubMenu looks the translation up.
QList<THintSubMenu> TContextualVariableSet::GetHintSubMenus() const
{
  THintSubMenu snippets;
  snippets.title = QCoreApplication::translate("VariablesAndSnippets", "Text Snippets");
  snippets.entries = m_snippets;
  snippets.commands << "ActEditTextSnippets";
  return {VariablesSubMenu(QT_TRANSLATE_NOOP("VariablesAndSnippets", "Custom Variables"), m_userVariables,
                           "ActEditCustomVariables"),
          VariablesSubMenu(QT_TRANSLATE_NOOP("VariablesAndSnippets", "Auto Variables"), m_autoVariables,
                           "ActEditAutoVariables"),
          snippets};
}

// Sets values by code and appends a variable for a code not found. The search does not stop at the
// first match, so duplicates of a code get the same value.
void TContextualVariableSet::MergeUserVariables(QHash<QString, QString> const& values)
{
  for (auto it = values.cbegin(); it != values.cend(); ++it)
  {
    QString const& key = it.key();
    // Something must stand between the two percent signs: "%%" has size 2 and is skipped, while
    // "%Take%" passes and, if new, is named "Take". The size test also rejects a single "%", which
    // both starts and ends with the sign.
    if (key.size() <= 2 || !key.startsWith(QLatin1Char('%')) || !key.endsWith(QLatin1Char('%')))
      continue;
    bool matched = false;
    for (TTextVariable& variable : m_userVariables)
      if (variable.m_code == key)
      {
        variable.m_value = it.value();
        matched = true;
      }
    if (!matched)
      m_userVariables.append(
          TTextVariable(TTextVariable::EUser, 0, key, QString(), key.mid(1, key.size() - 2), it.value(), 0));
  }
}

// Codes come back as they were typed. Text without a marker is returned as given, with no
// conversion.
TString<char> TContextualVariableSet::ResolveText(TString<char> const& text) const
{
  QString const wide = QString::fromUtf8(text.c_str());
  if (!HoldsCode(wide))
    return text;
  return TString<char>(wide.toUtf8().constData());
}

bool TContextualVariableSet::ResolveText(QString&, int) const
{
  return false;
}

bool TContextualVariableSet::ResolveTexts(QStringList const&) const
{
  return false;
}

bool TContextualVariableSet::ResolveBytes(QByteArray&) const
{
  return false;
}

// The code must match exactly, case and "@" signs included; an unknown one gives an empty string.
QString GetAutoVariableValue(TContextualVariableSet const& set, QString const& code)
{
  QHash<QString, TValueFunction>& table = ValueTable();
  // The reference taken above remains good, since InitAutoVariableTable fills the same static
  // table.
  if (table.isEmpty())
    InitAutoVariableTable();
  TValueFunction const function = table.value(code, nullptr);
  return function ? function(set, code) : QString();
}

void InitAutoVariableTable()
{
  QHash<QString, TValueFunction>& table = ValueTable();
  InitMapGlobalStuff(table);
  InitMapFileNames(table);
  InitMapAudioStuff(table);
  InitMapDate(table);
  InitMapTime(table);
  InitMapRandom(table);
}

// Indices 201 to 213 select entry index - 201: 211 gives entry 10, "%Y-%m-%d", the text of
// @Date12@. An index outside that range gets the last format below, and 200, the index of @Date1@,
// relies on this.
QString GetCurrentDateText(int index)
{
  static char const* const kFormats[] = {"%B %d, %Y", "%d-%m-%Y", "%d-%m-%y", "%m-%d-%Y", "%m-%d-%y",
                                         "%B %Y",     "%B, %Y",   "%m-%Y",    nullptr,    nullptr,
                                         "%Y-%m-%d",  "%Y%m%d",   "%y-%m-%d"};
  int const i = index - 201;
  // Entries 8 and 9 are null in the array, so these two tests must come before the lookup, or
  // FormatNow would be handed a null format.
  if (i == 8)
    return QLocale::system().toString(NowDateTime(), QLocale::ShortFormat);
  if (i == 9)
    return QLocale::system().toString(NowDateTime(), QLocale::LongFormat);
  if (i >= 0 && i <= 12)
    return FormatNow(kFormats[i]);
  return FormatNow("%d %B %Y");
}

TTime GetVariablesClockTime()
{
  return s_clock ? s_clock() : TTime();
}

// A fixed clock makes the date and time values repeatable; null goes back to a default TTime.
// Values already computed stay until the next Update.
void SetVariablesClock(TTime (*clock)())
{
  s_clock = clock;
}

// Runs Update so that a menu built afterwards shows current values. Nothing happens without a
// context, with an empty holder, when bit 0x10 is not set in flags, or when the object is not a
// TContextualVariableSet.
void RefreshHintMenuContext(void*, THintMenu*, int flags, ShAbstractContextData* context)
{
  if (!context || !*context || !(flags & 0x10))
    return;
  if (auto* set = dynamic_cast<TContextualVariableSet*>(context->get()))
    set->Update();
}
