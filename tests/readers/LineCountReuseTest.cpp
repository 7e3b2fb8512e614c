#include "readers/FormatReader.h"

#include "TempFiles.h"

#include <gtest/gtest.h>

// Readers tried one after the other on a file count its lines once; outside the probing they count afresh.
TEST(LineCountReuse, ReadersTriedOnOneFileCountItsLinesOnce) {
    TempDir dir;
    const auto path = dir.Write("f.dat", "1\n2\n3\n");
    const auto other = dir.Write("g.dat", "1\n");
    {
        TLineCountReuse reuse;
        TFormatTextReader first;
        first.Create(path);
        EXPECT_EQ(first.LineCount, 3);
        dir.Write("f.dat", "1\n2\n3\n4\n5\n");
        TFormatTextReader second;
        second.Create(path);
        EXPECT_EQ(second.LineCount, 3); // taken over, not counted
        EXPECT_TRUE(second.NewLine());  // the file is read from its start all the same
        EXPECT_EQ(second.FLine, "1");
        TFormatTextReader another;
        another.Create(other);
        EXPECT_EQ(another.LineCount, 1);
    }
    TFormatTextReader afterwards;
    afterwards.Create(path);
    EXPECT_EQ(afterwards.LineCount, 5);
}
