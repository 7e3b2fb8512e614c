/*
 * Shows met files line by line in a numbered, two-column grid whose model keeps the kept line
 * texts and the set of 0-based error rows, which a custom delegate reads when painting. LoadFile
 * streams each file through TGzInput, trims each line and stops keeping text once the window's
 * line or character bounds are reached, while still counting every line. AddError then records
 * each rejected line in FErrors, in the model's error set and in the side list, and
 * SetAppearaence, called after loading and marking, sizes the window, fills the totals and moves
 * to an error. The grid selection, the list and the Next/Previous buttons all pass through
 * AdjustButtons, which keeps the three in step.
 */
#include "mainwindow/ErrorWindow.h"

#include "readers/FormatReader.h"
#include "services/Errlog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <set>

// Holds every kept line and, apart from them, the 0-based rows marked as errors; column 0 is the
// 1-based line number derived from the row, column 1 the text.
class TErrorLinesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : Lines.size();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return index.column() == 0 ? QVariant(QString::number(index.row() + 1))
                                   : QVariant(Lines[index.row()]);
    }
    void Append(const QStringList& lines) {
        if (lines.isEmpty())
            return;
        // The empty guard above matters because with no lines the insert range would end before it
        // starts. Rows go after the existing ones, so a second file's lines continue the
        // numbering.
        beginInsertRows({}, Lines.size(), Lines.size() + lines.size() - 1);
        Lines += lines;
        endInsertRows();
    }
    void MarkError(int row) {
        // The row is recorded even when it lies beyond the kept lines, so IsErrorRow still answers
        // for rows past the cap; only a row that exists is repainted.
        ErrorRows.insert(row);
        if (row >= 0 && row < Lines.size())
            emit dataChanged(index(row, 0), index(row, 1));
    }
    QStringList Lines;
    std::set<int> ErrorRows;
};

