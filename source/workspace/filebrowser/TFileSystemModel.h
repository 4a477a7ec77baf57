// TFileSystemModel: the file browser's model: the framework's file-system model with, for the audio
// document types, five audio columns (Sample Rate, Bits, Bit Rate, Length, Channels) and the Type
// column from the file-information cache. Files open in the program show no audio cells and are
// never probed; files the program wrote show their size read anew. A file the cache does not hold
// current shows empty cells first and is probed in short passes on the main thread, the rows the
// views asked for first, so a slow volume never freezes the window. Main thread only.
#pragma once

#include "platform/ambrel/TStyledFileSystemModel.h"
#include "source/documents/FileInfoCache.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

class TFileSystemModel : public TStyledFileSystemModel
{
  Q_OBJECT

public:
  // The longest probe pass before the window gets its events again.
  static constexpr int kProbePassMs = 8;

  explicit TFileSystemModel(QObject* parent = nullptr);
  ~TFileSystemModel() override;

  int GetDocType() const { return m_docType; }
  // A change between the audio types and the others resets the model (the column count changes).
  void SetDocType(int docType);

  // Paths with "/" separators.
  void AddOpenedFile(QString const& path);
  void RemoveOpenedFile(QString const& path);
  // The size of the file is read from the disk from now on; with notify only for a path the model
  // lists, and its size cell repaints.
  void RefreshFileSize(QString const& path, bool notify);

  // Probes every file of the shown folder that the cache cannot answer yet, at once (a sort by an
  // audio column needs them all).
  void ProbeRootFolder();
  bool HasPendingProbes() const { return !m_pending.isEmpty(); }

  // The name filters (case-insensitive wildcards) stay here instead of in the base model, which
  // compiles one regular expression per pattern: the list's proxy hides the files matching none.
  // These hide the base's functions of the same names.
  QStringList nameFilters() const { return m_nameFilters; }
  void setNameFilters(QStringList const& filters);
  // A folder (the filters judge files only), or a file whose name passes the filters.
  bool PassesNameFilters(QModelIndex const& index) const;
  // No filters, or one of them matches the whole name, as the base model matches.
  bool MatchesNameFilters(QString const& name) const;

  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;

  // The size text of a refreshed file ("%1 KB").
  static QString SizeText(qint64 bytes);

signals:
  void SignalNameFiltersChanged();

private slots:
  void OnRootPathChanged(QString const& path);
  void RunProbePass();

private:
  // The record of the file when the cache answers without a probe; else queues the file and false.
  bool CachedRecord(QModelIndex const& index, TFileInfoRecord& record) const;
  void Probe(QString const& path);

  QStringList m_nameFilters;
  // The ".ext" of every "*.ext" filter, compared as a suffix; the others as the base would.
  QStringList m_suffixes;
  QVector<QRegularExpression> m_wildcards;

  int m_docType = 0;
  QSet<QString> m_sizeRefresh;
  QSet<QString> m_openFiles;
  // Files waiting for a probe, in the order the views asked for them.
  mutable QStringList m_pending;
  mutable QSet<QString> m_pendingSet;
  // Files probed without an answer the cache keeps (modification time in ms), not probed again.
  QHash<QString, qint64> m_unanswered;
  mutable QTimer m_probeTimer;
  // The facts of the entry last asked about (its node), forgotten at every change the model reports.
  mutable void const* m_factsEntry = nullptr;
  mutable QString m_factsPath;
  mutable TFileFacts m_facts;
};
