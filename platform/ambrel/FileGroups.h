// The file groups of the framework's project: each group holds file items (one document each, keyed
// by a UUID), the stored layout of its dock site and the layout preset it was created with. Main
// thread only. The int form below answers whether a file group is active, for callers that only ask
// that.
#pragma once

#include "platform/ambrel/TDocument.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

class TDocument;
class TFileGroup;

class TFileItem
{
public:
  TFileItem(QUuid const& key, TDocument* document, TFileGroup* group, bool visible, int docType)
      : m_key(key), m_document(document), m_group(group), m_visible(visible), m_docType(docType)
  {
  }

  QUuid const& GetKey() const { return m_key; }
  TDocument* GetDocument() const { return m_document.data(); }
  TFileGroup* GetFileGroup() const { return m_group; }
  bool IsVisible() const { return m_visible; }
  // A persistent item is part of the project; an outside one was only opened into the group.
  bool IsPersistent() const { return m_persistent; }
  void SetPersistent(bool persistent) { m_persistent = persistent; }
  // The document's EDocType value.
  int GetDocType() const { return m_docType; }

private:
  QUuid m_key;
  QPointer<TDocument> m_document;
  TFileGroup* m_group;
  bool m_visible;
  int m_docType;
  bool m_persistent = false;
};

class TFileGroup
{
public:
  TFileGroup(QUuid const& key, int preset, QString const& name) : m_key(key), m_preset(preset), m_name(name)
  {
  }

  QUuid const& GetKey() const { return m_key; }
  QString const& GetName() const { return m_name; }
  void SetName(QString const& name) { m_name = name; }
  // The layout preset of a new group (1-7), 0 once its tab groups were built.
  int GetLayoutPreset() const { return m_preset; }
  void SetLayoutPreset(int preset) { m_preset = preset; }
  // The dock site's layout as the edit area captured it (a "Center" tagged stream); empty for none.
  QByteArray const& GetStoredLayout() const { return m_layout; }
  void SetStoredLayout(QByteArray const& layout) { m_layout = layout; }

  QList<TFileItem*> GetFileItems() const;
  TFileItem* FindFileItem(QUuid const& key) const;
  TFileItem* FileItemOfDocument(TDocument const* document) const;
  TFileItem* AddFileItem(TDocument* document, bool visible, int docType);
  // Takes the item out; the caller owns it.
  std::unique_ptr<TFileItem> TakeFileItem(QUuid const& key);
  bool ExistsAnyChangedDocument() const;
  // The items that are not part of the project yet.
  int FindNumOutsideFiles() const;

private:
  QUuid m_key;
  int m_preset;
  QString m_name;
  QByteArray m_layout;
  std::vector<std::unique_ptr<TFileItem>> m_items;
};

// Which file items a subset of the project holds: the documents of the tags (kind names; all kinds
// when empty), of one file group (all groups for a null key); changedOnly keeps documents with
// unsaved changes, visibleOnly items shown as tabs, skipEmptyGroups leaves out groups with no item.
struct TFileGroupFilter
{
  QSet<QByteArray> docTags;
  QUuid fileGroup;
  bool changedOnly = true;
  bool visibleOnly = true;
  bool skipEmptyGroups = true;
};

// One file group of a subset, with its items in the group's order.
struct TFileGroupSubSet
{
  TFileGroup* group = nullptr;
  QList<TFileItem*> items;
};

// The document type bits of the framework (EDocType) of a document by its kind name: 1 "Wave", 2
// "AudioMontage", 4 "Batch", 8 "DvdAudio", 16 "BasicAudioCd", 32 "Podcast", 0x20000000 "Script";
// 0 for any other.
int DocTypeOfKindName(QByteArray const& kind);
int DocTypeOfDocument(TDocument const* document);

// The file group that documents open into; -1 while the main window shows none.
int GetActiveFileGroup();
bool HasActiveFileGroup();
// By the edit area, when a file group becomes active, or with -1 when the last one goes.
void SetActiveFileGroup(int group);
