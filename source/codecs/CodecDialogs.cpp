/*
 * Hands out the one shared dialog table, made on first use.
 */
#include "source/codecs/CodecDialogs.h"

TCodecDialogs& CodecDialogs()
{
  static TCodecDialogs dialogs;
  return dialogs;
}
