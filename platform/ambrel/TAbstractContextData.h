// TAbstractContextData: what a text field's helpers know of the context they work in (the text
// variables of a document, for instance): a source file name, the destination split into folder,
// title and extension, and a random generator. The framework only hands it on; the application
// derives its contexts from it. Held by shared pointer: a menu may keep it after the owner made a new
// one. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TRandomizer.h"
#include "platform/ambrel/THintSubMenu.h"

#include <QList>
#include <QString>

#include <memory>

class TAbstractContextData
{
public:
  TAbstractContextData();
  // The destination is split at once: folder (QFileInfo::path), title up to its last ".", extension.
  TAbstractContextData(TFileName const& source, TFileName const& destination);
  TAbstractContextData(TAbstractContextData const&) = default;
  TAbstractContextData& operator=(TAbstractContextData const&) = default;
  virtual ~TAbstractContextData();

  // Recomputes what the context derives from its inputs.
  virtual void Update() = 0;
  // The sub-menus a text field's hint menu offers in this context; none by default.
  virtual QList<THintSubMenu> GetHintSubMenus() const;

  void SetSourceFileName(TFileName const& source) { m_sourceFileName = source; }
  void SetDestFileName(TFileName const& destination);

  TFileName const& GetSourceFileName() const { return m_sourceFileName; }
  TFileName const& GetDestFolder() const { return m_destFolder; }
  QString const& GetDestTitle() const { return m_destTitle; }
  QString const& GetDestExtension() const { return m_destExtension; }
  // Advanced by every use, also through a const context.
  TRandomizer& GetRandomizer() const { return m_randomizer; }

private:
  TFileName m_sourceFileName;
  TFileName m_destFolder;
  QString m_destTitle;
  QString m_destExtension;
  mutable TRandomizer m_randomizer;
};

using ShAbstractContextData = std::shared_ptr<TAbstractContextData>;
