/*
 * Keeps the framework's message titles and the values that replace "$...$" variables in texts. The
 * tables hold English literals, and one shared store is filled from them on first use, so callers
 * get English titles and marks until Init puts the translations in. A mutex guards the store, and
 * translating is done outside it because the translator can come back into the replacement here.
 * The platform words are not stored: they are translated each time a text contains them.
 */
#include "platform/ambrel/TAmbrelText.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace
{
struct TToken
{
  char const* name;
  char const* value; // English value until Init translates it
};

// The help-text marks; their texts stay short because they open a paragraph.
TToken const kMarks[] = {
    {"$INFO$", QT_TRANSLATE_NOOP("Ambrel", "Note: ")},
    {"$TIP$", QT_TRANSLATE_NOOP("Ambrel", "Tip: ")},
    {"$EXCLAM$", QT_TRANSLATE_NOOP("Ambrel", "Warning: ")},
    {"$CHECK$", "\u2714 "},
    {"$CHECK_RED$", "<span style=\"color:red\">\u2714</span> "},
};
// Sizes the array in the store and bounds the loops over it, so a new row in kMarks needs no
// second change here.
constexpr int kMarkCount = int(sizeof(kMarks) / sizeof(kMarks[0]));

// Indexed directly by ETitle, so the order must follow the enum: ETitleError is 2 and finds
// "Error".
char const* const kTitles[] = {
    QT_TRANSLATE_NOOP("Ambrel", "Information"),
    QT_TRANSLATE_NOOP("Ambrel", "Warning"),
    QT_TRANSLATE_NOOP("Ambrel", "Error"),
    QT_TRANSLATE_NOOP("Ambrel", "Question"),
};
constexpr int kTitleCount = int(sizeof(kTitles) / sizeof(kTitles[0]));

// Translators call in from any thread while the main thread may set the texts.
struct TTexts
{
  // Guards the members below. It is not recursive: a thread that holds it must not call anything
  // that locks it again.
  QMutex mutex;
  QString applicationName;
  QString marks[kMarkCount];
  QString titles[kTitleCount];

  TTexts()
  {
    for (int i = 0; i < kMarkCount; ++i)
      marks[i] = QString::fromUtf8(kMarks[i].value);
    for (int i = 0; i < kTitleCount; ++i)
      titles[i] = QString::fromUtf8(kTitles[i]);
  }
};

TTexts& Texts()
{
  // Built by the first caller; the language runs this initialisation once even when several
  // threads arrive together.
  static TTexts texts;
  return texts;
}
} // namespace

void TAmbrelText::Init()
{
  // Translated outside the lock: translating may itself replace tokens.
  QString marks[kMarkCount];
  QString titles[kTitleCount];
  for (int i = 0; i < kMarkCount; ++i)
    marks[i] = QCoreApplication::translate("Ambrel", kMarks[i].value);
  for (int i = 0; i < kTitleCount; ++i)
    titles[i] = QCoreApplication::translate("Ambrel", kTitles[i]);
  TTexts& texts = Texts();
  // Only finished strings are copied under the lock, so a reader gets either all the old texts or
  // all the new ones.
  QMutexLocker const lock(&texts.mutex);
  for (int i = 0; i < kMarkCount; ++i)
    texts.marks[i] = marks[i];
  for (int i = 0; i < kTitleCount; ++i)
    texts.titles[i] = titles[i];
}

void TAmbrelText::SetApplicationName(QString const& name)
{
  TTexts& texts = Texts();
  QMutexLocker const lock(&texts.mutex);
  texts.applicationName = name;
}

// A value outside the table gives an empty string. The result is a copy, so it stays valid when
// Init later replaces the titles.
QString TAmbrelText::GetTitle(ETitle title)
{
  TTexts& texts = Texts();
  QMutexLocker const lock(&texts.mutex);
  return title >= 0 && title < kTitleCount ? texts.titles[title] : QString();
}

namespace
{
struct TWordToken
{
  char const* name;
  char const* value;
};

// The platform's words for what the texts name generically.
TWordToken const kWords[] = {
    {"$theExplorer$", QT_TRANSLATE_NOOP("Ambrel", "the file manager")},
    {"$Explorer$", QT_TRANSLATE_NOOP("Ambrel", "File Manager")},
#ifdef Q_OS_MACOS
    {"$CtrlKey$", QT_TRANSLATE_NOOP("Ambrel", "Command key")},
    {"$AltKey$", QT_TRANSLATE_NOOP("Ambrel", "Option key")},
    {"$WinKey$", QT_TRANSLATE_NOOP("Ambrel", "Control key")},
#else
    {"$CtrlKey$", QT_TRANSLATE_NOOP("Ambrel", "Ctrl key")},
    {"$AltKey$", QT_TRANSLATE_NOOP("Ambrel", "Alt key")},
    {"$WinKey$", QT_TRANSLATE_NOOP("Ambrel", "Meta key")},
#endif
    {"$ShiftKey$", QT_TRANSLATE_NOOP("Ambrel", "Shift key")},
};
} // namespace

// The closing "$" belongs to each name, so "$CHECK$" does not match inside "$CHECK_RED$" and the
// order of the rows does not matter.
void TAmbrelText::ReplaceTokenVariables(QString& text)
{
  if (!text.contains(u'$'))
    return;
  // Translated before the lock: the translator itself replaces tokens.
  for (TWordToken const& word : kWords)
    if (text.contains(QLatin1String(word.name)))
      text.replace(QLatin1String(word.name), QCoreApplication::translate("Ambrel", word.value));
  TTexts& texts = Texts();
  QMutexLocker const lock(&texts.mutex);
  QString const appName =
      texts.applicationName.isEmpty() ? QCoreApplication::applicationName() : texts.applicationName;
  text.replace(QLatin1String("$APP_NAME$"), appName);
  for (int i = 0; i < kMarkCount; ++i)
    text.replace(QLatin1String(kMarks[i].name), texts.marks[i]);
}
