// Feeds outside bytes as a meta-data block to the editor's loading: every chunk the editor reads
// (options, INFO, bext, cart, iXML with its USER sections, axml, MD5, ID3v1 and ID3v2) goes into its
// members. Nothing may read past the input or fail; a second load over the same members must
// replace everything the first left.
// CI budget: 6000 runs
#include "source/metadata/TMetaDataMembers.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Only the input's own bytes: a copy that owns exactly them.
  QByteArray const block(reinterpret_cast<char const*>(data), int(size));
  TMetaDataOptions options;
  TMetaDataMembers members;
  members.m_options = &options;
  LoadMetaDataMembers(block, members);
  TMetaDataMembers again;
  again.m_options = &options;
  LoadMetaDataMembers(block, again);
  LoadMetaDataMembers(block, members);
  if (members.m_infoValues != again.m_infoValues || members.m_unknownInfo != again.m_unknownInfo ||
      members.m_iXmlText != again.m_iXmlText || members.m_iXmlUserText != again.m_iXmlUserText)
    __builtin_trap();
  return 0;
}
