#include "readers/FormatReader.h"

#include "base/GzipStream.h"
#include "services/filehelper.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The head of a file is read in a small block: recognition asks some twenty readers to look at the first
// lines, and most of them look at no more. The reading proper goes on in large blocks.
constexpr std::size_t kHeadSize = 64 * 1024;
constexpr std::size_t kBlockSize = 512 * 1024;
// Blocks inflated ahead of the reader (each kBlockSize): enough to keep both threads busy, small enough to
// keep the memory flat.
constexpr int kAheadBlocks = 4;

std::string SystemError(int aError) {
    return aError != 0 ? std::strerror(aError) : "Out of memory";
}

// read() of up to aSize bytes, retried when interrupted; -1 with errno on failure.
long long ReadSome(int aFile, void* aBuffer, std::size_t aSize) {
    for (;;) {
        const ssize_t n = ::read(aFile, aBuffer, aSize);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TGzInput::TReadAhead: the bytes of a file, inflated when it is gzip data. The first blocks are read on the
// reader's own thread (a reader that only looks at the head costs no thread); from the third block on a
// thread reads (and inflates) into a ring of blocks that the reader takes in turn, so that the copying out of
// the system's cache and the inflating go on beside the taking apart of the lines. A gzip file cut short
// inside a member is a read error after the lines before the cut (TGzipStream).

struct TGzInput::TReadAhead {
    TReadAhead(int aFile, const std::string& aName, bool aGzip) : File(aFile), Name(aName) {
        if (!aGzip) {
            return;
        }
        try {
            Gz = std::make_unique<TGzipStream>(
                [this](unsigned char* aBuffer, std::size_t aSize, std::string& aError) -> long long {
                    const long long n = ReadSome(File, aBuffer, aSize);
                    if (n < 0) {
                        aError = SystemError(errno);
                        return -1;
                    }
                    Taken += n;
                    return n;
                });
        } catch (const std::bad_alloc&) {
            throw EInOutError("Cannot open file \"" + Name + "\". Out of memory");
        }
    }
    ~TReadAhead() { StopThread(); }

    // Back to the first byte of the file, on the reader's thread again.
    void Restart() {
        StopThread();
        if (::lseek(File, 0, SEEK_SET) != 0 || (Gz && !Gz->Restart())) {
            throw EInOutError("Cannot rewind file \"" + Name + "\"");
        }
        PlainEnded = false;
        PlainError.clear();
        Taken = 0;
        Produced = Acquired = Released = 0;
        Holding = false;
    }

    // The next block of inflated bytes into [aFirst, aLast); false at the end of the data. Throws the
    // inflating's error once the blocks before it have been taken.
    bool Next(char*& aFirst, char*& aLast, int aRefill) {
        if (!Thread.joinable() && aRefill < 2) {
            if (!Head) {
                Head = std::unique_ptr<char[]>(new char[kBlockSize]);
            }
            const std::size_t n = Produce(Head.get(), aRefill == 0 ? kHeadSize : kBlockSize);
            if (n == 0) {
                ThrowIfFailed();
                return false;
            }
            aFirst = Head.get();
            aLast = aFirst + n;
            return true;
        }
        std::unique_lock<std::mutex> lock(Mutex);
        if (!Thread.joinable()) {
            for (auto& block : Blocks) {
                if (!block.Data) {
                    block.Data = std::unique_ptr<char[]>(new char[kBlockSize]);
                }
            }
            Stop = false;
            Done = Finished();
            Thread = std::thread([this] { Run(); });
        }
        if (Holding) {
            ++Released;
            Holding = false;
            Changed.notify_all();
        }
        Changed.wait(lock, [this] { return Produced > Acquired || Done; });
        if (Produced == Acquired) {
            lock.unlock();
            ThrowIfFailed();
            return false;
        }
        TBlock& block = Blocks[Acquired % kAheadBlocks];
        ++Acquired;
        Holding = true;
        aFirst = block.Data.get();
        aLast = aFirst + block.Size;
        return true;
    }

    int PercentOf(long long aSize) const {
        return aSize > 0 ? static_cast<int>(std::min<long long>(100, Taken.load() * 100 / aSize)) : 100;
    }

private:
    struct TBlock {
        std::unique_ptr<char[]> Data;
        std::size_t Size = 0;
    };

    void ThrowIfFailed() const {
        const std::string& error = Gz ? Gz->Error() : PlainError;
        if (!error.empty()) {
            throw EInOutError("Error reading file \"" + Name + "\": " + error);
        }
    }

    // Up to aCapacity bytes of the data into aOut: how many, 0 at the end of the data or after an error.
    std::size_t Produce(char* aOut, std::size_t aCapacity) {
        if (Gz) {
            return Gz->Produce(aOut, aCapacity);
        }
        std::size_t filled = 0;
        while (filled < aCapacity && !PlainEnded) {
            const long long n = ReadSome(File, aOut + filled, aCapacity - filled);
            if (n < 0) {
                PlainError = SystemError(errno);
                PlainEnded = true;
                return 0;
            }
            if (n == 0) {
                PlainEnded = true;
            }
            Taken += n;
            filled += static_cast<std::size_t>(n);
        }
        return filled;
    }
    bool Finished() const { return Gz ? Gz->Finished() : PlainEnded; }

    // The inflating thread: fills the ring while the reader empties it.
    void Run() {
        for (;;) {
            std::unique_lock<std::mutex> lock(Mutex);
            Changed.wait(lock, [this] { return Stop || Produced - Released < kAheadBlocks; });
            if (Stop || Done) {
                return;
            }
            TBlock& block = Blocks[Produced % kAheadBlocks];
            lock.unlock();
            block.Size = Produce(block.Data.get(), kBlockSize);
            lock.lock();
            if (block.Size > 0) {
                ++Produced;
            }
            if (block.Size == 0 || Finished()) {
                Done = true;
            }
            Changed.notify_all();
            if (Done) {
                return;
            }
        }
    }

    void StopThread() {
        if (!Thread.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Stop = true;
        }
        Changed.notify_all();
        Thread.join();
    }

    int File;
    std::string Name;
    std::unique_ptr<TGzipStream> Gz; // null for a plain file
    bool PlainEnded = false;
    std::string PlainError;
    std::atomic<long long> Taken{0};

    std::unique_ptr<char[]> Head;
    TBlock Blocks[kAheadBlocks];
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Stop = false, Done = false, Holding = false;
    unsigned long long Produced = 0, Acquired = 0, Released = 0;
};

// ---------------------------------------------------------------------------------------------------------
// TGzInput

TGzInput::TGzInput(const std::string& aFileName) : fName(aFileName) {
    // Without blocking: a pipe with no writer would stop the program here.
    fFile = ::open(aFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fFile < 0) {
        throw EInOutError("Cannot open file \"" + aFileName + "\". " + SystemError(errno));
    }
    try {
        struct stat st {};
        if (::fstat(fFile, &st) == 0) {
            fSize = st.st_size;
        }
        // A file is read more than once (its head, then the whole): a pipe cannot be, and a device
        // such as /dev/zero never ends.
        if (!S_ISREG(st.st_mode)) {
            throw EInOutError("Cannot open file \"" + aFileName + "\". " + WhyNotReadable(aFileName));
        }
        unsigned char magic[2] = {0, 0};
        const bool gzip = ::pread(fFile, magic, 2, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
        fReadAhead = std::make_unique<TReadAhead>(fFile, fName, gzip);
    } catch (...) {
        ::close(fFile);
        throw;
    }
}

TGzInput::~TGzInput() {
    fReadAhead.reset();
    ::close(fFile);
}

void TGzInput::Rewind() {
    fReadAhead->Restart();
    fRefills = 0;
    Cur = End = nullptr;
}

int TGzInput::PercentRead() const {
    return fReadAhead->PercentOf(fSize);
}

bool TGzInput::Refill() {
    const int refill = fRefills < 2 ? fRefills++ : 2;
    char* first = nullptr;
    char* last = nullptr;
    if (!fReadAhead->Next(first, last, refill)) {
        Cur = End = nullptr;
        return false;
    }
    Cur = first;
    End = last;
    return true;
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

void TFormatTextReader::AddParam(std::string_view aValue) {
    if (fParamCount < StrParams.size()) {
        StrParams[fParamCount].assign(aValue);
    } else {
        StrParams.emplace_back(aValue);
    }
    ++fParamCount;
}

void TFormatTextReader::Create(const std::string& aFileName) {
    FFileName = aFileName;
    StrParams.clear();
    Separator = ' ';
    AddEmpty = false;
    LineCount = 0;
    FDataFile = std::make_unique<TGzInput>(aFileName);
    if (!FHead || FHead->FileName() != aFileName) {
        FHead = std::make_shared<const TFileHead>(aFileName);
    }
    // The head serves the creation only; a reader keeps no copy of it while it reads.
    struct TDropHead {
        std::shared_ptr<const TFileHead>& Head;
        ~TDropHead() { Head.reset(); }
    } dropHead{FHead};
    // The lines are not counted here: that would read the whole file once more (inflate it, for a gzip
    // file) before the reading proper. LineCount is known once the file has been read to its end, or now
    // when the head holds the whole file.
    if (FHead->WholeFile()) {
        LineCount = static_cast<int>(FHead->LineCount());
    }
    if (FHead->Empty()) {
        throw EReaderError("File is empty: " + aFileName);
    }
    FLineNumber = 0;
    if (!CheckFormat()) {
        throw EReaderError("Invalid File Format: " + aFileName);
    }
    ReadHeader();
}

void TFormatTextReader::Rewind() {
    FDataFile->Rewind();
    FLine.clear();
}

int TFormatTextReader::PercentRead() const {
    return FDataFile ? FDataFile->PercentRead() : 0;
}

void TFormatTextReader::CountLines() {
    Rewind();
    LineCount = CountAllLines();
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
        LineCount = std::max(LineCount, FLineNumber);
        return false;
    }
    TGzInput& in = *FDataFile;
    LineCut = false;
    while (in.Fill()) {
        const char* lf =
            static_cast<const char*>(std::memchr(in.Cur, '\n', static_cast<std::size_t>(in.End - in.Cur)));
        const char* end = lf != nullptr ? lf : in.End;
        // Past the longest line any format has, the rest of the line is skipped, not held.
        const std::size_t room = MaxLineLength + 1 > FLine.size() ? MaxLineLength + 1 - FLine.size() : 0;
        FLine.append(in.Cur, std::min<std::size_t>(room, static_cast<std::size_t>(end - in.Cur)));
        in.Cur = lf != nullptr ? lf + 1 : in.End;
        if (lf != nullptr) {
            break;
        }
    }
    if (FLine.size() > MaxLineLength) {
        // One character past the limit tells a cut line from one exactly at it (a CR before the LF is
        // not text: a line of MaxLineLength characters and its CR is whole).
        if (FLine.size() == MaxLineLength + 1 && FLine.back() == '\r') {
            FLine.pop_back();
        } else {
            LineCut = true;
            FLine.resize(MaxLineLength);
        }
    }
    // A carriage return before the line feed ends the line with it; one standing alone is dropped.
    // Most files end every line with CR LF: the last CR is taken off without a search for others.
    if (!FLine.empty() && FLine.back() == '\r') {
        FLine.pop_back();
    }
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
