#include "readers/FormatReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace {

constexpr unsigned kBufferSize = 256 * 1024;

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TGzInput

TGzInput::TGzInput(const std::string& AFileName) : fName(AFileName) {
    errno = 0;
    gzFile f = gzopen(AFileName.c_str(), "rb");
    if (f == nullptr) {
        const int err = errno;
        throw EInOutError("Cannot open file \"" + AFileName + "\". " +
                          (err != 0 ? std::strerror(err) : "Out of memory"));
    }
    gzbuffer(f, kBufferSize);
    fFile = f;
    fBuffer = std::make_unique<char[]>(kBufferSize);
    Cur = End = fBuffer.get();
}

TGzInput::~TGzInput() {
    if (fFile != nullptr) {
        gzclose_r(static_cast<gzFile>(fFile)); // an error while closing is of no interest any more
    }
}

void TGzInput::Rewind() {
    auto f = static_cast<gzFile>(fFile);
    if (gzrewind(f) != 0) {
        throw EInOutError("Cannot rewind file \"" + fName + "\"");
    }
    Cur = End = fBuffer.get();
}

bool TGzInput::Refill() {
    auto f = static_cast<gzFile>(fFile);
    const int n = gzread(f, fBuffer.get(), kBufferSize);
    if (n < 0) {
        int code = 0;
        const char* msg = gzerror(f, &code);
        throw EInOutError("Error reading file \"" + fName + "\": " + (msg != nullptr ? msg : "I/O error"));
    }
    Cur = fBuffer.get();
    End = Cur + n;
    return n > 0;
}

