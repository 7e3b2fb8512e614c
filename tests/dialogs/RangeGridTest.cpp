// The range grid of the sectors and rain-rate dialogs as the user sees and types it: the cells' texts and which
// of them take a value, and what a value typed into a cell's editor does.
#include "widgets/RangeGrid.h"

#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Classes ending at 1, 2, 5 and an open end, edited by their ends as in the rain-rate dialog.
TRangeGrid::TRules OpenEndRules() {
    // The first test bears these rules out: a start of 0 shows an empty cell, and an end of 100
    // shows empty and takes no value. Only the end column is edited, and the messages name the
    // value "End".
    TRangeGrid::TRules rules;
    rules.StartCaption = "From";
    rules.EndCaption = "To";
    rules.EditColumn = TRangeGrid::rcEnd;
    rules.ValueName = "End";
    rules.MaxValue = 100;
    rules.BlankStartBelow = 1E-5;
    rules.OpenEndFrom = 100;
    // After an end changes, each start from the second row on takes the end above it. Typing 3
    // into row 1's end therefore makes row 2 start at 3. Row 0's start is never touched.
    rules.Follow = [](std::vector<double>& aStarts, std::vector<double>& aEnds) {
        for (size_t i = 1; i < aEnds.size(); ++i)
            aStarts[i] = aEnds[i - 1];
    };
    return rules;
}

// Reads one column top to bottom, so a whole column can be compared with one list.
QStringList Column(const TRangeGrid& aGrid, int aColumn) {
    QStringList texts;
    for (int r = 0; r < aGrid.rowCount(); ++r)
        texts << aGrid.item(r, aColumn)->text();
    return texts;
}

// Types aText into the editor of the cell as the user does and leaves the cell.
void Type(TRangeGrid& aGrid, int aRow, const QString& aText) {
    // Goes the way the view goes: create the delegate's editor, load the cell's current value,
    // replace the text, then write it back through setModelData. The editor is deleted when the
    // function returns. A failed ASSERT_NE returns early without writing anything.
    const QModelIndex index = aGrid.model()->index(aRow, TRangeGrid::rcEnd);
    QAbstractItemDelegate* delegate = aGrid.itemDelegateForIndex(index);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(delegate->createEditor(aGrid.viewport(), option, index));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    delegate->setEditorData(line, index);
    line->setText(aText);
    delegate->setModelData(line, aGrid.model(), index);
}

TEST(RangeGridTest, UnsetStartsAndOpenEndsShowEmptyAndTakeNoValue) {
    TRangeGrid grid(OpenEndRules());
    grid.SetRanges({0, 1, 2, 5}, {1, 2, 5, 100});
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "From");
    // Row numbers count from 1, not from the row index.
    EXPECT_EQ(Column(grid, TRangeGrid::rcNumber), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(grid, TRangeGrid::rcStart), (QStringList{"", "1", "2", "5"}));
    EXPECT_EQ(Column(grid, TRangeGrid::rcEnd), (QStringList{"1", "2", "5", ""}));
    // With EditColumn set to rcEnd, no start cell is editable. Only the three closed ends are
    // editable; row 3's open end is not.
    for (int r = 0; r < 4; ++r) {
        EXPECT_FALSE(grid.item(r, TRangeGrid::rcStart)->flags() & Qt::ItemIsEditable) << r;
        EXPECT_EQ(bool(grid.item(r, TRangeGrid::rcEnd)->flags() & Qt::ItemIsEditable), r < 3) << r;
    }
    QStringList messages;
    QObject::connect(&grid, &TRangeGrid::Message, [&](const QString& t) { messages << t; });
    // The open-end row is refused quietly: EditValue returns false and no Message is emitted.
    EXPECT_FALSE(grid.EditValue(3, 50));
    EXPECT_TRUE(messages.isEmpty()) << "the open end is no value to check";
}

