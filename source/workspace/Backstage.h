// The File backstage view with its pages. Not built yet: there is no backstage to show. Main thread.
#pragma once

// Shows the File backstage on a page kind and sub-page.
void ShowBackstagePage(int page, int subPage);
