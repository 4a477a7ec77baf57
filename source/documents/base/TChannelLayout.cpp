/*
 * Answers questions about channel places, groups and names from a layout type. SetType derives the
 * count and the place table together, and the queries read them without changing anything. The
 * open layout has no table of its own: its count comes from the caller's mask and its positions
 * are the channel numbers themselves.
 */
#include "source/documents/base/TChannelLayout.h"

void TChannelLayout::SetType(int32_t type)
{
  m_type = type;
  m_channelCount = type == 0 ? 1 : type == 1 ? 2 : 0;
  // Cleared first so that going from stereo to mono leaves no channel 1 at the second place.
  m_places.fill(-1);
  for (int i = 0; i < m_channelCount; ++i)
    m_places[size_t(i)] = i;
}

int TChannelLayout::CountChannels(uint64_t mask) const
{
  if (m_type == 10000)
    return __builtin_popcountll(mask);
  return m_channelCount;
}

int TChannelLayout::PositionOfChannel(int channel) const
{
  // Must precede the table lookup, because unused places also hold -1: in mono, channel -1 would
  // otherwise match the second place and return 1.
  if (channel == -1)
    return -1;
  if (m_type == 10000)
    return channel;
  if (m_places[0] == channel)
    return 0;
  if (m_places[1] == channel)
    return 1;
  return -1;
}

int TChannelLayout::GroupOfChannel(int channel, int& position, int& groupSize) const
{
  if ((m_type == 1 && (channel == 0 || channel == 1)) || (m_type == 0 && channel == 0))
  {
    position = channel;
    groupSize = m_type == 1 ? 2 : 1;
    return 0;
  }
  position = -1;
  groupSize = 0;
  return -1;
}

void TChannelLayout::ChannelsOfGroup(int group, int& first, int& second) const
{
  first = -1;
  second = -1;
  if (group != 0)
    return;
  if (m_type == 1)
  {
    first = 0;
    second = 1;
  }
  else if (m_type == 0)
    first = 0;
}

QString TChannelLayout::ChannelName(int channel) const
{
  if (channel == 0)
    return m_type == 1 ? QStringLiteral("L") : m_type == 0 ? QStringLiteral("M") : QStringLiteral("Lf");
  if (channel == 1)
    return m_type == 1 ? QStringLiteral("R") : QStringLiteral("Rf");
  return QString();
}

int32_t GetDefaultLayoutType(int32_t channelCount, int32_t* value, int32_t* layoutType)
{
  int32_t const type = channelCount == 1 ? 0 : 1;
  if (value)
    *value = type;
  if (layoutType)
    *layoutType = type;
  return type;
}
