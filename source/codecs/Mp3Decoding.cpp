#include "source/codecs/Mp3Decoding.h"
