/*
 * Dialog that edits rain-rate classes by their upper ends in a range grid whose starts are
 * derived, not typed. SetRainClasses stores the caller's object and copies its classes into the
 * grid; the count spin box, "Max" and "Set Default" each build a new class list and load it over
 * the grid. Only accept writes back: it empties the object and adds each grid end in row order, so
 * Cancel leaves the object as it was. fLockDB stops the spin box from reacting while a load sets
 * its value.
 */
#include "mainwindow/RainRateClassesDialog.h"

#include "widgets/MessageBoxes.h"
#include "widgets/RangeGrid.h"
#include "services/Errlog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TRainRateClassesForm::TRainRateClassesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Rain Rate Classes");
    setMinimumSize(280, 250);

    auto* lblCount = new QLabel("# Classes:", this);
    edtCount = new QSpinBox(this);
    // The same bounds that SetCount clamps to, so the spin box cannot offer a count that SetCount
    // would change.
    edtCount->setRange(2, MaxRainRateClasses);
    lblCount->setBuddy(edtCount);
    auto* btnMax = new QPushButton("Max", this);
    auto* btnDefault = new QPushButton("Set Default", this);

    TRangeGrid::TRules rules;
    rules.StartCaption = "Start Rain Rate [mm]";
    rules.EndCaption = "End Rain Rate [mm]";
    // Only the end column is editable; each start is recomputed by Follow after an edit.
    rules.EditColumn = TRangeGrid::rcEnd;
    rules.ValueName = "Rain rate end";
    rules.MaxValue = TRainRateClasses::GetMaxRainRate();
    rules.Decimals = 6;
    rules.BlankStartBelow = 1E-5; // the first class starts at nothing
    rules.OpenEndFrom = TRainRateClasses::GetMaxRainRate(); // the last class stays open upwards
    // Each class starts where the previous one ends.
    rules.Follow = [](std::vector<double>& aStarts, std::vector<double>& aEnds) {
        // A temporary class list built from the ends alone lets TRainRateClasses derive every
        // start. The loop stops at the shorter of the grid and that list, so neither is indexed
        // past its end.
        TRainRateClasses t(0);
        for (double e : aEnds)
            t.AddClass(e);
        for (int i = 0; i < int(aEnds.size()) && i < t.Count(); ++i) {
            aStarts[size_t(i)] = t.ClassStart(i);
            aEnds[size_t(i)] = t.ClassEnd(i);
        }
    };
    grdRates = new TRangeGrid(std::move(rules), this);

    auto* btnHelp = new QPushButton("&Help", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    auto* btnOk = new QPushButton("&OK", this);
    btnOk->setDefault(true);

    // A slot must not let an error escape into the event loop: show it instead.
    auto guarded = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
            }
        };
    };
    connect(grdRates, &TRangeGrid::Message, this,
            [this](const QString& aText) { ShowMessage(aText, QMessageBox::Warning); });
    // LoadToGrid sets this spin box itself, and valueChanged fires then too. Without the fLockDB
    // check that would call SetCount, which replaces the just-loaded classes with a fresh list and
    // loads again.
    connect(edtCount, &QSpinBox::valueChanged, this, guarded([this] {
                if (!fLockDB)
                    SetCount(edtCount->value());
            }));
    connect(btnMax, &QPushButton::clicked, this, guarded([this] { SetMax(); }));
    connect(btnDefault, &QPushButton::clicked, this, guarded([this] { SetDefault(); }));
    connect(btnHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(50651); });
    // This is the overridden accept below, so OK saves before the dialog closes.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(lblCount);
    top->addWidget(edtCount);
    top->addWidget(btnMax);
    top->addWidget(btnDefault);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnHelp);
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnOk);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(grdRates, 1);
    main->addLayout(bottom);
    resize(360, 330);
}

void TRainRateClassesForm::SetRainClasses(TRainRateClasses* Value) try {
    Assert(Value != nullptr, "RainRates is not assigned");
    // The object is not owned; it is only written in SaveFromGrid.
    rRainClasses = Value;
    LoadToGrid(*Value);
}
KAVREL_WRAP("TRainRateClassesForm.SetRainClasses")

void TRainRateClassesForm::LoadToGrid(const TRainRateClasses& aClasses) try {
    std::vector<double> starts, ends;
    for (int i = 0; i < aClasses.Count(); ++i) {
        starts.push_back(aClasses.ClassStart(i));
        ends.push_back(aClasses.ClassEnd(i));
    }
    grdRates->SetRanges(std::move(starts), std::move(ends));
    fLockDB = true;
    // The lock must surround only this call, so a later change by the user reaches SetCount.
    edtCount->setValue(RowCount());
    fLockDB = false;
    // With no rows there is no cell to select, so the cursor is left unset.
    if (RowCount() > 0)
        grdRates->setCurrentCell(0, TRangeGrid::rcEnd);
}
KAVREL_WRAP("TRainRateClassesForm.LoadToGrid")

void TRainRateClassesForm::SaveFromGrid() try {
    Assert(rRainClasses != nullptr, "RainRates is not assigned");
    // Emptying first means the object ends with exactly the grid's rows, its starts rebuilt from
    // the ends by AddClass.
    rRainClasses->SetCount(0);
    for (double e : grdRates->Ends())
        rRainClasses->AddClass(e);
}
KAVREL_WRAP("TRainRateClassesForm.SaveFromGrid")

int TRainRateClassesForm::RowCount() const {
    return grdRates->RangeCount();
}

double TRainRateClassesForm::ClassStart(int aRow) const {
    return grdRates->Start(aRow);
}

double TRainRateClassesForm::ClassEnd(int aRow) const {
    return grdRates->End(aRow);
}

QString TRainRateClassesForm::ShownText(int aRow, int aCol) const {
    return grdRates->ShownText(aRow, aCol);
}

bool TRainRateClassesForm::CanEditEnd(int aRow) const {
    return grdRates->CanEdit(aRow);
}

bool TRainRateClassesForm::EditClassEnd(int aRow, double aValue) {
    return grdRates->EditValue(aRow, aValue);
}

void TRainRateClassesForm::SetCount(int aCount) try {
    // A count outside the range is pulled in first: SetCount(1) builds 2 classes. The new list
    // replaces any edits in the grid.
    LoadToGrid(TRainRateClasses(std::clamp(aCount, 2, MaxRainRateClasses)));
}
KAVREL_WRAP("TRainRateClassesForm.CreateRainRates")

void TRainRateClassesForm::SetDefault() try {
    TRainRateClasses t;
    t.SetDefault();
    LoadToGrid(t);
}
KAVREL_WRAP("TRainRateClassesForm.CreateRainRates")

void TRainRateClassesForm::accept() {
    // A failed save shows the error and returns before QDialog::accept, so the dialog stays open
    // with the user's values.
    try {
        SaveFromGrid();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
        return;
    }
    QDialog::accept();
}

// Virtual, so a subclass override receives every warning and error of this dialog instead of a
// message box.
void TRainRateClassesForm::ShowMessage(const QString& aText, QMessageBox::Icon aIcon) {
    ::ShowMessage(this, aIcon, MessageText(aText.toStdString()));
}
