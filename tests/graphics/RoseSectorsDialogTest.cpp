// The wind rose sectors dialog: neighbour checks on start angles, recomputed ends, uniform layouts.
#include <gtest/gtest.h>

#include "engine/kvrWindClasses.h"
#include "graphics/ui/RoseSectorsDialog.h"

namespace {

// Collects message texts instead of showing a box, so a test can check the wording without user
// input.
class TRecordingAnglesForm : public TWindRoseAnglesForm {
public:
    using TWindRoseAnglesForm::TWindRoseAnglesForm;
    QStringList Messages;

protected:
    void ShowMessage(const QString& aText, QMessageBox::Icon) override { Messages << aText; }
};

// Edits change only the dialog's rows. Each row ends where the next one starts, and the last row
// ends where the first starts. A start must lie strictly between the starts of its neighbours,
// passing through north when they wrap. A rejected edit keeps the old value and reports both
// bounds with six decimals.
TEST(RoseSectorsDialogTest, StartAnglesMustStayBetweenTheirNeighbours) {
    TWindDirections sectors(4); // starts 315, 45, 135, 225
    TRecordingAnglesForm dlg;
    dlg.SetSectors(&sectors);
    ASSERT_EQ(dlg.RowCount(), 4);
    ASSERT_EQ(dlg.StartAngle(0), 315);

    // Lay out starts 348.75, 0, 11.25, 225 step by step; each step is accepted.
    ASSERT_TRUE(dlg.EditStartAngle(0, 348.75));
    ASSERT_TRUE(dlg.EditStartAngle(1, 0));
    ASSERT_TRUE(dlg.EditStartAngle(2, 11.25));
    EXPECT_TRUE(dlg.Messages.isEmpty());
    EXPECT_EQ(dlg.EndAngle(0), 0);
    EXPECT_EQ(dlg.EndAngle(3), 348.75); // the last ends where the first starts

    // Row 1 lies between 348.75 and 11.25, through north.
    struct Case {
        double angle;
        bool accepted;
    };
    for (const Case c : {Case{355, true}, Case{5, true}, Case{20, false}, Case{348.75, false},
                         Case{11.25, false}, Case{180, false}}) {
        dlg.Messages.clear();
        EXPECT_EQ(dlg.EditStartAngle(1, c.angle), c.accepted) << c.angle;
        if (c.accepted) {
            EXPECT_EQ(dlg.StartAngle(1), c.angle);
            EXPECT_EQ(dlg.EndAngle(0), c.angle);
            EXPECT_TRUE(dlg.Messages.isEmpty());
            // Resets row 1 so that every case is checked against the same neighbours.
            ASSERT_TRUE(dlg.EditStartAngle(1, 0)); // back for the next case
        } else {
            EXPECT_EQ(dlg.StartAngle(1), 0);
            EXPECT_EQ(dlg.Messages, QStringList{"Start angle must be between 348.750000 and 11.250000."});
        }
    }

    EXPECT_EQ(sectors.GetWindSector(0)->StartAngle, 315) << "the set changes on OK only";
    dlg.accept();
    ASSERT_EQ(sectors.Count(), 4);
    EXPECT_EQ(sectors.GetWindSector(0)->StartAngle, 348.75);
    EXPECT_EQ(sectors.GetWindSector(2)->StartAngle, 11.25);
    // Sector 2 ends at 225, the start of sector 3, which was never edited.
    EXPECT_EQ(sectors.GetWindSector(2)->EndAngle, 225);
}

// SetCount rebuilds uniform rows for the count clamped to 4 to 36, so 2 gives 4 rows and 40 gives
// 36. SetUniform spreads the current row count evenly again, and SetMax goes to 36 rows.
TEST(RoseSectorsDialogTest, CountsGiveUniformSectors) {
    TWindDirections sectors(16);
    TRecordingAnglesForm dlg;
    dlg.SetSectors(&sectors);
    for (int n : {2, 7, 40}) {
        dlg.SetCount(n);
        const TWindDirections expected(std::clamp(n, 4, 36));
        ASSERT_EQ(dlg.RowCount(), expected.Count()) << n;
        for (int i = 0; i < expected.Count(); ++i)
            EXPECT_EQ(dlg.StartAngle(i), expected.GetWindSector(i)->StartAngle) << n << " " << i;
    }
    dlg.SetCount(7);
    ASSERT_TRUE(dlg.EditStartAngle(0, 0));
    dlg.SetUniform();
    EXPECT_EQ(dlg.RowCount(), 7);
    EXPECT_EQ(dlg.StartAngle(0), TWindDirections(7).GetWindSector(0)->StartAngle);
    dlg.SetMax();
    EXPECT_EQ(dlg.RowCount(), 36);
    dlg.accept();
    EXPECT_EQ(sectors.Count(), 36);
}

// The thrown message must name both the missing sector set and the method that found it missing.
TEST(RoseSectorsDialogTest, NoSectorSetIsAProgrammingError) {
    TWindRoseAnglesForm dlg;
    try {
        dlg.SetSectors(nullptr);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Sectors is not assigned"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("TWindRoseAnglesForm.SetSectors"), std::string::npos)
            << e.what();
    }
}

} // namespace
