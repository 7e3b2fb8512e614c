#pragma once
// The hours behind every figure: one CSV row per hour the run reads (per record for the formats that
// give several records an hour, as the tables count them), after each format's hour building and the
// filters, with the direction and speed as counted, the sector row and the class column of the count
// table the hour went to, and its status. Summing the "used" rows by sector and class gives the count
// table; the "calm" rows its calm row, the "incomplete" rows its missing row.
//
// The rows are streamed to the file as the hours are read (a temporary file renamed over the target once
// complete), so that a listing of many years needs no more memory than one.

#include "engine/HourNotes.h"
#include "services/filehelper.h"

#include <memory>
#include <string>
#include <vector>

class TFrequencyTable;

class THourListing : public THourObserver {
public:
    // The table gives the labels: its sector rows (orientation applied) and the class columns of its
    // display. Raises Exception naming the file when it cannot be created.
    THourListing(const std::string& aFileName, const TFrequencyTable& aTable);

    void RunStarts() override;
    void FileStarts(std::size_t aIndex, const std::string& aPath) override;
    void Hour(const THourNote& aNote) override;

    // Puts the file in place; without it the target is left as it was. Raises the error of a write that
    // failed while the hours were read (Hour itself never raises: the reading goes on undisturbed).
    void Commit();
    long Rows() const { return fRows; }

    static std::vector<std::string> Captions();

private:
    std::string fFileName;
    std::unique_ptr<TSafeFileWriter> fWriter;
    int fDisplay;
    int fShift;
    int fSectors;
    std::vector<std::string> fSectorLabels; // by counted sector
    std::vector<std::string> fClassLabels;  // by class column
    std::string fPath;
    std::string fLine;
    long fRows = 0;
    std::string fError; // the first write that failed
};
