#include "source/montage/views/TClipView.h"
