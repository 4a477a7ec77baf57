/*
 * Answers the framework's questions about actions: whether their context is active, and which
 * names, command bar keys and bar areas they get. Group questions go through one static table,
 * context questions through the wave, montage and podcast signalers and the active audio object.
 * What is not settled here mostly falls through to TActionInformer, so an override handles just
 * its own numbers and passes the rest on. Nothing is cached: names are translated and views looked
 * up on each call. FindAction at the end reaches the main window's action registry by name.
 */
#include "source/workspace/TVarneloActionInformer.h"

#include "platform/ambrel/ActionSeeds.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QIcon>

namespace
{
// One row per command group; the pointers refer to string literals, so rows and pointers to them
// stay valid for the program's whole run.
struct TCommandGroup
{
  int group;
  // Untranslated identifier handed out as the command bar key, unlike the title, which is
  // translated when asked for.
  char const* key;
  char const* title;
  char const* disambiguation;
  // Translation context for the lookup; it has to equal the first argument of the row's
  // QT_TRANSLATE_NOOP, as in row 1031, where both are "UI", or the title is not found and stays in
  // English.
  char const* context;
};

// Group 1014 (the Master Section's) is the framework's to name.
TCommandGroup const kCommandGroups[] = {
    {1000, "Meters", QT_TRANSLATE_NOOP("QObject", "Audio Meters"), "Group of Commands", "QObject"},
    {1001, "Transport", QT_TRANSLATE_NOOP("QObject", "Transport"), "Group of Commands", "QObject"},
    {1002, "WaveEditTools", QT_TRANSLATE_NOOP("QObject", "Edit Tools Commands"), "Group of Commands",
     "QObject"},
    {1003, "WaveProcess", QT_TRANSLATE_NOOP("QObject", "Audio File Processing"), "Group of Commands",
     "QObject"},
    {1004, "Markers", QT_TRANSLATE_NOOP("QObject", "Audio Markers"), "Group of Commands", "QObject"},
    {1005, "PodcastEpisodes", QT_TRANSLATE_NOOP("QObject", "Episode Commands"), "Group of Commands",
     "QObject"},
    {1006, "PublishPodcast", QT_TRANSLATE_NOOP("QObject", "Publish Commands"), "Group of Commands",
     "QObject"},
    {1007, "LevelMeter", QT_TRANSLATE_NOOP("QObject", "Level Meter Window"), "Group of Commands", "QObject"},
    {1008, "Spectrometer", QT_TRANSLATE_NOOP("QObject", "Spectrometer Window"), "Group of Commands",
     "QObject"},
    {1009, "BitMeter", QT_TRANSLATE_NOOP("QObject", "Bit Meter Window"), "Group of Commands", "QObject"},
    {1010, "Spectroscope", QT_TRANSLATE_NOOP("QObject", "Spectroscope Window"), "Group of Commands",
     "QObject"},
    {1011, "Phasescope", QT_TRANSLATE_NOOP("QObject", "Phasescope Window"), "Group of Commands", "QObject"},
    {1012, "Oscilloscope", QT_TRANSLATE_NOOP("QObject", "Oscilloscope Window"), "Group of Commands",
     "QObject"},
    {1013, "Wavescope", QT_TRANSLATE_NOOP("QObject", "Wavescope Window"), "Group of Commands", "QObject"},
    {1015, "MontageEdit", QT_TRANSLATE_NOOP("QObject", "Edit Commands"), "Group of Commands", "QObject"},
    {1016, "ClipList", QT_TRANSLATE_NOOP("QObject", "Clip List Window"), "Group of Commands", "QObject"},
    {1017, "ClipEdit", QT_TRANSLATE_NOOP("QObject", "Clip Editing Window"), "Group of Commands", "QObject"},
    {1018, "MontageAudioQueue", QT_TRANSLATE_NOOP("QObject", "Audio Montage Effects Window"),
     "Group of Commands", "QObject"},
    {1019, "MontageTrack", QT_TRANSLATE_NOOP("QObject", "Audio Montage Track"),
     "Audio montage track command bar", "QObject"},
    {1020, "AudioModes", QT_TRANSLATE_NOOP("QObject", "Modes"), "Group of Commands", "QObject"},
    {1021, "MontageCD", QT_TRANSLATE_NOOP("QObject", "Audio Montage CD/DVD Window"), "Group of Commands",
     "QObject"},
    {1022, "MontageHistory", QT_TRANSLATE_NOOP("QObject", "Audio Montage History"), "Group of Commands",
     "QObject"},
    {1023, "MontageGroups", QT_TRANSLATE_NOOP("QObject", "Audio Montage Groups Window"), "Group of Commands",
     "QObject"},
    {1024, "MontageFiles", QT_TRANSLATE_NOOP("QObject", "Audio Montage Files"), "Group of Commands",
     "QObject"},
    {1025, "MontageZoom", QT_TRANSLATE_NOOP("QObject", "Wave Matching Window"), "Group of Commands",
     "QObject"},
    {1026, "MontageVideo", QT_TRANSLATE_NOOP("QObject", "Video"), "Group of Commands", "QObject"},
    {1027, "MontageSnapshots", QT_TRANSLATE_NOOP("QObject", "Audio Montage Snapshots"), "Group of Commands",
     "QObject"},
    {1028, "BatchProcess", QT_TRANSLATE_NOOP("QObject", "Batch Process"), "Group of Commands", "QObject"},
    {1029, "LoudnessMeter", QT_TRANSLATE_NOOP("QObject", "Loudness Meter Window"), "Group of Commands",
     "QObject"},
    {1030, "TimeCode", QT_TRANSLATE_NOOP("QObject", "Timecode Window"), "Group of Commands", "QObject"},
    {1031, "WatchFolder", QT_TRANSLATE_NOOP("UI", "Watch Folder Window"), "Group of Commands", "UI"},
};

// Linear search by number, so the first row would win if a number appeared twice. Null means the
// group is not in the table, as for 1014, and tells the callers to ask the base class.
TCommandGroup const* FindGroup(int group)
{
  for (TCommandGroup const& entry : kCommandGroups)
    if (entry.group == group)
      return &entry;
  return nullptr;
}

// The low byte is a variant within a kind: 0x10102 belongs to 0x10100. In decimal these are the
// numbers that TMainWorkspace::GetCustomActionTarget is described with, 65792 being 0x10100.
constexpr int kWaveContext = 0x10100;
constexpr int kSpectrumContext = 0x10102;
constexpr int kMontageContext = 0x10200;
constexpr int kSharedContext = 0x10300;
constexpr int kPodcastContext = 0x10400;
constexpr int kMasterSectionContext = 0x10500;
} // namespace

