/*
 * Checks that asking for a resource name that is not embedded yields an empty result.
 */
#include "EmbeddedResources.h"

#include <gtest/gtest.h>

TEST(EmbeddedResources, UnknownNameIsEmpty) {
    EXPECT_TRUE(kavrel::EmbeddedResource("no-such-resource").empty());
}
