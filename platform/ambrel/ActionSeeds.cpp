/*
 * Keeps one process-wide index from action key names to the rows of the registered seed tables.
 * Registering an action table only stores its pointer and marks the index stale; the next
 * FindActionSeed rebuilds the name hash, and SeedWhatsThis and FindActionSeedOrLog go through that
 * lookup. The index points into the tables and copies no rows, so a table must outlive its
 * registration. Menu tables are merely listed in registration order.
 */
#include "platform/ambrel/ActionSeeds.h"

#include "platform/ambrel/AmbrelLogging.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

bool g_developerUi = false;

namespace
{
struct TSeedIndex
{
  QVector<TActionSeed const*> actionTables;
  QVector<TMenuSeed const*> menuTables;
  QHash<QByteArray, TActionSeed const*> byName;
  QSet<QByteArray> loggedMissing;
  bool stale = true;
};

TSeedIndex& Index()
{
  static TSeedIndex index;
  return index;
}

void Rebuild(TSeedIndex& index)
{
  index.byName.clear();
  for (TActionSeed const* table : qAsConst(index.actionTables))
    for (TActionSeed const* seed = table; seed->name; ++seed)
    {
      QByteArray const name(seed->name);
      // QHash::insert would replace an earlier row of the same name, so the test is what lets the
      // first one win.
      if (!index.byName.contains(name))
        index.byName.insert(name, seed);
    }
  index.stale = false;
}
} // namespace

void RegisterActionSeedTable(TActionSeed const* table)
{
  TSeedIndex& index = Index();
  // Tables are compared by address, not by content.
  if (!table || index.actionTables.contains(table))
    return;
  index.actionTables.append(table);
  index.stale = true;
}

void RegisterMenuSeedTable(TMenuSeed const* table)
{
  TSeedIndex& index = Index();
  if (table && !index.menuTables.contains(table))
    index.menuTables.append(table);
}

QVector<TMenuSeed const*> const& GetMenuSeedTables()
{
  // A reference to the live list: later registering or clearing changes what the caller sees.
  return Index().menuTables;
}

void ClearSeedTables()
{
  TSeedIndex& index = Index();
  index.actionTables.clear();
  index.menuTables.clear();
  index.byName.clear();
  index.loggedMissing.clear();
  index.stale = true;
}

TActionSeed const* FindActionSeed(QByteArray const& keyName)
{
  TSeedIndex& index = Index();
  if (index.stale)
    Rebuild(index);
  if (TActionSeed const* seed = index.byName.value(keyName))
    return seed;
  // With a row "ActX" only, "ActX>0" misses above and is found here as "ActX"; a row named
  // "ActX>0" would have won. value() gives null for an unknown name.
  if (HasActionArgument(keyName))
    return index.byName.value(ActionBaseName(keyName));
  return nullptr;
}

QString SeedWhatsThis(QByteArray const& keyName)
{
  TActionSeed const* const seed = FindActionSeed(keyName);
  if (!seed)
    return QString();
  if (seed->whatsThis)
    return SeedText(seed->whatsThis);
  QString text = SeedText(seed->text);
  if (text.endsWith(QLatin1String("...")))
    text.chop(3);
  return text;
}

TActionSeed const* FindActionSeedOrLog(QByteArray const& keyName)
{
  TActionSeed const* seed = FindActionSeed(keyName);
  if (!seed)
  {
    TSeedIndex& index = Index();
    if (!index.loggedMissing.contains(keyName))
    {
      index.loggedMissing.insert(keyName);
      qCWarning(LogShortcuts()).noquote() << "No action seed for" << QString::fromLatin1(keyName);
    }
  }
  return seed;
}

QKeySequence DecodeSeedKeys(TActionSeed const& seed)
{
  if (seed.options & kSeedStandardKey)
    return seed.keys[0] ? QKeySequence(static_cast<QKeySequence::StandardKey>(seed.keys[0])) : QKeySequence();
  // Strokes not filled stay 0, which QKeySequence takes as no key. Copying stops at the first 0,
  // so {a, 0, b, 0} gives the single stroke a.
  int strokes[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && seed.keys[i]; ++i)
    strokes[i] = seed.keys[i];
  return QKeySequence(strokes[0], strokes[1], strokes[2], strokes[3]);
}

QByteArray ActionBaseName(QByteArray const& keyName)
{
  int const mark = keyName.indexOf('>');
  return mark < 0 ? keyName : keyName.left(mark);
}

bool HasActionArgument(QByteArray const& keyName)
{
  return keyName.contains('>');
}

QByteArray ActionArgument(QByteArray const& keyName)
{
  int const mark = keyName.indexOf('>');
  return mark < 0 ? QByteArray() : keyName.mid(mark + 1);
}

QVariant ExtractQVariantFromArgumentedKeyName(QByteArray const& keyName)
{
  // "ActX>" has the mark and so yields a valid, empty text; only a name without ">" yields an
  // invalid QVariant.
  if (!HasActionArgument(keyName))
    return QVariant();
  return QVariant(QString::fromUtf8(ActionArgument(keyName)));
}

QByteArray MakeArgumentedKeyName(QByteArray const& baseName, QByteArray const& argument)
{
  return baseName + '>' + argument;
}

QByteArray CreateArgumentedKeyName(QByteArray const& baseName, QString const& argument)
{
  return MakeArgumentedKeyName(baseName, argument.toUtf8());
}

QByteArray ActionKeyWithId(QByteArray const& name, int id)
{
  return id == 0 ? name : name + QByteArray::number(id);
}

QString SeedText(char const* text)
{
  if (!text)
    return QString();
  QString translated = QCoreApplication::translate("TAction", text);
  if (!translated.contains(QLatin1Char('$')))
    return translated;
  // The placeholders are replaced after translating because the raw seed text, "About $APP_NAME$"
  // for example, is the lookup key of the translation.
  translated.replace(QLatin1String("$APP_NAME$"), QCoreApplication::applicationName());
#ifdef Q_OS_MACOS
  translated.replace(QLatin1String("$CtrlKey$"), QStringLiteral("Command key"));
#else
  translated.replace(QLatin1String("$CtrlKey$"), QStringLiteral("Ctrl key"));
#endif
  return translated;
}
