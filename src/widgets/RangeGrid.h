// The editable table of ranges that the "Wind Rose Sectors" and "Rain Rate Classes" dialogs share: the
// columns "#", start and end, one row per range, the user typing one of the two value columns.
//
// A typed value must lie between its neighbours in that column; when it does not, the grid says so through
// Message ("<value name> must be between <low> and <high>.") and keeps the old value; when it does, the rule
// of the dialog recomputes the other column. An open end (at or above OpenEndFrom) and an unset start (below
// BlankStartBelow) show empty; an empty cell is never edited.
//
// Usage in a dialog:
//     TRangeGrid::TRules rules;
//     rules.StartCaption = "Start Angle"; rules.EndCaption = "End Angle"; rules.ValueName = "Start angle";
//     rules.Follow = [](auto& aStarts, auto& aEnds) { ... };
//     grid = new TRangeGrid(rules, this);
//     connect(grid, &TRangeGrid::Message, this, [this](const QString& t) { ShowMessage(t); });
//     grid->SetRanges(starts, ends);
#pragma once

#include <QTableWidget>

#include <functional>
#include <limits>
#include <vector>

class TRangeGrid : public QTableWidget {
    Q_OBJECT
public:
    enum TRangeColumn { rcNumber = 0, rcStart = 1, rcEnd = 2 };

    struct TRules {
        QString StartCaption;
        QString EndCaption;
        TRangeColumn EditColumn = rcStart;
        QString ValueName;     // the message's subject, "Start angle"
        double MaxValue = 360; // the top the editor lets through
        int Decimals = 4;      // the editor's decimals
        // Directions round the compass: the first row's lower neighbour is the last row and the last row's upper
        // one the first. Otherwise the first row starts at LowestValue and the last row's upper bound is its own.
        bool Wraps = false;
        double LowestValue = 0;
        double BlankStartBelow = -std::numeric_limits<double>::infinity();
        double OpenEndFrom = std::numeric_limits<double>::infinity();
        // Whether a typed value fits between its neighbours; empty: strictly between and below an open end.
        std::function<bool(double aLow, double aHigh, double aValue)> Accepts;
        // Recomputes the other column after an accepted value.
        std::function<void(std::vector<double>& aStarts, std::vector<double>& aEnds)> Follow;
    };

    explicit TRangeGrid(TRules aRules, QWidget* aParent = nullptr);

    // Replaces every row; starts and ends have one value per row.
    void SetRanges(std::vector<double> aStarts, std::vector<double> aEnds);
    int RangeCount() const { return int(fEnds.size()); }
    double Start(int aRow) const { return fStarts.at(size_t(aRow)); }
    double End(int aRow) const { return fEnds.at(size_t(aRow)); }
    const std::vector<double>& Starts() const { return fStarts; }
    const std::vector<double>& Ends() const { return fEnds; }

    // The cell's text: the row number, or the value in the user's locale (empty when unset or open).
    QString ShownText(int aRow, int aColumn) const;
    bool CanEdit(int aRow) const;
    // A value for the edited column as the user enters it: false (Message sent, value kept) when the row cannot
    // be edited or the value does not lie between its neighbours.
    bool EditValue(int aRow, double aValue);

signals:
    void Message(const QString& aText);

private:
    double Value(int aRow) const;
    void Refresh();

    TRules fRules;
    std::vector<double> fStarts;
    std::vector<double> fEnds;
};
