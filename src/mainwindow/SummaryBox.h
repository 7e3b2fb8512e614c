// The "Data File Info" box of the "Met Data Information" tab: one caption and one figure per summary line,
// keyed by the caption the line starts with (kSummaryCaptions). It owns its labels; the window says what they
// show.
#pragma once

#include <QGroupBox>
#include <QMap>

class QLabel;

class TSummaryBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TSummaryBox(QWidget* aParent = nullptr);

    // aKey: one of kSummaryCaptions. An unknown key is a programming error.
    void SetFigure(const char* aKey, const QString& aText);
    void SetCaption(const char* aKey, const QString& aText);
    void SetShown(const char* aKey, bool aShown);
    void ShowAll();
    void ClearFigures();

    // What the line shows; empty (and not shown) for an unknown key.
    QString Figure(const QString& aKey) const;
    QString Caption(const QString& aKey) const;
    bool Shown(const QString& aKey) const;

private:
    QLabel* CaptionLabel(const char* aKey) const;
    QLabel* FigureLabel(const char* aKey) const;

    QMap<QString, QLabel*> fCaptions; // key -> its caption label
    QMap<QString, QLabel*> fFigures;  // key -> its figure
};
