/*
 * Builds one caption label and one figure label per entry of kSummaryCaptions in a right-aligned
 * form, and indexes both by the caption text in two maps. The const char* setters go through
 * CaptionLabel and FigureLabel, which assert on an unknown key, while the QString readers answer
 * empty or false instead. Labels are created only in the constructor, so the set of lines is fixed
 * for the life of the box.
 */
#include "mainwindow/SummaryBox.h"

#include "mainwindow/MainWindowShared.h"
#include "services/Errlog.h"

#include <QFormLayout>
#include <QLabel>

using namespace KavrelMain;

TSummaryBox::TSummaryBox(QWidget* aParent) : QGroupBox(QStringLiteral("Data File Info"), aParent) {
    auto* info = new QFormLayout(this);
    info->setLabelAlignment(Qt::AlignRight);
    for (const char* caption : kSummaryCaptions) {
        auto* label = new QLabel(QString::fromLatin1(caption));
        auto* value = new QLabel;
        // Room for the widest figure, so the group keeps its width as figures change.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100.00 Knots")));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        info->addRow(label, value);
        fCaptions.insert(QString::fromLatin1(caption), label);
        fFigures.insert(QString::fromLatin1(caption), value);
    }
}

QLabel* TSummaryBox::CaptionLabel(const char* aKey) const {
    QLabel* l = fCaptions.value(QString::fromLatin1(aKey), nullptr);
    Assert(l != nullptr, std::string("No summary line ") + aKey);
    return l;
}

QLabel* TSummaryBox::FigureLabel(const char* aKey) const {
    QLabel* l = fFigures.value(QString::fromLatin1(aKey), nullptr);
    Assert(l != nullptr, std::string("No summary line ") + aKey);
    return l;
}

void TSummaryBox::SetFigure(const char* aKey, const QString& aText) {
    FigureLabel(aKey)->setText(aText);
}

void TSummaryBox::SetCaption(const char* aKey, const QString& aText) {
    CaptionLabel(aKey)->setText(aText);
}

void TSummaryBox::SetShown(const char* aKey, bool aShown) {
    CaptionLabel(aKey)->setVisible(aShown);
    FigureLabel(aKey)->setVisible(aShown);
}

// Undoes every SetShown(false) but leaves caption texts set by SetCaption as they are;
// ClearFigures likewise empties figures without hiding them.
void TSummaryBox::ShowAll() {
    for (QLabel* l : fCaptions)
        l->show();
    for (QLabel* l : fFigures)
        l->show();
}

void TSummaryBox::ClearFigures() {
    for (QLabel* l : fFigures)
        l->clear();
}

QString TSummaryBox::Figure(const QString& aKey) const {
    const QLabel* l = fFigures.value(aKey, nullptr);
    return l ? l->text() : QString();
}

QString TSummaryBox::Caption(const QString& aKey) const {
    const QLabel* l = fCaptions.value(aKey, nullptr);
    return l ? l->text() : QString();
}

bool TSummaryBox::Shown(const QString& aKey) const {
    const QLabel* l = fCaptions.value(aKey, nullptr);
    // isHidden reflects only the label's own hidden flag, so a line reads as shown even before the
    // box itself is on screen, where isVisible would give false.
    return l && !l->isHidden();
}