namespace {

// Cells as the error window draws them: error rows in red, the selected error row red on yellow text,
// a marker in the line-number cell.
class TErrorLineDelegate : public QStyledItemDelegate {
public:
    TErrorLineDelegate(TErrorLinesModel* model, QObject* parent)
        : QStyledItemDelegate(parent), fModel(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Error state comes from the model rather than from the index, so the delegate must be
        // given the same model the view shows.
        const bool error = fModel->ErrorRows.count(index.row()) > 0;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        QColor back = pal.color(QPalette::Base), fore = pal.color(QPalette::Text);
        // Colours by priority: the number column always keeps button colours; in the text column a
        // selected error row is red with yellow text, other selected rows use the highlight
        // colours, and an unselected error row only turns its text red.
        if (index.column() == 0) {
            back = pal.color(QPalette::Button);
            fore = pal.color(QPalette::WindowText);
        } else if (selected && error) {
            back = Qt::red;
            fore = Qt::yellow;
        } else if (selected) {
            back = pal.color(QPalette::Highlight);
            fore = pal.color(QPalette::HighlightedText);
        } else if (error) {
            fore = Qt::red;
        }
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, back);
        p->setPen(Qt::white);
        // A white line inside a dark one at each cell's right edge draws a raised divider, since
        // the view's own grid is switched off.
        p->drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(r.right(), r.top(), r.right(), r.bottom());
        p->setPen(fore);
        p->drawText(r.adjusted(2, 1, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        if (index.column() == 0) {
            // A 10-pixel circle 4 pixels in from the right edge, centred vertically and shrunk by
            // a pixel on each side, red on error rows and Midlight otherwise; with rows 16 pixels
            // high its top sits 3 pixels down.
            const QRect marker(r.right() - 10 - 4, r.top() + (r.height() - 10) / 2, 10, 10);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(error ? QColor(Qt::red) : pal.color(QPalette::Midlight));
            p->drawEllipse(marker.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    TErrorLinesModel* fModel;
};

} // namespace

TErrorWindow::TErrorWindow(QWidget* parent) : QDialog(parent), fModel(new TErrorLinesModel(this)) {
    setWindowTitle(QStringLiteral("List of Errors"));
    setMinimumSize(513, 358);
    auto* layout = new QVBoxLayout(this);

    auto* panel2 = new QHBoxLayout;
    panel2->addWidget(new QLabel(QStringLiteral("Total Lines:")));
    laTotal = new QLabel(QStringLiteral("0"));
    panel2->addWidget(laTotal);
    panel2->addSpacing(20);
    Label2 = new QLabel(QStringLiteral("Errors:"));
    panel2->addWidget(Label2);
    laError = new QLabel(QStringLiteral("0"));
    panel2->addWidget(laError);
    panel2->addStretch();
    btnPrev = new QPushButton(QStringLiteral("Previous"));
    btnPrev->setToolTip(QStringLiteral("Previous Line with Error"));
    btnNext = new QPushButton(QStringLiteral("Next"));
    btnNext->setToolTip(QStringLiteral("Next Line with Error"));
    // Neither jump button takes Enter, so Enter reaches Close, the default button.
    btnPrev->setAutoDefault(false);
    btnNext->setAutoDefault(false);
    panel2->addWidget(btnPrev);
    panel2->addWidget(btnNext);
    layout->addLayout(panel2);

    StringGrid1 = new QTableView;
    StringGrid1->setModel(fModel);
    StringGrid1->setItemDelegate(new TErrorLineDelegate(fModel, StringGrid1));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(16);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setShowGrid(false);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    StringGrid1->setFont(fixed);
    // Lines are shown whole, never wrapped: a long line scrolls sideways to the value that was flagged.
    StringGrid1->setWordWrap(false);
    StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(StringGrid1, 1);

    pnlError = new QWidget;
    auto* errorLayout = new QHBoxLayout(pnlError);
    errorLayout->setContentsMargins(4, 2, 4, 2);
    labError = new QLabel;
    errorLayout->addWidget(labError);
    // Shown only while the current row is an error row with a non-empty message; AdjustButtons
    // switches it.
    pnlError->hide();
    layout->addWidget(pnlError);

    // Every bad line with its number and reason at a glance; a click shows it in the file.
    lstErrors = new QListWidget;
    // Room for about six entries, each taken as the font height plus 4 pixels; the list stays
    // hidden until the first AddError.
    lstErrors->setMaximumHeight(6 * (lstErrors->fontMetrics().height() + 4));
    lstErrors->hide();
    layout->addWidget(lstErrors);

    auto* panel1 = new QHBoxLayout;
    panel1->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("&Help"));
    help->setAutoDefault(false);
    panel1->addWidget(close);
    panel1->addWidget(help);
    layout->addLayout(panel1);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNext, &QPushButton::clicked, this, &TErrorWindow::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &TErrorWindow::btnPrevClick);
    // Any change of the current row, by keyboard, click or SelectRow, refreshes the buttons, the
    // message panel and the list selection.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { AdjustButtons(current.row()); });
    connect(lstErrors, &QListWidget::currentRowChanged, this, [this](int aItem) {
        // The row check stops a loop: AdjustButtons sets the list's current row, which would
        // otherwise select the grid row once more.
        if (aItem >= 0 && aItem < int(FErrors.size()) && CurrentRow() != FErrors[size_t(aItem)])
            SelectRow(FErrors[size_t(aItem)]);
    });
    resize(720, 480);
}

TErrorWindow::~TErrorWindow() = default;

void TErrorWindow::LoadFile(const std::string& FName) {
    // Through the readers' own input, so that a gzip-compressed met file shows the lines its reader numbered,
    // not its compressed bytes.
    QStringList lines;
    QByteArray line;
    qint64 cut = 0; // bytes of the current line beyond what is kept of it
    // Closes the gathered bytes as one line: it is always counted but kept only while not capped.
    // Trailing carriage returns are removed so CRLF files show clean lines. The cap is tested
    // after keeping, so the line that reaches a bound is still shown.
    const auto take = [&] {
        ++fTotalLines;
        if (fCapped) {
            line.clear();
            cut = 0;
            return;
        }
        while (line.endsWith('\r'))
            line.chop(1);
        // Met files are bytes; anything beyond ASCII is shown as Latin-1.
        QString text = QString::fromLatin1(line);
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // A 5000-byte line keeps 4096 bytes and ends in "… (904 more characters not shown)".
        if (cut > 0)
            text += QStringLiteral(" \u2026 (%1 more characters not shown)").arg(cut);
        fShownChars += text.size();
        lines << text;
        line.clear();
        cut = 0;
        // The line bound counts rows already in the model, so it holds across all the files
        // loaded.
        if (fModel->rowCount() + lines.size() >= kErrorWindowLines || fShownChars >= kErrorWindowChars)
            fCapped = true;
    };
    TGzInput input(FName); // raises the reason a file cannot be opened or inflated
    while (input.Fill()) {
        // A buffer may end mid-line; bytes with no newline after them are appended and the line
        // waits for the next Fill.
        const char* feed = static_cast<const char*>(std::memchr(input.Cur, '\n', input.End - input.Cur));
        const char* end = feed ? feed : input.End;
        // Room shrinks as the line grows, so a line split over several buffers is still cut at
        // kErrorWindowLineChars in total; once capped nothing is appended and each piece only adds
        // to cut.
        const qint64 room = fCapped ? 0 : std::max<qint64>(0, kErrorWindowLineChars - line.size());
        const qint64 piece = end - input.Cur;
        line.append(input.Cur, qsizetype(std::min(room, piece)));
        cut += piece - std::min(room, piece);
        input.Cur = feed ? feed + 1 : end;
        if (feed)
            take();
    }
    // A last line without a newline is still counted; a file ending in a newline adds no empty
    // line.
    if (!line.isEmpty() || cut > 0)
        take();
    // Fixed pitch: the line with the most characters is the widest.
    const QString* longest = nullptr;
    for (const QString& l : lines)
        if (!longest || l.size() > longest->size())
            longest = &l;
    if (longest)
        fLongestLine = std::max(fLongestLine, StringGrid1->fontMetrics().horizontalAdvance(*longest) + 8);
    fModel->Append(lines);
    FitLineColumn();
}

void TErrorWindow::LoadFiles(const std::vector<std::string>& aFiles) {
    for (const std::string& f : aFiles)
        LoadFile(f);
}

void TErrorWindow::AddError(int aLineNo, const QString& ErrorMsg) {
    // Stored 0-based in the order given; AdjustButtons takes the first and last entries as the
    // lowest and highest error rows.
    FErrors.push_back(aLineNo - 1);
    FErrorMsg << ErrorMsg;
    fModel->MarkError(aLineNo - 1);
    lstErrors->addItem(ErrorMsg.isEmpty() ? QStringLiteral("Line %1").arg(aLineNo)
                                          : QStringLiteral("Line %1: %2").arg(aLineNo).arg(ErrorMsg));
    lstErrors->show();
}

QStringList TErrorWindow::ErrorListTexts() const {
    QStringList texts;
    for (int i = 0; i < lstErrors->count(); ++i)
        texts << lstErrors->item(i)->text();
    return texts;
}

QString TErrorWindow::TotalText() const {
    // For example 1500000 lines with the first 1000000 kept reads "1500000 (the first 1000000
    // shown)".
    if (!fCapped)
        return QString::number(fTotalLines);
    return QStringLiteral("%1 (the first %2 shown)").arg(fTotalLines).arg(RowCount());
}

int TErrorWindow::RowCount() const {
    return fModel->rowCount();
}

QString TErrorWindow::LabelCaption_Errors() const {
    return Label2->text();
}

void TErrorWindow::SetLabelCaption_Errors(const QString& aCaption) {
    Label2->setText(aCaption);
}

int TErrorWindow::CurrentRow() const {
    // With no current cell, row 0 is reported.
    return StringGrid1->currentIndex().isValid() ? StringGrid1->currentIndex().row() : 0;
}

QString TErrorWindow::LineText(int aRow) const {
    // Rows past the cap have no text, so an empty string comes back.
    return aRow >= 0 && aRow < fModel->Lines.size() ? fModel->Lines[aRow] : QString();
}

bool TErrorWindow::IsErrorRow(int aRow) const {
    return fModel->ErrorRows.count(aRow) > 0;
}

QString TErrorWindow::ShownError() const {
    return pnlError->isHidden() ? QString() : labError->text();
}

void TErrorWindow::AdjustButtons(int aLineNo) {
    // Next is enabled when the last error lies below aLineNo and Previous when the first lies
    // above; with errors at rows 4 and 9 and row 4 current, only Next is enabled.
    btnNext->setEnabled(!FErrors.empty() && FErrors.back() > aLineNo);
    btnPrev->setEnabled(!FErrors.empty() && FErrors.front() < aLineNo);
    const auto it = std::find(FErrors.begin(), FErrors.end(), aLineNo);
    const QString message = it == FErrors.end() ? QString() : FErrorMsg[int(it - FErrors.begin())];
    labError->setText(message);
    pnlError->setVisible(!message.isEmpty());
    // Keeps the list on the same entry as the grid; for a row that is not an error the list keeps
    // its previous selection.
    if (it != FErrors.end())
        lstErrors->setCurrentRow(int(it - FErrors.begin()));
}

void TErrorWindow::SelectRow(int aRow) {
    // The current cell is put in the text column, so the line itself, not only its number, has the
    // focus.
    StringGrid1->setCurrentIndex(fModel->index(aRow, 1));
    StringGrid1->selectRow(aRow);
    AdjustButtons(aRow);
}

void TErrorWindow::btnNextClick() {
    const int r = CurrentRow();
    // Moves to the first entry of FErrors after the current row; with none, nothing changes.
    for (int e : FErrors)
        if (e > r) {
            SelectRow(e);
            return;
        }
}

void TErrorWindow::btnPrevClick() {
    const int r = CurrentRow();
    // Scans FErrors from its end for the first entry before the current row; with none, nothing
    // changes.
    for (auto it = FErrors.rbegin(); it != FErrors.rend(); ++it)
        if (*it < r) {
            SelectRow(*it);
            return;
        }
}

void TErrorWindow::SetAppearaence() {
    // Wide enough for the longest line where the screen allows; the rest scrolls sideways.
    int width = fLongestLine + 50 + 2 * StringGrid1->frameWidth() +
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid1) + 40;
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width() * 9 / 10);
    if (width > this->width())
        resize(width, height());
    laTotal->setText(TotalText());
    // Three marked and two not kept reads "3 marked, 2 more not kept"; with none not kept only the
    // count shows.
    laError->setText(fNotKept > 0 ? QStringLiteral("%1 marked, %2 more not kept")
                                        .arg(QString::number(FErrors.size()), QString::number(fNotKept))
                                  : QString::number(FErrors.size()));
    // Buttons are set for row 0 before moving to the next error after it, and the current row is
    // then centred.
    AdjustButtons(0);
    btnNextClick();
    StringGrid1->scrollTo(StringGrid1->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TErrorWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The text column's width depends on the viewport, so it is recomputed after every resize.
    FitLineColumn();
}

void TErrorWindow::FitLineColumn() {
    StringGrid1->setColumnWidth(0, 50);
    // At least 50 pixels, at least the viewport less the number column, and at least the longest
    // line, so long lines scroll sideways rather than being clipped.
    StringGrid1->setColumnWidth(1, std::max({50, StringGrid1->viewport()->width() - 50, fLongestLine}));
}
