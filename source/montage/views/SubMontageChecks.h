// The question before an edit that would cut a clip's link to its sub-montage. Main thread only.
#pragma once

class TClip;

// True when the caller may go on: the clip plays no sub-montage, or the user agreed to lose the link.
bool ConfirmSubMontageLinkLoss(TClip* clip);
