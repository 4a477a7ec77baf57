// The file browser's view of the montage factory, which is named by a number: its own open filter
// ("Audio Montage (*.mon)") and "mon" as its default filter, so that a browser lists montage files.
#include "source/workspace/filebrowser/FileBrowserFactories.h"

#include "source/montage/TMontageFactory.h"

#include <gtest/gtest.h>

TEST(FileBrowserFactories, TheMontageFactoryFiltersMontageFiles)
{
  TMontageFactory const factory;
  TFileNameFilterSet const filters = FactoryFileFilters(factory, false);
  EXPECT_EQ(filters.GetFilterQtName(0), "Audio Montage (*.mon)");
  EXPECT_EQ(FactoryDefaultFilter(factory), "mon");
}
