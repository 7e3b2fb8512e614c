#pragma once
// The one inflating of gzip data in the program, fed by whatever holds the compressed bytes (a met file read
// block by block, a station list read whole). Members written one after the other are one stream; bytes
// after the last member that start no member are no part of the data; a member cut short is an error, so
// that data never end early without a word.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class TGzipStream {
public:
    // Reads up to aSize compressed bytes into aBuffer: how many, 0 at the end, -1 on an error (described
    // in aError).
    using TSource = std::function<long long(unsigned char* aBuffer, std::size_t aSize, std::string& aError)>;

    // Throws std::bad_alloc when zlib cannot start.
    explicit TGzipStream(TSource aSource);
    ~TGzipStream();
    TGzipStream(const TGzipStream&) = delete;
    TGzipStream& operator=(const TGzipStream&) = delete;

    // Back to the start, for a source that starts again from its first byte; false when zlib cannot.
    bool Restart();
    // Inflates up to aCapacity bytes into aOut: how many, 0 at the end of the data or after an error.
    std::size_t Produce(char* aOut, std::size_t aCapacity);

    // No more bytes will come out (the end, or an error).
    bool Finished() const { return fFinished; }
    // Why the data ended early, empty when they did not.
    const std::string& Error() const { return fError; }
    // The data ended inside a member.
    bool CutShort() const { return fCutShort; }

private:
    bool FetchInput();
    bool FetchMore();
    void Fail(std::string aMessage);

    struct TZ;
    std::unique_ptr<TZ> fZ;
    TSource fSource;
    std::unique_ptr<unsigned char[]> fIn;
    bool fInMember = false;
    bool fFinished = false;
    bool fCutShort = false;
    std::string fError;
};