TEST(RangeGridTest, TypedValuesAreCheckedAgainstTheirNeighbours) {
    struct Case {
        const char* locale;
        int row;
        QString typed;
        QStringList ends;   // the column afterwards
        QStringList starts; // the other column, recomputed
        QString message;
    };
    // These are the unchanged columns that every refused or ignored case expects to find
    // afterwards.
    const QStringList ends{"1", "2", "5", ""};
    const QStringList starts{"", "1", "2", "5"};
    const Case cases[] = {
        {"C", 1, "3", {"1", "3", "5", ""}, {"", "1", "3", "5"}, ""},
        {"C", 1, "2.5", {"1", "2.5", "5", ""}, {"", "1", "2.5", "5"}, ""},
        {"de_DE", 1, "2,5", {"1", "2,5", "5", ""}, {"", "1", "2,5", "5"}, ""},
        {"de_DE", 1, "2.5", {"1", "2,5", "5", ""}, {"", "1", "2,5", "5"}, ""}, // a point is understood too
        {"C", 0, "0.5", {"0.5", "2", "5", ""}, {"", "0.5", "2", "5"}, ""},
        {"C", 1, "5", ends, starts, "End must be between 1.000000 and 5.000000."},
        {"C", 1, "0.5", ends, starts, "End must be between 1.000000 and 5.000000."},
        {"C", 0, "0", ends, starts, "End must be between 0.000000 and 2.000000."},
        {"C", 2, "120", ends, starts, "End must be between 2.000000 and 100.000000."},
        {"C", 1, "", ends, starts, ""},  // emptied: the value stays
        {"C", 1, "2", ends, starts, ""}, // left as it was
        {"C", 1, "x", ends, starts, ""},
    };
    for (const Case& c : cases) {
        // The default locale is set before the grid is built, so the editor reads and shows
        // numbers in it. Under de_DE the cell shows "2,5", whether a comma or a point was typed.
        QLocale::setDefault(QLocale(c.locale));
        TRangeGrid grid(OpenEndRules());
        grid.SetRanges({0, 1, 2, 5}, {1, 2, 5, 100});
        QStringList messages;
        QObject::connect(&grid, &TRangeGrid::Message, [&](const QString& t) { messages << t; });
        // A value's bounds come from the ends of its neighbours and exclude them. For row 1 these
        // are 1 and 5, so typing 5 or 0.5 is refused and both columns stay as they were.
        Type(grid, c.row, c.typed);
        EXPECT_EQ(Column(grid, TRangeGrid::rcEnd), c.ends) << c.locale << " " << c.typed.toStdString();
        EXPECT_EQ(Column(grid, TRangeGrid::rcStart), c.starts) << c.locale << " " << c.typed.toStdString();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.locale << " " << c.typed.toStdString();
    }
    // Puts the C locale back so that the German default does not reach later tests.
    QLocale::setDefault(QLocale::c());
}

TEST(RangeGridTest, WrappingRowsTakeTheirNeighboursRoundTheCircle) {
    TRangeGrid::TRules rules;
    rules.ValueName = "Start angle";
    rules.Wraps = true;
    // Each sector ends where the next one starts, and the last one ends at the first start (index
    // (i + 1) % size).
    rules.Follow = [](std::vector<double>& aStarts, std::vector<double>& aEnds) {
        for (size_t i = 0; i < aStarts.size(); ++i)
            aEnds[i] = aStarts[(i + 1) % aStarts.size()];
    };
    TRangeGrid grid(rules);
    grid.SetRanges({315, 45, 135, 225}, {45, 135, 225, 315});
    QStringList messages;
    QObject::connect(&grid, &TRangeGrid::Message, [&](const QString& t) { messages << t; });
    // Row 0's bounds are row 3's start, 225, and row 1's start, 45, named in that order. The value
    // 10 is refused with that message.
    EXPECT_FALSE(grid.EditValue(0, 10)); // the plain check knows no way through north
    EXPECT_EQ(messages, QStringList{"Start angle must be between 225.000000 and 45.000000."});
    // Row 3's bounds are 135 and 315, so 300 is accepted. Follow then moves row 2's end to 300,
    // both in its cell and in End(2).
    EXPECT_TRUE(grid.EditValue(3, 300));
    EXPECT_EQ(grid.item(2, TRangeGrid::rcEnd)->text(), "300");
    EXPECT_EQ(grid.End(2), 300);
}

} // namespace
