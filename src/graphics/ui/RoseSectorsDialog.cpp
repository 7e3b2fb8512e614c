#include "graphics/ui/RoseSectorsDialog.h"

#include "graphics/RosePlotOptions.h"
#include "widgets/MessageBoxes.h"
#include "services/Errlog.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

class TStartAngleDelegate : public QStyledItemDelegate {
public:
    explicit TStartAngleDelegate(TWindRoseAnglesForm* form) : QStyledItemDelegate(form), fForm(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setValidator(new QDoubleValidator(0.0, 360.0, 4, e));
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString t = static_cast<QLineEdit*>(editor)->text().trimmed();
        if (t.isEmpty() || t == index.data().toString())
            return; // a row posted without a new angle keeps its start
        bool ok = false;
        double v = QLocale().toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (ok)
            fForm->EditStartAngle(index.row(), v);
    }

private:
    TWindRoseAnglesForm* fForm;
};

} // namespace

TWindRoseAnglesForm::TWindRoseAnglesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Wind Rose Sectors");
    auto* lblCount = new QLabel("# Sectors:", this);
    edtCount = new QSpinBox(this);
    edtCount->setRange(MinStoredWindSectors, MaxWindSectors);
    edtCount->setValue(16);
    lblCount->setBuddy(edtCount);
    auto* btnUniform = new QPushButton("Set Uniform", this);
    auto* btnMax = new QPushButton("Max", this);

    grdAngles = new QTableWidget(0, 3, this);
    grdAngles->setHorizontalHeaderLabels({"#", "Start Angle", "End Angle"});
    grdAngles->verticalHeader()->hide();
    grdAngles->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAngles->setItemDelegateForColumn(1, new TStartAngleDelegate(this));
    grdAngles->setColumnWidth(0, 30);
    grdAngles->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdAngles->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);

    auto guarded = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
            }
        };
    };
    connect(edtCount, &QSpinBox::valueChanged, this, guarded([this] {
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
    Assert(aSectors != nullptr, "Sectors is not assigned");
    rSectors = aSectors;
    LoadToGrid(*aSectors);
}
KAVREL_WRAP("TWindRoseAnglesForm.SetSectors")

void TWindRoseAnglesForm::LoadToGrid(const TWindDirections& aSectors) try {
    fStarts.clear();
    fEnds.clear();
    for (int i = 0; i < aSectors.Count(); ++i) {
        fStarts.push_back(aSectors.GetWindSector(i)->StartAngle);
        fEnds.push_back(aSectors.GetWindSector(i)->EndAngle);
    }
    RefreshGrid();
}
KAVREL_WRAP("TWindRoseAnglesForm.LoadToGrid")

void TWindRoseAnglesForm::SaveFromGrid() try {
    Assert(rSectors != nullptr, "Sectors is not assigned");
    rSectors->SetCount(RowCount());
    for (int i = 0; i < RowCount(); ++i) {
        rSectors->GetWindSector(i)->StartAngle = fStarts[size_t(i)];
        rSectors->GetWindSector(i)->EndAngle = fEnds[size_t(i)];
    }
}
KAVREL_WRAP("TWindRoseAnglesForm.SaveFromGrid")

void TWindRoseAnglesForm::Recalculate() try {
    const size_t n = fStarts.size();
    for (size_t i = 0; i < n; ++i)
        fEnds[i] = fStarts[(i + 1) % n];
    RefreshGrid();
}
KAVREL_WRAP("TWindRoseAnglesForm.Recalculate")

void TWindRoseAnglesForm::GetMinMaxAngles(int aRow) try {
    const int n = RowCount();
    fMaxAngle = fStarts.at(size_t((aRow + 1) % n));
    fMinAngle = fStarts.at(size_t((aRow + n - 1) % n));
}
KAVREL_WRAP("TWindRoseAnglesForm.GetMinMaxAngles")

bool TWindRoseAnglesForm::EditStartAngle(int aRow, double aValue) {
    if (aRow < 0 || aRow >= RowCount())
        return false;
    GetMinMaxAngles(aRow);
    if (!SectorStartAngleAccepted(fMinAngle, fMaxAngle, aValue)) {
        ShowMessage(QString::asprintf("Start angle must be between %f and %f.", fMinAngle, fMaxAngle));
        return false;
    }
    fStarts[size_t(aRow)] = aValue;
    Recalculate();
    return true;
}

void TWindRoseAnglesForm::SetCount(int aCount) try {
    LoadToGrid(TWindDirections(std::clamp(aCount, MinStoredWindSectors, MaxWindSectors)));
}
KAVREL_WRAP("TWindRoseAnglesForm.CreateSectors")

void TWindRoseAnglesForm::RefreshGrid() {
    fLockDB = true;
    edtCount->setValue(RowCount());
    grdAngles->setRowCount(RowCount());
    for (int r = 0; r < RowCount(); ++r) {
        const QString texts[3] = {QString::number(r + 1), QLocale().toString(fStarts[size_t(r)], 'g', 10),
                                  QLocale().toString(fEnds[size_t(r)], 'g', 10)};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem* it = grdAngles->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                grdAngles->setItem(r, c, it);
            }
            it->setText(texts[c]);
            it->setFlags(c == 1 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 0)
                it->setTextAlignment(Qt::AlignCenter);
        }
    }
    fLockDB = false;
}

void TWindRoseAnglesForm::accept() {
    try {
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
