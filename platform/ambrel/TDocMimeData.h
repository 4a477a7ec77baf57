// Least form (the editing engine's own TDocMimeData takes its place): drag data that names the
// document file it was made from.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TMimeData.h"

class TDocMimeData : public TMimeData
{
  Q_OBJECT

public:
  explicit TDocMimeData(TFileName const& fileName);
  ~TDocMimeData() override;

  TFileName const& GetFileName() const { return m_fileName; }

private:
  TFileName m_fileName;
};
