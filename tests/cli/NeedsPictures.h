#pragma once
// Tests of outputs that are drawn: a build without Qt (-DKAVREL_WITH_QT=OFF) has no picture side and no
// twin program, so it draws nothing and these tests have nothing to look at.
#include "cli/CliPictureEntry.h"

#include <gtest/gtest.h>

#define SKIP_UNLESS_PICTURES_ARE_DRAWN()                                                                   \
    if (PictureOutputs() == nullptr)                                                                       \
    GTEST_SKIP() << "built without Qt: nothing is drawn"
