// TPluginHistorian: the most recently used plug-ins, a member of the application object: one list
// per plug-in context, context 0 being the global one, each most recent first, holding a key once
// and at most kMaxKeys keys. Kept in "Cache/lru_plugins.txt" between runs (read at construction,
// written at destruction when something was added). Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "source/PlugIns/PluginUserSettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class TPluginHistorian : public QObject
{
  Q_OBJECT

public:
  static constexpr int kContextCount = 8;
  static constexpr int kMaxKeys = 100;
  static constexpr int kMaxKeyBytes = 1024;
  // The file is outside bytes: larger ones count as damaged (the lists can never need this much).
  static constexpr int kMaxFileBytes = 4 * 1024 * 1024;

  using TLists = QList<QByteArray>[kContextCount];

  // The user's "Cache/lru_plugins.txt", read at once.
  TPluginHistorian();
  // Another file, read at once (an empty name: no file, nothing read or written).
  explicit TPluginHistorian(TFileName const& file);
  // Writes the file when dirty.
  ~TPluginHistorian() override;

  // The plug-in with this key was chosen in this context: it goes to the front of the context's list
  // and, for a context other than 0, of the global list too; one SignalAddedPlugin per list. A key
  // that the file could not hold (empty, too long, control characters) or a context outside 0-7 is
  // ignored.
  void AddPlugin(QByteArray const& key, EPluginContext context);

  // Most recent first; empty outside 0-7.
  QList<QByteArray> GetRecentPlugins(int context = EAnyContext) const;
  bool IsDirty() const { return m_dirty; }
  TFileName const& GetFile() const { return m_file; }
  // Writes the file now when dirty (what the destructor does); false when writing failed, the
  // lists then staying dirty.
  bool WriteIfDirty();

  // A key the file holds: 1 to kMaxKeyBytes bytes, none of them a control character.
  static bool IsStorableKey(QByteArray const& key);
  // The lists of the file's text; false, every list empty, for a damaged text (not config text of
  // the root "lru", or larger than kMaxFileBytes). Bounded: at most kMaxKeys a list, keys that are
  // not storable skipped, a gap ending a list, unknown groups ignored.
  static bool ParseHistory(QByteArray const& text, TLists& lists);
  // The file's text: the root "lru" with a group per non-empty list, its keys as "id", "id1", ...
  static QByteArray FormatHistory(TLists const& lists);

signals:
  void SignalAddedPlugin(QByteArray puid, EPluginContext context);

private:
  void Load();
  void AddToList(QByteArray const& key, EPluginContext context);

  TFileName m_file;
  TLists m_lists;
  bool m_dirty = false;
};
