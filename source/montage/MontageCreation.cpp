#include "source/montage/MontageCreation.h"

#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TMontageSamplePatternConfig.h"

TMontage* CreateMontageFromFiles(TFileNameList const* files, TWave* document, TFrameRangeList const* ranges,
                                 TSamplePattern const* pattern, int channelType,
                                 TFilePlacement const& placement, QString const& name,
                                 TMontageFromFilesOptions const& options)
{
  TMontageFromFilesCall call;
  call.count = LastMontageFromFilesCall().count + 1;
  if (files)
    call.files = *files;
  call.withFiles = files != nullptr;
  call.document = document;
  if (ranges)
    call.ranges = *ranges;
  call.withPattern = pattern != nullptr;
  call.channelType = channelType;
  call.placementValid = placement.IsValidForView();
  call.name = name;
  call.options = options;
  // The caller's list may not outlive the call.
  call.options.clipNames = nullptr;
  LastMontageFromFilesCall() = call;
  return nullptr;
}

TMontageFromFilesCall& LastMontageFromFilesCall()
{
  static TMontageFromFilesCall call;
  return call;
}

void NewMontageFromProperties(TMontageSamplePatternConfig const& properties)
{
  TFileNameList const none;
  CreateMontageFromFiles(&none, nullptr, nullptr, &properties.m_pattern, properties.m_pattern.GetType(),
                         TFilePlacement::DefaultValid(), QString());
}
