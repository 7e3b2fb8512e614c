#pragma once
// Item models of the spreadsheet import dialog: the workbook's first sheet as the import reads it, and the
// preview of the records written.

#include "readers/sheets/ImportExcel2Samson.h"

#include <QAbstractTableModel>

// Cells show what the import reads (whole numbers where the first decimal is 0); columns are titled by
// their letters and rows by their sheet row number.
class TSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetSheet(const TWorkSheet* aSheet); // nullptr empties the view
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TWorkSheet* fSheet = nullptr;
};

// The preview table, read-only: year, month, day, hour, direction, speed (m/s), precipitation.
class TPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRecords(std::vector<TPreviewRecord> aRecords);
    const std::vector<TPreviewRecord>& Records() const { return fRecords; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column titles with "~" as line breaks and the SAMSON field number where there is one.
    static QString Title(int aColumn);

private:
    std::vector<TPreviewRecord> fRecords;
};
