// Completeness in the window: the view of the completeness report (periods below the threshold stand
// out), which saves its rows as CSV and prints; the hourly listing export; and the line below the file
// list that says when hours were read twice or files of different stations are counted together.
#pragma once

#include "engine/Completeness.h"

#include <QDialog>
#include <QObject>

#include <functional>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class TKavrelTable;

class TCompletenessView : public QDialog {
public:
    // aMake: the report of the files read, for a threshold.
    TCompletenessView(std::function<TCompletenessReport(double)> aMake, const QString& aSubject,
                      QWidget* parent = nullptr);

    void SetThreshold(double aPercent);
    const TCompletenessReport& Report() const { return fReport; }
    QTableWidget* Table() const { return fTable; }
    QPlainTextEdit* Notes() const { return fNotes; }

    // The buttons' work, for the tests too: Save CSV to a chosen file, Print to a printer (a PDF file
    // when aPdfFile is given).
    void SaveCsv();
    void Print(const QString& aPdfFile = {});

private:
    void Fill();

    std::function<TCompletenessReport(double)> fMake;
    QString fSubject;
    TCompletenessReport fReport;
    QDoubleSpinBox* fThreshold = nullptr;
    QLabel* fHeading = nullptr;
    QTableWidget* fTable = nullptr;
    QPlainTextEdit* fNotes = nullptr;
};

class TCompletenessCommands : public QObject {
public:
    // Adds "Data &Completeness..." and "Export &Hours (CSV)..." to aMenu.
    TCompletenessCommands(TKavrelTable& aWindow, QMenu* aMenu);

    // The report of what the window has read, for a threshold.
    TCompletenessReport MakeReport(double aThreshold) const;
    void ShowCompleteness();
    // Lists every hour into aFileName (asked for when empty) by reading the files once more.
    void ExportHours(const QString& aFileName = {});
    // The text for the line below the file list: empty when nothing is to be said.
    QString FileWarnings() const;

    QAction* CompletenessAction() const { return fCompleteness; }
    QAction* ExportHoursAction() const { return fExportHours; }
    // Tests see the view before it is shown and may close it.
    static void SetViewHook(std::function<void(TCompletenessView&)> aHook);

private:
    TKavrelTable& fWindow;
    QAction* fCompleteness = nullptr;
    QAction* fExportHours = nullptr;
};
