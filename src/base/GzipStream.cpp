/*
 * Inflates gzip data pulled block by block from a caller's source through one zlib stream. Produce
 * runs the loop, FetchInput and FetchMore refill the 128 KiB input buffer, and Fail keeps the
 * message and stops all output. Members written back to back are joined by resetting the stream at
 * each new magic header.
 */
#include "base/GzipStream.h"

#include <algorithm>
#include <new>

#include <zlib.h>

namespace {
constexpr std::size_t kInSize = 128 * 1024;
} // namespace

struct TGzipStream::TZ {
    z_stream Z{};
};

TGzipStream::TGzipStream(TSource aSource) : fZ(std::make_unique<TZ>()), fSource(std::move(aSource)) {
    // 15 + 16 asks for the largest window with gzip headers only, so plain zlib data are refused.
    if (inflateInit2(&fZ->Z, 15 + 16) != Z_OK) {
        throw std::bad_alloc();
    }
    fIn = std::make_unique<unsigned char[]>(kInSize);
}

TGzipStream::~TGzipStream() {
    inflateEnd(&fZ->Z);
}

bool TGzipStream::Restart() {
    fZ->Z.avail_in = 0;
    fInMember = false;
    fFinished = false;
    fCutShort = false;
    fError.clear();
    return inflateReset(&fZ->Z) == Z_OK;
}

std::size_t TGzipStream::Produce(char* aOut, std::size_t aCapacity) {
    z_stream& z = fZ->Z;
    std::size_t got = 0;
    while (got < aCapacity && !fFinished) {
        if (z.avail_in == 0 && !FetchInput()) {
            // A member cut short would lose what follows the cut without a word: it is an error.
            if (fInMember && fError.empty()) {
                fCutShort = true;
                Fail("unexpected end of file");
            }
            fFinished = true;
            break;
        }
        if (!fInMember) {
            // Another member only when the next bytes start one: anything else after the last member is no
            // part of the data.
            if (z.avail_in < 2 && !FetchMore()) {
                fFinished = true;
                break;
            }
            if (z.next_in[0] != 0x1F || z.next_in[1] != 0x8B) {
                fFinished = true;
                break;
            }
            if (inflateReset(&z) != Z_OK) {
                Fail("zlib error");
                break;
            }
            fInMember = true;
        }
        z.next_out = reinterpret_cast<Bytef*>(aOut + got);
        // Capped at 2^30 so the count fits zlib's uInt whatever aCapacity is.
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(aCapacity - got, 1u << 30));
        const uInt room = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        got += room - z.avail_out;
        // A member's end lets the next pass look for another header. Z_BUF_ERROR only means no
        // progress was possible with these buffers, so the loop refills instead of failing.
        if (rc == Z_STREAM_END) {
            fInMember = false;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            Fail(z.msg != nullptr ? z.msg : "zlib error " + std::to_string(rc));
        }
    }
    return got;
}

bool TGzipStream::FetchInput() {
    std::string error;
    const long long n = fSource(fIn.get(), kInSize, error);
    if (n < 0) {
        Fail(error);
        return false;
    }
    fZ->Z.next_in = fIn.get();
    fZ->Z.avail_in = static_cast<uInt>(n);
    return n > 0;
}

bool TGzipStream::FetchMore() {
    z_stream& z = fZ->Z;
    if (z.avail_in == 0) {
        // With nothing buffered, it reads afresh; if just one byte came, the recursive call moves
        // it to the front and reads after it.
        return FetchInput() && (z.avail_in >= 2 || FetchMore());
    }
    // The one byte left goes to the front, and the source reads after it.
    fIn[0] = z.next_in[0];
    std::string error;
    const long long n = fSource(fIn.get() + 1, kInSize - 1, error);
    if (n < 0) {
        Fail(error);
        return false;
    }
    z.next_in = fIn.get();
    z.avail_in = static_cast<uInt>(n + 1);
    return n > 0;
}

void TGzipStream::Fail(std::string aMessage) {
    fError = std::move(aMessage);
    fFinished = true;
}