TVarneloActionInformer::~TVarneloActionInformer() = default;

bool TVarneloActionInformer::IsActionContextActive(int context) const
{
  // Clearing the low byte folds variants into their kind, so spectrum editing, 0x10102, becomes
  // 0x10100 and is active whenever a wave view is. The kinds 0x100 to 0x400 need no view at all.
  switch (context & ~0xff)
  {
  case 0x100:
  case 0x200:
  case 0x300:
  case 0x400:
    return true;
  case kWaveContext:
    return g_waveSignaler.GetActiveView() != nullptr;
  case kMontageContext:
    return g_montageSignaler.GetActiveView() != nullptr;
  case kSharedContext:
    return GetActiveAudioObject() != nullptr;
  case kPodcastContext:
    return g_podcastSignaler.GetActiveView() != nullptr;
  default:
    return false;
  }
}

QString TVarneloActionInformer::GetActionContextUiName(int context, QIcon* icon) const
{
  // Compared without masking, unlike IsActionContextActive, because a variant can have a name of
  // its own: 0x10102 differs here from 0x10100. A variant that is not listed, such as 0x10201,
  // goes to the base class.
  switch (context)
  {
  case kSpectrumContext:
    return QCoreApplication::translate("TWave", "Spectrum Editing");
  case kSharedContext:
    return QCoreApplication::translate("TWave", "Shared Audio File and Montage");
  case kMasterSectionContext:
    return QCoreApplication::translate("TWave", "Master Section");
  case kWaveContext:
  case kWaveContext + 1:
  case kMontageContext:
  case kPodcastContext:
    // The document factories carry no title or icon yet: the name stays empty, the icon untouched.
    return QString();
  default:
    return TActionInformer::GetActionContextUiName(context, icon);
  }
}

