#include <gtest/gtest.h>

#include "memory/mmu.h"

TEST(PageTable, BeforeAnyMappingEveryAddressIsUnmapped) {
  EXPECT_EQ(mmu_GetByte(0, true), -1);
  EXPECT_EQ(mmu_GetByte(0xFFFFFFFF, true), -1);
  EXPECT_EQ(mmu_SetByte(0x1234, 1, true), -1);
  EXPECT_EQ(mmu_GetLong(0x1234, true), -1);
}
