/*
 * Edits the start angles of wind direction sectors in a TRangeGrid whose end column always follows
 * the start column. SetSectors stores the caller's TWindDirections and loads one row per sector.
 * Changing the count, "Set Uniform" or "Max" builds a fresh TWindDirections of the clamped count
 * and reloads the grid from it. The stored set is written back only in accept, through
 * SaveFromGrid. fLockDB keeps the count spin box from rebuilding the grid while LoadToGrid itself
 * updates it.
 */
#include "graphics/ui/RoseSectorsDialog.h"

#include "graphics/RosePlotOptions.h"
#include "widgets/MessageBoxes.h"
#include "widgets/RangeGrid.h"
#include "services/Errlog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TWindRoseAnglesForm::TWindRoseAnglesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Wind Rose Sectors");
    auto* lblCount = new QLabel("# Sectors:", this);
    edtCount = new QSpinBox(this);
    // The range matches the clamp in SetCount, so typed counts and spin counts obey the same
    // limits.
    edtCount->setRange(MinStoredWindSectors, MaxWindSectors);
    edtCount->setValue(16);
    lblCount->setBuddy(edtCount);
    auto* btnUniform = new QPushButton("Set Uniform", this);
    auto* btnMax = new QPushButton("Max", this);

    TRangeGrid::TRules rules;
    rules.StartCaption = "Start Angle";
    rules.EndCaption = "End Angle";
    rules.EditColumn = TRangeGrid::rcStart;
    rules.ValueName = "Start angle";
    rules.MaxValue = 360.0;
    rules.Decimals = 4;
    rules.Wraps = true;
    rules.Accepts = SectorStartAngleAccepted;
    // Each sector ends where the next one starts; the last where the first starts.
    rules.Follow = [](std::vector<double>& aStarts, std::vector<double>& aEnds) {
        // Example with four starts 0, 90, 180, 270: the ends become 90, 180, 270, 0, so the last
        // sector wraps back to the first start.
        const size_t n = aStarts.size();
        for (size_t i = 0; i < n; ++i)
            aEnds[i] = aStarts[(i + 1) % n];
    };
    grdAngles = new TRangeGrid(std::move(rules), this);

    auto* btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);

    // Wraps a slot so an exception thrown while rebuilding the grid becomes a critical message box
    // instead of leaving the slot.
    auto guarded = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
            }
        };
    };
    connect(grdAngles, &TRangeGrid::Message, this, [this](const QString& aText) { ShowMessage(aText); });
    connect(edtCount, &QSpinBox::valueChanged, this, guarded([this] {
                // LoadToGrid sets the spin box programmatically; without this check that
                // valueChanged would call SetCount and replace the angles just loaded with a fresh
                // set.
                if (!fLockDB)
                    SetCount(edtCount->value());
            }));
    connect(btnUniform, &QPushButton::clicked, this, guarded([this] { SetUniform(); }));
    connect(btnMax, &QPushButton::clicked, this, guarded([this] { SetMax(); }));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(lblCount);
    top->addWidget(edtCount);
    top->addWidget(btnUniform);
    top->addWidget(btnMax);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(grdAngles, 1);
    main->addLayout(bottom);
    resize(340, 420);
}

void TWindRoseAnglesForm::SetSectors(TWindDirections* aSectors) try {
    // Checked before assignment, so a null argument leaves any earlier rSectors in place.
    Assert(aSectors != nullptr, "Sectors is not assigned");
    rSectors = aSectors;
    LoadToGrid(*aSectors);
}
KAVREL_WRAP("TWindRoseAnglesForm.SetSectors")

void TWindRoseAnglesForm::LoadToGrid(const TWindDirections& aSectors) try {
    std::vector<double> starts, ends;
    for (int i = 0; i < aSectors.Count(); ++i) {
        starts.push_back(aSectors.GetWindSector(i)->StartAngle);
        ends.push_back(aSectors.GetWindSector(i)->EndAngle);
    }
    grdAngles->SetRanges(std::move(starts), std::move(ends));
    // Set only around setValue, so any later change the user makes to the count still rebuilds the
    // sectors.
    fLockDB = true;
    edtCount->setValue(RowCount());
    fLockDB = false;
}
KAVREL_WRAP("TWindRoseAnglesForm.LoadToGrid")

void TWindRoseAnglesForm::SaveFromGrid() try {
    Assert(rSectors != nullptr, "Sectors is not assigned");
    // Resizes the stored set to the grid's row count first, so GetWindSector is valid for every
    // index the loop writes.
    rSectors->SetCount(RowCount());
    for (int i = 0; i < RowCount(); ++i) {
        rSectors->GetWindSector(i)->StartAngle = StartAngle(i);
        rSectors->GetWindSector(i)->EndAngle = EndAngle(i);
    }
}
KAVREL_WRAP("TWindRoseAnglesForm.SaveFromGrid")

int TWindRoseAnglesForm::RowCount() const {
    return grdAngles->RangeCount();
}

double TWindRoseAnglesForm::StartAngle(int aRow) const {
    return grdAngles->Start(aRow);
}

double TWindRoseAnglesForm::EndAngle(int aRow) const {
    return grdAngles->End(aRow);
}

bool TWindRoseAnglesForm::EditStartAngle(int aRow, double aValue) {
    return grdAngles->EditValue(aRow, aValue);
}

void TWindRoseAnglesForm::SetCount(int aCount) try {
    // A count of 50, for instance, becomes MaxWindSectors. Every edited angle is discarded, but
    // rSectors stays unchanged until OK.
    LoadToGrid(TWindDirections(std::clamp(aCount, MinStoredWindSectors, MaxWindSectors)));
}
KAVREL_WRAP("TWindRoseAnglesForm.CreateSectors")

void TWindRoseAnglesForm::accept() {
    try {
        // When saving throws, the message is shown and the dialog stays open instead of closing as
        // accepted.
        SaveFromGrid();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
        return;
    }
    QDialog::accept();
}

void TWindRoseAnglesForm::ShowMessage(const QString& aText, QMessageBox::Icon aIcon) {
    ::ShowMessage(this, aIcon, MessageText(aText.toStdString()));
}
