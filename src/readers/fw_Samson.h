#pragma once
// Writes hourly surface records in the SAMSON layout from named values, so that anything we can turn into
// named values (a spreadsheet, a synthetic data set) becomes a file the SAMSON reader takes.

#include "services/Errlog.h"
#include "services/filehelper.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A set of named values, each a string, an integer or a float. Defining a name again replaces its value.
class TWriterAttributes {
public:
    using TValue = std::variant<std::string, std::int64_t, double>;

    void DefineString(const std::string& aName, const std::string& aValue) { Define(aName, aValue); }
    void DefineInteger(const std::string& aName, std::int64_t aValue) { Define(aName, aValue); }
    void DefineFloat(const std::string& aName, double aValue) { Define(aName, aValue); }
    // nullptr when the name is absent.
    const TValue* ByName(const std::string& aName) const;
    void Clear() { fItems.clear(); }
    int Count() const { return int(fItems.size()); }

    // Value conversions used by writers; a text that is not a number throws.
    static std::string AsString(const TValue& aValue);
    static std::int64_t AsInteger(const TValue& aValue);
    static double AsFloat(const TValue& aValue);

private:
    void Define(const std::string& aName, TValue aValue);
    std::vector<std::pair<std::string, TValue>> fItems;
};

using TAttributeCollectionRef = TWriterAttributes;

struct attributeReaderStatus {
    int Code = 0;
    std::string Message;
};

class base_AttributeModifier {
public:
    virtual ~base_AttributeModifier() = default;
    virtual void ProcessInit(const TAttributeCollectionRef& header, const TAttributeCollectionRef& fields) {}
    virtual void ProcessRecord(const TAttributeCollectionRef& newRecord) = 0;
    virtual void ProcessError(const attributeReaderStatus& error) = 0;
    virtual void ProcessFinish(const TAttributeCollectionRef& footer) {}
};

class base_AttributeWriter : public base_AttributeModifier {
public:
    virtual void ProcessBegin(const TAttributeCollectionRef& header,
                              const TAttributeCollectionRef& fields) = 0;
};

// The file being written could not be written (no space left, no permission, ...): the message names the
// file and gives the system's reason.
class ESamsonWriteError : public Exception {
public:
    using Exception::Exception;
};

// An hour of which only the date, the wind and the precipitation are known, as a workbook import gives it:
// every other field of its line is missing.
struct TSamsonWindHour {
    long long Year = 0, Month = 0, Day = 0, Hour = 0; // Year as 1950..2049 or 0..99
    std::optional<long long> WindDir;                 // degrees
    std::optional<double> WindSpeed;                  // m/s
    std::optional<long long> Precipitation;           // hundredths of an inch
};

// Lines go to a temporary file beside the target; ProcessFinish writes the rest, syncs it to disk and
// renames it over the target, so an import that fails half way (a bad value, a full disk) leaves an
// existing file of that name whole. Without ProcessFinish the temporary file is removed when the writer
// is destroyed. Failing writes raise ESamsonWriteError.
class TSamsonWriter : public base_AttributeWriter {
public:
    explicit TSamsonWriter(const std::filesystem::path& aFileName);
    ~TSamsonWriter() override;
    TSamsonWriter(const TSamsonWriter&) = delete;
    TSamsonWriter& operator=(const TSamsonWriter&) = delete;

    void ProcessBegin(const TAttributeCollectionRef& header, const TAttributeCollectionRef& fields) override;
    void ProcessRecord(const TAttributeCollectionRef& newRecord) override;
    void ProcessError(const attributeReaderStatus& error) override {}
    void ProcessFinish(const TAttributeCollectionRef& footer) override;
    // ProcessRecord(WindHourValues(aHour)), without naming every value of every line: a long import spends
    // its time here.
    void ProcessWindHour(const TSamsonWindHour& aHour);

    bool HeaderWritten = false;

    // The station header line and one data line, as written (without the line end).
    static std::string FormatHeaderLine(const TAttributeCollectionRef& header);
    static std::string FormatDataLine(const TAttributeCollectionRef& record);
    static const char* const kColumnHeaderLine;
    // The named values of such an hour, and its line: FormatDataLine(WindHourValues(aHour)) byte for byte,
    // made from the columns of the fields instead. False, with aLine undefined, when a value does not fit
    // its columns (FormatDataLine then says which).
    static TWriterAttributes WindHourValues(const TSamsonWindHour& aHour);
    static bool FormatWindHourLine(const TSamsonWindHour& aHour, std::string& aLine);

private:
    void WriteLine(const std::string& aLine);
    void WriteDataLine(const std::string& aLine);
    TSafeFileWriter fFile;
    std::string fLine; // the line being made, kept for its room
    bool fCommitted = false;
};