bool TVarneloActionInformer::GetActionCommandBarKey(int group, int n, QByteArray& key) const
{
  if (TCommandGroup const* entry = FindGroup(group))
  {
    // The key is written just when the row exists; otherwise the base class decides about both key
    // and result. The number n plays no part for groups of the table.
    key = entry->key;
    return true;
  }
  return TActionInformer::GetActionCommandBarKey(group, n, key);
}

QString TVarneloActionInformer::GetActionLogicalGroupUiName(int group, int n) const
{
  if (TCommandGroup const* entry = FindGroup(group))
    return QCoreApplication::translate(entry->context, entry->title, entry->disambiguation);
  return TActionInformer::GetActionLogicalGroupUiName(group, n);
}

int TVarneloActionInformer::GetActionShortcutContext(int context) const
{
  if (context == kMasterSectionContext)
    return 1;
  return TActionInformer::GetActionShortcutContext(context);
}

int TVarneloActionInformer::GetPreferredCommandBarArea(int group, int n, QByteArray* key, bool* flag) const
{
  // The meter window groups, 1007 to 1013 and 1029, get area 1 at once, with key and flag left as
  // the caller passed them. Group 1010 returns here, while 1014 goes on to the base class.
  if ((group >= 1007 && group <= 1013) || group == 1029)
    return 1;
  // The transport group just raises the optional flag; its area still comes from the base class,
  // which receives the same flag pointer afterwards.
  if (group == 1001 && flag)
    *flag = true;
  return TActionInformer::GetPreferredCommandBarArea(group, n, key, flag);
}

QString TVarneloActionInformer::GetArgumentedActionUiName(QByteArray const& keyName, TActionGerm const& germ,
                                                          bool* flag, TActionRegistry* registry) const
{
  // The action's text is a pattern here and the argument fills its place marker: "Gain %1" with
  // "Half.dat" gives "Gain Half.dat". This test comes first, so a seed with this option never
  // reaches the plug-in case below.
  if (germ.seed && (germ.seed->options & kSeedTextArgument))
    return germ.text.arg(ExtractQVariantFromArgumentedKeyName(keyName).toString());
  // A germ may have no seed, so that is checked before its name is read; such germs and other
  // names take the base class's text.
  if (!germ.seed || qstrcmp(germ.seed->name, "ActMsInsertPlugin") != 0)
    return TActionInformer::GetArgumentedActionUiName(keyName, germ, flag, registry);
  QByteArray const pluginKey = ActionArgument(keyName);
  TPluginInfo info;
  // Stays in the name when there is no audio engine yet or the plug-in key is not registered, so
  // the command still gets a readable text, for example "Insert (?)".
  QString name = QStringLiteral("?");
  if (g_audioEngine && g_audioEngine->FindRegistered(pluginKey, &info))
    name = info.ref.GetName();
  // Both values go into one arg call, so a "%1" or "%2" inside the action text or the plug-in's
  // name is not taken for a place marker, as it could be with chained calls.
  return QStringLiteral("%1 (%2)").arg(germ.text, name);
}

QString TVarneloActionInformer::GetArgumentedActionWhatsThis(QByteArray const& keyName,
                                                             TActionGerm const& germ, bool* flag) const
{
  return TActionInformer::GetArgumentedActionWhatsThis(keyName, germ, flag);
}

// Returns the text as it is, without consulting the base class.
QString TVarneloActionInformer::AdjustActionText(QString const& text) const
{
  return text;
}

void TVarneloActionInformer::PolishAction(TActionRegistry* registry, TAction* action) const
{
  TActionInformer::PolishAction(registry, action);
}

// Searches the main window's registry alone. Null also when there is no main window, for instance
// in a run without a user interface, so callers have to check the result.
QAction* FindAction(QByteArray const& name)
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  return workspace ? workspace->GetActionRegistry().Find(name) : nullptr;
}
