// The file browsers' state per document type: the folder last shown, the name filter last chosen
// and the auto-play switch, one record per type in a process-wide store that all browsers share and
// that the setting "FileBrowser2" keeps across runs. The store also keeps the document factory's open
// path equal to the browser's folder. Main thread only: the store has no lock.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TObject.h"

#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

class TFileBrowserMemento : public THashableElement
{
public:
  explicit TFileBrowserMemento(int docType = 0);
  TFileBrowserMemento(TFileBrowserMemento const& other) = default;
  TFileBrowserMemento& operator=(TFileBrowserMemento const& other) = default;
  ~TFileBrowserMemento() override;

  // The record of the type in the store, created with the defaults the first time; the store owns it
  // until it is restored again.
  static TFileBrowserMemento* FindOrCreate(int docType);

  // The folder to show: the factory's open path when the type has a factory, else the stored one;
  // the user's documents folder when that is not an existing folder, the home folder when neither is.
  TFileName GetOpenPath() const;
  // Stores the folder, and moves the factory's open path there too.
  void SetOpenPath(TFileName const& folder);

  int GetDocType() const { return m_docType; }
  QString const& GetNameFilterKey() const { return m_nameFilterKey; }
  void SetNameFilterKey(QString const& key) { m_nameFilterKey = key; }
  TFileName const& GetPath() const { return m_path; }
  bool GetAutoPlay() const { return m_autoPlay; }
  void SetAutoPlay(bool on) { m_autoPlay = on; }

  // Equal by document type.
  int Compare(TObject const& other, long context) const override;
  TObject* CreateClone(void* context) const override;
  uint32_t GetHashedValue() const override;
  // "fil", "Pat", "aut", "flt" in the group; a missing tag keeps the field.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

private:
  int m_docType = 0;
  QString m_nameFilterKey;
  TFileName m_path;
  bool m_autoPlay = false;
};

// The store, owning its records.
TFlexHashMap<TFileBrowserMemento>& FileBrowserMementos();

// The reader and writer of the setting's group: the store as the group "sta".
void ReadFileBrowserMementos(TTaggedInputStream& stream);
void WriteFileBrowserMementos(TTaggedOutputStream& stream);
