// TApplicationPixmaps: the application-wide pixmaps, icons and cursors, one record held by the
// application object and read directly by views. Built once on the main thread. The images are not
// loaded yet: the record holds nothing.
#pragma once

struct TApplicationPixmaps
{
};
