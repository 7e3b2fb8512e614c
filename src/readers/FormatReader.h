// TFormatTextReader: the line reader under every met data reader. It opens one text file (plain or
// gzip-compressed), lets the concrete reader recognise the file and read its header, then streams the file
// one line at a time and cuts lines into text fields.
#pragma once

#include "base/TextHelpers.h"
#include "readers/FileHead.h"
#include "services/Errlog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The file could not be opened or read.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A reader's own failure: empty file, wrong format, corrupt header, bad descriptor, range check.
class EReaderError : public Exception {
public:
    using Exception::Exception;
};

// The file is in the reader's format but cannot be read at all (a header without the columns the reader
// needs): no other reader is tried, and the message, naming the file and the line, is shown as it is.
class EMetFileUnusable : public EReaderError {
public:
    using EReaderError::EReaderError;
};

// Buffered byte input of a plain or gzip-compressed file. A plain file is read in large blocks straight into
// the buffer; a gzip file (recognised by its first two bytes, not by its name) is inflated on a thread of its
// own a few blocks ahead of the reader, once the reader has gone past the head of the file, so that the
// reading and the inflating overlap. Nothing holds the whole file in memory.
class TGzInput {
public:
    explicit TGzInput(const std::string& aFileName);
    ~TGzInput();
    TGzInput(const TGzInput&) = delete;
    TGzInput& operator=(const TGzInput&) = delete;

    void Rewind();
    // Makes at least one byte available at Cur; false at the end of the data.
    bool Fill() { return Cur < End || Refill(); }
    // How far the reading has got, 0 to 100: of the file's bytes, for a gzip file of its compressed bytes.
    int PercentRead() const;

    const char* Cur = nullptr;
    const char* End = nullptr;

private:
    bool Refill();
    struct TReadAhead;
    int fFile = -1;
    std::string fName;
    long long fSize = 0;
    int fRefills = 0;
    std::unique_ptr<TReadAhead> fReadAhead;
};

// Step of the progress call-back; Stop is false on entry, set it true to cancel the read.
using TOnProgressing = std::function<void(int Step, bool& Stop)>;
// One decoded observation; the arrays belong to the reader and are valid only during the call.
using TOnProcessing =
    std::function<void(std::span<const std::int32_t> Integers, std::span<const double> Floats,
                       std::span<const std::string> Strings)>;

class TFormatTextReader {
public:
    TFormatTextReader();
    virtual ~TFormatTextReader();
    TFormatTextReader(const TFormatTextReader&) = delete;
    TFormatTextReader& operator=(const TFormatTextReader&) = delete;

    // Cuts FLine at Separator into StrParams.
    virtual void SplitLine();
    // Second phase of creation: opens and validates the file, running the derived CheckFormat and
    // ReadHeader. Throws when any step fails; the object must then be discarded.
    virtual void Create(const std::string& aFileName);
    // The head recognition already read, taken by Create instead of reading it again.
    void SetHead(std::shared_ptr<const TFileHead> aHead) { FHead = std::move(aHead); }
    // Makes the next line current; false (and FLine empty) at the end of the file.
    virtual bool NewLine();
    virtual void ReadHeader() {}
    virtual void Execute() {}
    virtual bool CheckFormat() { return true; }

    // True when no line follows the current one.
    bool EndOfData();
    // Cuts FLine with a fixed-column descriptor such as "5x,4i2,i3,8x,a5" into StrParams.
    void ReadFormatted(std::string_view Format);
    // Counts every line of the file into LineCount and starts reading again at the first line. Creation
    // does not call it; a reader that reads to the end has LineCount without it.
    void CountLines();
    // How far the reading has got, 0 to 100 (for the progress shown while a large file is read).
    int PercentRead() const;

    const std::string& FileName() const { return FFileName; }
    const TOnProgressing& Progressing() const { return FProgressing; }
    void SetProgressing(TOnProgressing aValue) { FProgressing = std::move(aValue); }
    const TOnProcessing& Processing() const { return FProcessing; }
    void SetProcessing(TOnProcessing aValue) { FProcessing = std::move(aValue); }

    // No format has lines of more than a few hundred characters. A longer line than this is no data: it is
    // read past, and FLine holds only its start (LineCut set), so that one endless line costs no memory.
    static constexpr std::size_t MaxLineLength = 64 * 1024;

    char Separator = ' ';
    std::string FLine;
    bool LineCut = false; // the current line was longer than MaxLineLength
    int FLineNumber = 0;
    // Fields of the current line. Cutting reuses the strings of the previous line, so short fields
    // cost no allocation.
    std::vector<std::string> StrParams;
    bool AddEmpty = false;
    // Lines of the file: known at creation when the head holds the whole file, otherwise 0 until the
    // reading has reached the end of the file (or CountLines ran).
    int LineCount = 0;

    // Field i of the current line, empty past the last one.
    std::string_view Param(std::size_t i) const {
        return i < StrParams.size() ? std::string_view(StrParams[i]) : std::string_view();
    }

protected:
    // The file's head, for CheckFormat and ReadHeader (valid during Create only).
    const TFileHead& Head() const { return *FHead; }
    // Restarts reading at the first line (FLineNumber is left to the caller).
    void Rewind();
    // Cutting a line: BeginParams, AddParam per field, EndParams.
    void BeginParams() { fParamCount = 0; }
    void AddParam(std::string_view aValue);
    void EndParams() { StrParams.resize(fParamCount); }

    TOnProgressing FProgressing;
    TOnProcessing FProcessing;
    std::string FFileName;
    std::unique_ptr<TGzInput> FDataFile;
    std::shared_ptr<const TFileHead> FHead;

private:
    int CountAllLines();
    std::size_t fParamCount = 0;
    struct TDescriptor;
    std::unique_ptr<TDescriptor> fDescriptor; // last descriptor parsed, reused while the text is the same
};
