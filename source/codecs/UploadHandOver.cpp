#include "source/codecs/UploadHandOver.h"

void UploadLogout()
{
  // Never logged in yet.
}