// ---------------------------------------------------------------------------------------------------------
// Helpers

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlankOrControl(s[b])) {
        ++b;
    }
    while (e > b && IsBlankOrControl(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool StartsWithNoCase(std::string_view s, std::string_view APrefix) {
    return s.size() >= APrefix.size() && SameNoCase(s.substr(0, APrefix.size()), APrefix);
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool ContainsNoCase(std::string_view s, std::string_view AText) {
    return ToUpperAscii(s).find(ToUpperAscii(AText)) != std::string::npos;
}

std::string ToUpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        c = UpperAscii(c);
    }
    return r;
}

bool ContainsLetter(std::string_view s, char ALower) {
    for (char c : s) {
        if (c == ALower || c == ALower - 'a' + 'A') {
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> SplitAt(std::string_view s, char ASeparator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ASeparator) {
            if (i > start) {
                fields.push_back(s.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return fields;
}

std::vector<std::string_view> SplitAtBlanks(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlankOrControl(s[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && !IsBlankOrControl(s[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

std::string_view CopyColumns(std::string_view s, int APos, int ALength) {
    if (ALength <= 0) {
        return {};
    }
    // Columns before the first one are simply not there, as with a copy that starts before the text.
    long long first = APos < 1 ? 1 : APos;
    long long last = static_cast<long long>(APos) + ALength - 1;
    if (last < first || first > static_cast<long long>(s.size())) {
        return {};
    }
    last = std::min<long long>(last, static_cast<long long>(s.size()));
    return s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// ---------------------------------------------------------------------------------------------------------
// Descriptor: a parsed fixed-column format, kept while the same text is used line after line.

struct TFormatTextReader::TDescriptor {
    struct TTerm {
        int Skip = 0;      // columns to skip ("x" terms)
        int Count = 0;     // fields to cut
        int Width = 0;     // columns per field
        std::string Error; // the descriptor error raised when this term is reached
    };
    std::string Text;
    std::vector<TTerm> Terms;
};

namespace {

// Reads decimal digits at s[i...]; the value saturates instead of overflowing.
bool ReadDigits(std::string_view s, std::size_t& i, long long& value) {
    const std::size_t start = i;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (value < 100000000) {
            value = value * 10 + (s[i] - '0');
        }
        ++i;
    }
    return i > start;
}

} // namespace

void TFormatTextReader::ReadFormatted(std::string_view Format) {
    if (!fDescriptor || fDescriptor->Text != Format) {
        auto d = std::make_unique<TDescriptor>();
        d->Text.assign(Format);
        std::string lower(Format);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
        std::string_view rest(lower);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view term = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            if (term.empty()) {
                continue;
            }
            TDescriptor::TTerm t;
            std::size_t i = 0;
            long long count = 1;
            if (!ReadDigits(term, i, count)) {
                count = 1;
            }
            if (i >= term.size()) {
                t.Error = "Unexpacted end of term: " + std::string(term);
            } else if (term[i] == 'x') {
                t.Skip = static_cast<int>(count);
            } else {
                ++i; // the type letter carries no meaning: every field is text
                long long width = 0;
                if (!ReadDigits(term, i, width)) {
                    t.Error = "Incorrect term definition: " + std::string(term);
                } else {
                    t.Count = static_cast<int>(count);
                    t.Width = static_cast<int>(width);
                }
            }
            d->Terms.push_back(std::move(t));
        }
        fDescriptor = std::move(d);
    }

    BeginParams();
    long long p = 1;
    for (const auto& t : fDescriptor->Terms) {
        if (!t.Error.empty()) {
            EndParams();
            throw EReaderError(t.Error);
        }
        p += t.Skip;
        for (int k = 0; k < t.Count; ++k) {
            std::string_view field;
            if (p <= static_cast<long long>(FLine.size())) {
                field = CopyColumns(FLine, static_cast<int>(p), t.Width);
            }
            p += t.Width;
            AddParam(TrimBlanks(field));
        }
    }
    EndParams();
}

// ---------------------------------------------------------------------------------------------------------
// TFormatTextReader

TFormatTextReader::TFormatTextReader() = default;

TFormatTextReader::~TFormatTextReader() = default;

void TFormatTextReader::AddParam(std::string_view AValue) {
    if (fParamCount < StrParams.size()) {
        StrParams[fParamCount].assign(AValue);
    } else {
        StrParams.emplace_back(AValue);
    }
    ++fParamCount;
}

void TFormatTextReader::Create(const std::string& AFileName) {
    FFileName = AFileName;
    StrParams.clear();
    Separator = ' ';
    AddEmpty = false;
    FDataFile = std::make_unique<TGzInput>(AFileName);
    if (!FHead || FHead->FileName() != AFileName) {
        FHead = std::make_shared<const TFileHead>(AFileName);
    }
    // The head serves the creation only; a reader keeps no copy of it while it reads.
    struct TDropHead {
        std::shared_ptr<const TFileHead>& Head;
        ~TDropHead() { Head.reset(); }
    } dropHead{FHead};
    CountLines();
    if (LineCount == 0) {
        throw EReaderError("File is empty: " + AFileName);
    }
    FLineNumber = 0;
    if (!CheckFormat()) {
        throw EReaderError("Invalid File Format: " + AFileName);
    }
    ReadHeader();
}

void TFormatTextReader::Rewind() {
    FDataFile->Rewind();
    FLine.clear();
}

namespace {
thread_local TLineCountReuse* tLineCountReuse = nullptr;
} // namespace

TLineCountReuse::TLineCountReuse() : fOuter(tLineCountReuse) {
    tLineCountReuse = this;
}

TLineCountReuse::~TLineCountReuse() {
    tLineCountReuse = fOuter;
}

void TFormatTextReader::CountLines() {
    Rewind();
    TLineCountReuse* reuse = tLineCountReuse;
    if (reuse != nullptr && reuse->LineCount >= 0 && reuse->FileName == FFileName) {
        LineCount = reuse->LineCount;
        return;
    }
    if (FHead && FHead->WholeFile() && FHead->FileName() == FFileName) {
        LineCount = static_cast<int>(FHead->LineCount()); // the head holds every line of a small file
    } else {
        LineCount = CountAllLines();
    }
    if (reuse != nullptr) {
        reuse->FileName = FFileName;
        reuse->LineCount = LineCount;
    }
}

int TFormatTextReader::CountAllLines() {
    long long lines = 0;
    bool partial = false; // bytes after the last line feed make one more line
    TGzInput& in = *FDataFile;
    while (in.Fill()) {
        const char* p = in.Cur;
        const char* end = in.End;
        while (p < end) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (lf == nullptr) {
                partial = true;
                break;
            }
            ++lines;
            partial = false;
            p = static_cast<const char*>(lf) + 1;
        }
        in.Cur = in.End;
    }
    if (partial) {
        ++lines;
    }
    Rewind();
    return static_cast<int>(std::min<long long>(lines, INT32_MAX));
}

bool TFormatTextReader::EndOfData() {
    return !FDataFile || !FDataFile->Fill();
}

bool TFormatTextReader::NewLine() {
    FLine.clear();
    if (EndOfData()) {
        return false;
    }
    TGzInput& in = *FDataFile;
    while (in.Fill()) {
        const char* lf =
            static_cast<const char*>(std::memchr(in.Cur, '\n', static_cast<std::size_t>(in.End - in.Cur)));
        if (lf != nullptr) {
            FLine.append(in.Cur, lf);
            in.Cur = lf + 1;
            break;
        }
        FLine.append(in.Cur, in.End);
        in.Cur = in.End;
    }
    // A carriage return before the line feed ends the line with it; one standing alone is dropped.
    if (FLine.find('\r') != std::string::npos) {
        FLine.erase(std::remove(FLine.begin(), FLine.end(), '\r'), FLine.end());
    }
    if (FLine.size() >= 3 && FLine.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        FLine.erase(0, 3);
    }
    ++FLineNumber;
    if (FProgressing) {
        bool stop = false;
        FProgressing(1, stop);
        if (stop) {
            throw EReaderError("User canceled convertion");
        }
    }
    return true;
}

void TFormatTextReader::SplitLine() {
    BeginParams();
    std::size_t start = 0;
    const std::size_t n = FLine.size();
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || FLine[i] == Separator) {
            // An empty last field is never kept, whatever AddEmpty says.
            if (i > start || (AddEmpty && i < n)) {
                AddParam(std::string_view(FLine).substr(start, i - start));
            }
            start = i + 1;
        }
    }
    EndParams();
}
