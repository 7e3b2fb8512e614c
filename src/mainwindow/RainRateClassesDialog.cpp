#include "mainwindow/RainRateClassesDialog.h"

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

constexpr double kNoStart = 1E-5;

class TRateEndDelegate : public QStyledItemDelegate {
public:
    explicit TRateEndDelegate(TRainRateClassesForm* form) : QStyledItemDelegate(form), fForm(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setValidator(new QDoubleValidator(0.0, TRainRateClasses::GetMaxRainRate(), 6, e));
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(fForm->ShownText(index.row(), 2));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString t = static_cast<QLineEdit*>(editor)->text().trimmed();
        if (t.isEmpty() || t == fForm->ShownText(index.row(), 2))
            return; // nothing typed: the end stays
        bool ok = false;
        double v = QLocale().toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (ok)
            fForm->EditClassEnd(index.row(), v);
    }

private:
    TRainRateClassesForm* fForm;
};

} // namespace

TRainRateClassesForm::TRainRateClassesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Rain Rate Classes");
    setMinimumSize(280, 250);

    auto* lblCount = new QLabel("# Classes:", this);
    edtCount = new QSpinBox(this);
    edtCount->setRange(2, MaxRainRateClasses);
    lblCount->setBuddy(edtCount);
    auto* btnMax = new QPushButton("Max", this);
    auto* btnDefault = new QPushButton("Set Default", this);

    grdRates = new QTableWidget(0, 3, this);
    grdRates->setHorizontalHeaderLabels({"#", "Start Rain Rate [mm]", "End Rain Rate [mm]"});
    grdRates->verticalHeader()->hide();
    grdRates->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRates->setItemDelegateForColumn(2, new TRateEndDelegate(this));
    grdRates->setColumnWidth(0, 30);
    grdRates->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdRates->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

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
    connect(edtCount, &QSpinBox::valueChanged, this, guarded([this] {
                if (!fLockDB)
                    SetCount(edtCount->value());
            }));
    connect(btnMax, &QPushButton::clicked, this, guarded([this] { SetMax(); }));
    connect(btnDefault, &QPushButton::clicked, this, guarded([this] { SetDefault(); }));
    connect(btnHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(50651); });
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
    rRainClasses = Value;
    LoadToGrid(*Value);
}
KAVREL_WRAP("TRainRateClassesForm.SetRainClasses")

void TRainRateClassesForm::LoadToGrid(const TRainRateClasses& aClasses) try {
    fStarts.clear();
    fEnds.clear();
    for (int i = 0; i < aClasses.Count(); ++i) {
        fStarts.push_back(aClasses.ClassStart(i));
        fEnds.push_back(aClasses.ClassEnd(i));
    }
    RefreshGrid();
    if (RowCount() > 0)
        grdRates->setCurrentCell(0, 2);
}
KAVREL_WRAP("TRainRateClassesForm.LoadToGrid")

void TRainRateClassesForm::LoadToExistingGrid(const TRainRateClasses& aClasses) try {
    for (int i = 0; i < RowCount() && i < aClasses.Count(); ++i) {
        fStarts[size_t(i)] = aClasses.ClassStart(i);
        fEnds[size_t(i)] = aClasses.ClassEnd(i);
    }
    RefreshGrid();
}
KAVREL_WRAP("TRainRateClassesForm.LoadToExistingGrid")

void TRainRateClassesForm::Recalculate() try {
    TRainRateClasses t(0);
    for (double e : fEnds)
        t.AddClass(e);
    LoadToExistingGrid(t);
}
KAVREL_WRAP("TRainRateClassesForm.Recalculate")

void TRainRateClassesForm::SaveFromGrid() try {
    Assert(rRainClasses != nullptr, "RainRates is not assigned");
    rRainClasses->SetCount(0);
    for (double e : fEnds)
        rRainClasses->AddClass(e);
}
KAVREL_WRAP("TRainRateClassesForm.SaveFromGrid")

void TRainRateClassesForm::GetMinMaxRates(int aRow) try {
    const int n = RowCount();
    fMaxRate = aRow + 1 < n ? fEnds.at(size_t(aRow + 1)) : fEnds.at(size_t(aRow));
    fMinRate = aRow > 0 ? fEnds.at(size_t(aRow - 1)) : 0.0;
}
KAVREL_WRAP("TRainRateClassesForm.GetMinMaxRates")

bool TRainRateClassesForm::CheckRate(double aValue) try {
    if (aValue < TRainRateClasses::GetMaxRainRate() && aValue > fMinRate && aValue < fMaxRate)
        return true;
    ShowMessage(QString::asprintf("Rain rate end must be between %f and %f.", fMinRate, fMaxRate),
                QMessageBox::Warning);
    return false;
}
KAVREL_WRAP("TRainRateClassesForm.CheckRate")

bool TRainRateClassesForm::CanEditEnd(int aRow) const {
    return aRow >= 0 && aRow < RowCount() && fEnds[size_t(aRow)] < TRainRateClasses::GetMaxRainRate();
}

bool TRainRateClassesForm::EditClassEnd(int aRow, double aValue) {
    if (!CanEditEnd(aRow))
        return false;
    GetMinMaxRates(aRow);
    if (!CheckRate(aValue))
        return false;
    fEnds[size_t(aRow)] = aValue;
    Recalculate();
    return true;
}

void TRainRateClassesForm::SetCount(int aCount) try {
    LoadToGrid(TRainRateClasses(std::clamp(aCount, 2, MaxRainRateClasses)));
}
KAVREL_WRAP("TRainRateClassesForm.CreateRainRates")

void TRainRateClassesForm::SetDefault() try {
    TRainRateClasses t;
    t.SetDefault();
    LoadToGrid(t);
}
KAVREL_WRAP("TRainRateClassesForm.CreateRainRates")

QString TRainRateClassesForm::ShownText(int aRow, int aCol) const {
    if (aCol == 0)
        return QString::number(aRow + 1);
    if (aCol == 1) {
        const double s = fStarts.at(size_t(aRow));
        return s < kNoStart ? QString() : QLocale().toString(s, 'g', 10);
    }
    const double e = fEnds.at(size_t(aRow));
    return e >= TRainRateClasses::GetMaxRainRate() ? QString() : QLocale().toString(e, 'g', 10);
}

void TRainRateClassesForm::RefreshGrid() {
    fLockDB = true;
    edtCount->setValue(RowCount());
    grdRates->setRowCount(RowCount());
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem* it = grdRates->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                grdRates->setItem(r, c, it);
            }
            it->setText(ShownText(r, c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == 2 && CanEditEnd(r))
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
            if (c == 0)
                it->setTextAlignment(Qt::AlignCenter);
        }
    }
    fLockDB = false;
}

void TRainRateClassesForm::accept() {
    try {
        SaveFromGrid();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
        return;
    }
    QDialog::accept();
}

void TRainRateClassesForm::ShowMessage(const QString& aText, QMessageBox::Icon aIcon) {
    ::ShowMessage(this, aIcon, MessageText(aText.toStdString()));
}
