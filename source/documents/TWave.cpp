#include "source/documents/TWave.h"

#include "source/audiofile/TAudioFile.h"

TWave::TWave(TAudioFile* file, TDocManager* manager) : TAudioObject(manager), m_audioFile(file)
{
  if (m_audioFile)
  {
    static_cast<TSamplePattern&>(*this) = *m_audioFile;
    m_audioFile->AddUser();
  }
}

TWave::~TWave()
{
  if (m_audioFile)
    m_audioFile->Release();
}

frame_t TWave::GetLength() const
{
  return m_audioFile ? m_audioFile->GetNumFrames() : 0;
}

bool TWave::SaveMarkerFile(TWaveMarkerSequence const*, TFileName const&, bool, bool, TConfig*)
{
  return false;
}
