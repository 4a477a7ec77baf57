/*
 * Maps the settings to and from the 52-byte block at fixed offsets: mode at 0, bit rate at 4,
 * quality at 8, and the 40 reserved bytes from 12. FromBlock and ToBlock must keep the same
 * offsets, or stored presets change meaning.
 */
#include "source/codecs/ogg/TOggEncoderSettings.h"

#include <QtEndian>

#include <cstring>

TOggEncoderSettings TOggEncoderSettings::FromBlock(QByteArray const& block)
{
  TOggEncoderSettings settings;
  // Checked before any read, so the offsets below stay inside the block.
  if (!IsValidBlock(block))
    return settings;
  auto const* bytes = reinterpret_cast<uchar const*>(block.constData());
  settings.mode = qFromLittleEndian<qint32>(bytes);
  settings.bitRate = qFromLittleEndian<qint32>(bytes + 4);
  settings.quality = qFromLittleEndian<qint32>(bytes + 8);
  std::memcpy(settings.reserved, bytes + 12, sizeof settings.reserved);
  return settings;
}

QByteArray TOggEncoderSettings::ToBlock() const
{
  QByteArray block(kBlockSize, '\0');
  auto* bytes = reinterpret_cast<uchar*>(block.data());
  qToLittleEndian<qint32>(mode, bytes);
  qToLittleEndian<qint32>(bitRate, bytes + 4);
  qToLittleEndian<qint32>(quality, bytes + 8);
  std::memcpy(bytes + 12, reserved, sizeof reserved);
  return block;
}
