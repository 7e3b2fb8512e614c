/*
 * Two read-only table models feed the import dialog's views. TSheetModel keeps only a pointer to a
 * worksheet and reads cells from it on every request, while TPreviewModel holds its own vector of
 * preview records. Each replaces its content inside a model reset, so attached views re-read
 * counts and cells afterwards.
 */
#include "readers/ui/SheetModels.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

void TSheetModel::SetSheet(const TWorkSheet* aSheet) {
    // Resetting around the pointer change makes views drop their cached indexes and counts, so
    // none asks the new sheet for a cell sized by the old one.
    beginResetModel();
    fSheet = aSheet;
    endResetModel();
}

int TSheetModel::rowCount(const QModelIndex& parent) const {
    // No sheet, or any child index, yields zero rows; the table has nothing below its top level.
    return parent.isValid() || !fSheet ? 0 : fSheet->RowCount();
}

int TSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !fSheet ? 0 : fSheet->ColCount();
}

QVariant TSheetModel::data(const QModelIndex& index, int role) const {
    if (!fSheet || !index.isValid())
        return {};
    // Model row and column go straight to the sheet; only the vertical header adds one for
    // display.
    const TSheetCell& c = fSheet->Cell(index.row(), index.column());
    if (role == Qt::DisplayRole)
        return c.Type == sctEmpty ? QString() : QString::fromStdString(ImportCellText(c));
    if (role == Qt::TextAlignmentRole)
        return int((c.Type == sctNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(ColumnLetters(section));
    // Row headers count from 1, so model row 0 shows as 1.
    return section + 1;
}

// ------------------------------------------------------------------------------------------- preview

void TPreviewModel::SetRecords(std::vector<TPreviewRecord> aRecords) {
    // The argument is taken by value and moved in; the reset brackets the swap so views re-read
    // the row count.
    beginResetModel();
    fRecords = std::move(aRecords);
    endResetModel();
}

int TPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fRecords.size());
}

int TPreviewModel::columnCount(const QModelIndex& parent) const {
    // Seven columns, one for each entry of Title's list and each case of the switch in data.
    return parent.isValid() ? 0 : 7;
}

QString TPreviewModel::Title(int aColumn) {
    static const char* const titles[] = {"Year",
                                         "Month",
                                         "Day",
                                         "Hour",
                                         "Wind~Direction~(deg)~[12]",
                                         "Wind~Speed~(m/s)~[13]",
                                         "Hourly~Precipitation~Amount~(Hundredths~of inches)~[21]"};
    return QString::fromLatin1(titles[aColumn]);
}

QVariant TPreviewModel::data(const QModelIndex& index, int role) const {
    // Rows past the record count give nothing.
    if (!index.isValid() || index.row() >= int(fRecords.size()))
        return {};
    const TPreviewRecord& r = fRecords[index.row()];
    // Alignment is answered before the role check, so blank optional cells are right-aligned too.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return r.Year;
    case 1: return r.Month;
    case 2: return r.Day;
    case 3: return r.Hour;
    // An absent value gives an invalid QVariant, shown as an empty cell rather than 0.
    case 4: return r.WindDirection ? QVariant(*r.WindDirection) : QVariant();
    // Speed goes out as locale text with two decimals: 3.456 shows as 3.46, or 3,46 where the
    // locale uses a decimal comma.
    case 5: return r.WindSpeed ? QVariant(QLocale().toString(*r.WindSpeed, 'f', 2)) : QVariant();
    case 6: return r.HourlyPrecipitation ? QVariant(*r.HourlyPrecipitation) : QVariant();
    default: return {};
    }
}

QVariant TPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole && section < int(fRecords.size()) ? QVariant(fRecords[section].PKey)
                                                                         : QVariant();
    if (role == Qt::DisplayRole)
        return Title(section).replace(QLatin1Char('~'), QLatin1Char('\n'));
    if (role == Qt::ForegroundRole && section >= 4)
        return QBrush(QColor(Qt::darkBlue)); // the titles that carry a SAMSON field number
    return {};
}
