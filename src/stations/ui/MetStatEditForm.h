#pragma once
// The station database dialog "Meteorological Stations Database": both station tables to browse, search,
// copy and export, the user's own table to edit, and a station to choose for the caller. The dialog only
// shows and edits; the tables and their files are the data module's.

#include "stations/MetStatDM.h"
#include "stations/StationEditing.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QToolButton;

// One station table as grid rows: the order number, "Station #", "Station Name", "State", "Latitude",
// "Longitude", "Time~Zone" and "Station~Elevation [m]".
class TStationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        scOrderNo,
        scStationNo,
        scName,
        scState,
        scLatitude,
        scLongitude,
        scTimeZone,
        scHeight,
        scColumnCount
    };
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit TStationTableModel(TStationTable& table, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // After the table changed.
    void Reload();
    TStationTable& Table() const { return fTable; }

private:
    TStationTable& fTable;
};

enum TEntityType { etUnknown, etStation, etChemical };

// The generic table dialog: two pages ("Default", "User-Defined") each with a read-only grid, a "Search:"
// box over the grid's current column and the edit, import, export, copy and paste buttons.
class TBaseEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseEditForm(QWidget* parent = nullptr);

    TEntityType EntityType = etUnknown;
    int ResizeColumnNo = -1;
    // Shows "&Select" and "&Cancel" when true, "&Close" otherwise.
    void SetCanSelect(bool aCanSelect);
    bool CanSelect() const { return fCanSelect; }

    QTabWidget* Pages() const { return fPages; }
    QLineEdit* SearchBox() const { return edtSearch; }
    QPushButton* EditButton() const { return btnEdit; }
    QPushButton* DeleteButton() const { return btnDelete; }
    QPushButton* AddButton() const { return btnAdd; }
    QPushButton* ClearButton() const { return btnClear; }
    QPushButton* ImportButton() const { return btnImport; }
    QToolButton* CopyButton() const { return btnCopy; }
    QToolButton* PasteButton() const { return btnPaste; }
    QToolButton* FindNextButton() const { return btnFindNext; }
    QToolButton* FindPreviousButton() const { return btnFindPrevious; }
    QPushButton* SelectButton() const { return btnSelect; }

protected:
    // Builds a page with its grid; the grid is returned.
    QTableView* AddPage(const QString& aCaption, QAbstractItemModel* aModel, QSortFilterProxyModel*& aProxy);

    QTabWidget* fPages;
    QLineEdit* edtSearch;
    QPushButton* btnExport;
    QPushButton* btnImport;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnAdd;
    QPushButton* btnClear;
    QToolButton* btnCopy;
    QToolButton* btnPaste;
    QToolButton* btnFindNext;
    QToolButton* btnFindPrevious;
    QPushButton* btnHelp;
    QPushButton* btnWeb;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    bool fCanSelect = true;
};

class TMetStatEditForm : public TBaseEditForm {
    Q_OBJECT
public:
    // Fails with "Cannot find file:\r\r%s" when the default list's folder is missing or the user list cannot
    // be made writable; warns when only the default list is missing.
    explicit TMetStatEditForm(TMetStatDataModule& aModule, QWidget* parent = nullptr);
    ~TMetStatEditForm() override;

    // The station chosen when the dialog closed (owned by the dialog); nullptr when none.
    const TMetStatCopyPasteRecord* Selected() const { return fSelected.get(); }
    // True when the "Default" page is showing.
    bool IsDefaultStation() const;
    // Opens on the page and row of the station (user list first); false when no table has it.
    bool LocateStation(int aStationNo);
    // The same for a station id as a met file carries it ("012920" is a USAF number).
    bool LocateStationId(const std::string& aStationId);
    // The station of the current row of the current page; nullptr when its table is empty.
    const TStationRecord* CurrentRecord() const;
    // Makes the record with that number current on the current page.
    bool SelectRow(int aStationNo);
    // Re-reads both grids and the buttons' state (after the data module was changed from outside).
    void Refresh();

    // Commands.
    void btnEditClick();
    void btnDeleteClick();
    void btnAddClick();
    void btnClearAllClick();
    void btnImportClick();
    void ExportTextClick();
    void ExportXmlClick();
    void CopyClick();
    void PasteClick();
    void SearchChanged(const QString& aText);
    // The next (previous) station after the current row, wrapping round, whose name or number holds the
    // search text or whose state is it (Enter and Shift+Enter in the search box).
    void FindNext(bool aForward = true);
    // Saves the user list, then sets Selected from the current row; runs whenever the dialog closes.
    void done(int r) override;

    QTableView* DefaultGrid() const { return grdDefault; }
    QTableView* UserGrid() const { return grdUser; }
    int SearchColumn() const { return fSearchColumn; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool RowMatches(int aRow, const QString& aText) const;
    void ShowFoundRow(int aRow);
    bool UserPage() const;
    QTableView* CurrentGrid() const;
    QSortFilterProxyModel* CurrentProxy() const;
    TStationTable& CurrentTable() const;
    // The table's current record from the grid's current row.
    void SyncCurrent() const;
    void SelectRecNo(QTableView* aGrid, QSortFilterProxyModel* aProxy, int aRecNo);
    void UpdateButtons();
    void ReloadUser();

    TMetStatDataModule& fModule;
    TStationTableModel* fDefaultModel;
    TStationTableModel* fUserModel;
    QSortFilterProxyModel* fDefaultProxy = nullptr;
    QSortFilterProxyModel* fUserProxy = nullptr;
    QTableView* grdDefault;
    QTableView* grdUser;
    int fSearchColumn = TStationTableModel::scStationNo;
    std::unique_ptr<TMetStatCopyPasteRecord> fSelected;
};

// "Add Station" / "Edit Station": one station's number, name, state, position in degrees, minutes and
// seconds, time zone and elevation. OK runs the check and keeps the dialog open on the first failure.
class TEditSurfaceStationForm : public QDialog {
    Q_OBJECT
public:
    // aSavedNumber: the number of the station being edited; nothing when a station is added.
    TEditSurfaceStationForm(const TMetStatDataModule& aModule, std::optional<int> aSavedNumber,
                            QWidget* parent = nullptr);

    void SetValues(const TStationEditValues& aValues);
    TStationEditValues Values() const;
    // The check of OK: shows the first warning, focuses its box and returns false.
    bool CheckValues();
    void accept() override;

    // Tests fill the dialog instead of the user: the hook gets the filled dialog and returns true for OK
    // (it should call CheckValues as OK does).
    using TExecHook = std::function<bool(TEditSurfaceStationForm&)>;
    static void SetExecHook(TExecHook aHook);
    // exec(), or the hook when one is set; true after OK.
    bool Run();

    QLabel* Heading() const { return labHeading; }

private:
    const TMetStatDataModule& fModule;
    std::optional<int> FSaveStationNumber;
    QLabel* labHeading;
    QLineEdit* edtNumber;
    QLineEdit* edtName;
    QLineEdit* edtState;
    QLineEdit *edtLatDeg, *edtLatMin, *edtLatSec;
    QComboBox* cbLatDir;
    QLineEdit *edtLongDeg, *edtLongMin, *edtLongSec;
    QComboBox* cbLongDir;
    QComboBox* cbTimeZone;
    QLineEdit* edtElevation;
};
