// Action and menu seeds: the static rows from which every action and every menu of the program is
// made, the index of the registered tables, the decoding of a seed's keys and the argumented key
// names ("ActApplyTransportPreset>0": the argument follows the first ">"). The tables are constant
// data that live as long as the process; registering and looking up run on the main thread.
#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <QVector>

// One action: its key name, a fixed argument, where it works and how it looks.
struct TActionSeed
{
  char const* name; // null ends a table
  char const* data; // fixed argument of an argumented row, else null
  int context;      // decides who handles the action and where its key works
  int group;        // command group (command bars, shortcut editor)
  int reserved;     // -1
  char const* text; // translated in the context "TAction"
  char const* shortText;
  char const* altText;
  void const* unused; // null
  char const* whatsThis;
  char const* icon; // resource name, optionally a blank and a size ("check 16")
  int keys[4];      // strokes of the default key sequence, 0 after the last
  int options;
  int extra;
};

// One menu row.
struct TMenuSeed
{
  char const* name; // null in end rows
  int flags;
};

// Row kinds of a menu table (the low bits of the flags); the other bits pass unchanged.
constexpr int kMenuBar = 0x40;
constexpr int kMenu = 0x80;
constexpr int kSubMenu = 0x100;
constexpr int kMenuSeparator = 0x200;
constexpr int kMenuEnd = 0x400;
constexpr int kMenuKindMask = 0x7c0;
// Shown only with the developer interface.
constexpr int kMenuDeveloperItem = 0x8000000;

// Option bits whose role the framework gives.
constexpr int kSeedCreatedByName = 0x1;
constexpr int kSeedMenuTitle = 0x2;
constexpr int kSeedCheckable = 0x4;
constexpr int kSeedStandardKey = 0x100;
constexpr int kSeedArgumented = 0x3000;
constexpr int kSeedTextArgument = 0x10000000;

// Modifiers of a key stroke in the seeds' key fields.
constexpr int kShift = Qt::SHIFT;
constexpr int kCtrl = Qt::CTRL;
constexpr int kAlt = Qt::ALT;
constexpr int kMeta = Qt::META;

// The framework's own action contexts.
constexpr int kContextFloatingWindows = 0x100;
constexpr int kContextApplication = 0x200;
constexpr int kContextDialogs = 0x300;
constexpr int kContextPreferences = 0x400;
constexpr int kFirstDocumentContext = 0x10000;

// The developer items of the menus and the developer tools; off unless the start-up switch
// "DeveloperUi" turns it on.
extern bool g_developerUi;

// Registering a table again changes nothing. Earlier tables win a name found in two.
void RegisterActionSeedTable(TActionSeed const* table);
void RegisterMenuSeedTable(TMenuSeed const* table);
QVector<TMenuSeed const*> const& GetMenuSeedTables();
// Forgets every table (tests and the end of an application object).
void ClearSeedTables();

// The seed of a key name: the row of that exact name, else for an argumented name the row of its
// base name; null when there is none.
TActionSeed const* FindActionSeed(QByteArray const& keyName);
// The same, logging once per name in "Log.Shortcuts" when nothing is found.
TActionSeed const* FindActionSeedOrLog(QByteArray const& keyName);

// The translated What's This of the seed of a key name; its text, without a trailing "...", when it
// has none; empty without a seed.
QString SeedWhatsThis(QByteArray const& keyName);

// The default key sequence of a seed: the platform's standard key with option 0x100, else the
// strokes up to the first 0.
QKeySequence DecodeSeedKeys(TActionSeed const& seed);

// "ActX>a>b": base name "ActX", argument "a>b"; without ">" the base is the name and there is no
// argument.
QByteArray ActionBaseName(QByteArray const& keyName);
bool HasActionArgument(QByteArray const& keyName);
QByteArray ActionArgument(QByteArray const& keyName);
// The argument as a text value; invalid without one.
QVariant ExtractQVariantFromArgumentedKeyName(QByteArray const& keyName);
// A key name carrying the argument.
QByteArray MakeArgumentedKeyName(QByteArray const& baseName, QByteArray const& argument);
// The same with a text argument ("ActNumShortcutMarker", "3": "ActNumShortcutMarker>3").
QByteArray CreateArgumentedKeyName(QByteArray const& baseName, QString const& argument);
// The key of a per-pane action: the name for id 0, else the name followed by the id ("ActX2").
QByteArray ActionKeyWithId(QByteArray const& name, int id);

// The translated text of a seed ("TAction"), "$APP_NAME$" and "$CtrlKey$" replaced; empty for a null
// text.
QString SeedText(char const* text);
