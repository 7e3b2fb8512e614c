// Readers of AKTerm dispersion-class time series: the old fixed 21-to-24-column records, the records
// beginning "AK " with comment and "+" header lines, and those records with a precipitation part.
#pragma once

#include "readers/KVRConvert.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TAUSTALMeteoOldReader : public TRecognisedReader<TAUSTALMeteoOldReader> {
public:
    static bool Recognises(const TFileHead& aHead);
    void ReadHeader() override;
    void Execute() override;

private:
    void DecodeLine();
};

class TAUSTALMeteoNewReader : public TRecognisedReader<TAUSTALMeteoNewReader> {
public:
    TAUSTALMeteoNewReader();
    ~TAUSTALMeteoNewReader() override;

    static bool Recognises(const TFileHead& aHead);
    void ReadHeader() override;
    void Execute() override;

    // Decodes wind and class of the current line (its date already known) and delivers it.
    virtual void ProcessRecord(int aYear, int aMonth, int aDay, int aHour);
    // The descriptor of the whole record.
    virtual std::string_view RecordDescriptor() const;
    // Blank-separated fields of a whole record ("AK" first).
    virtual std::size_t RecordFieldCount() const { return 16; }

    // Lines held back while a gap of missing directions is pending: text and line number.
    std::vector<std::pair<std::string, int>> fLineBuffer;
    bool fSubstMode = false;  // re-reading held lines: a missing direction becomes 999
    bool fBufferMode = false; // held lines are being re-read
    // The held lines continue a gap whose first lines were already reported: none of them is alone.
    bool fGapContinues = false;

protected:
    // The wind step shared with the rain layout: speed (m/s), direction (degrees or 999) and class of
    // the current line. False when the line is held back.
    bool DecodeWind(double& aSpeed, double& aDirection, int& aClass);
    // Whether a line decoded now is handed on (held lines wait for the gap to close).
    bool MayDeliver() const { return fBufferMode || fLineBuffer.empty(); }

private:
    void DecodeLine();
    void ReadHeldLines();
    // Fills the items of the record descriptor from the line's blank-separated fields when it has
    // exactly the fields of a record; false otherwise.
    bool ReadRecordFields();
};

class TAUSTALMeteoRainReader : public TRecognisedReader<TAUSTALMeteoRainReader, TAUSTALMeteoNewReader> {
public:
    static bool Recognises(const TFileHead& aHead);
    void ProcessRecord(int aYear, int aMonth, int aDay, int aHour) override;
    std::string_view RecordDescriptor() const override;
    std::size_t RecordFieldCount() const override { return 18; }
};

// Rain rate (mm/h) of a precipitation code: codes 990 to 999 stand for 0.0 to 0.9 mm/h, smaller codes
// are whole millimetres; a negative code (not measured) is no rain.
double AKTermRainRate(int aCode);
