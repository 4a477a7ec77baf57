#include "source/documents/TAudioObject.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(TAudioObjectTest, MasterSectionUseSignalsOnlyAChange)
{
  TAudioObject document;
  QSignalSpy spy(&document, &TAudioObject::SignalUseMasterSection);
  EXPECT_TRUE(document.GetUseMasterSection());

  EXPECT_FALSE(document.SetUseMasterSection(true));
  EXPECT_EQ(spy.count(), 0);

  EXPECT_TRUE(document.SetUseMasterSection(false));
  EXPECT_FALSE(document.GetUseMasterSection());
  EXPECT_EQ(spy.count(), 1);

  EXPECT_FALSE(document.SetUseMasterSection(false));
  EXPECT_EQ(spy.count(), 1);
}
