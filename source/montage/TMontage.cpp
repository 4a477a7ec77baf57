#include "source/montage/TMontage.h"

#include "source/montage/MontageOutputFormat.h"

TMontage::TMontage(TDocManager* manager) : TAudioObject(manager) {}

TMontage::~TMontage() = default;

QList<TAudioFile*> TMontage::GetReferencedAudioFiles() const
{
  return {};
}

bool TMontage::_InstantiateEffects(bool)
{
  // A montage without clips and tracks has no plug-in to load.
  m_effectsInstantiated = true;
  return true;
}

TAudioFileFormatConfig const* TMontage::GetOwnOutputFormat() const
{
  return GetMontageOutputFormat(*this);
}

bool TMontage::AddFilesAt(TFileNameList const&, frame_t, int, int)
{
  return false;
}
