/*
 * Stores a context's file names and random generator, with the destination kept only as its three
 * parts.
 */
#include "platform/ambrel/TAbstractContextData.h"

#include <QFileInfo>

// A seed of 0 takes the clock: two contexts made apart draw different digits.
TAbstractContextData::TAbstractContextData() : m_randomizer(0) {}

TAbstractContextData::TAbstractContextData(TFileName const& source, TFileName const& destination)
    : m_sourceFileName(source), m_randomizer(0)
{
  SetDestFileName(destination);
}

TAbstractContextData::~TAbstractContextData() = default;

QList<THintSubMenu> TAbstractContextData::GetHintSubMenus() const
{
  return {};
}

void TAbstractContextData::SetDestFileName(TFileName const& destination)
{
  // An empty name clears all three parts, so nothing of an earlier destination remains.
  QString const name = destination.qString();
  if (name.isEmpty())
  {
    m_destFolder = TFileName();
    m_destTitle.clear();
    m_destExtension.clear();
    return;
  }
  // "/out/song.v2.wav" gives "/out", "song.v2" and "wav".
  QFileInfo const info(name);
  m_destFolder = TFileName(info.path());
  m_destTitle = info.completeBaseName();
  m_destExtension = info.suffix();
}
