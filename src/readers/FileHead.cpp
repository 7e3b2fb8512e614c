/*
 * Fills a TFileHead with about Bytes of the file's data, finished to the end of the line it stops
 * in, and splits that text into lines the way NewLine cleans them. It also records whether the
 * data ended inside the head.
 */
#include "readers/FileHead.h"

#include "readers/FormatReader.h"

#include <algorithm>
#include <cstring>

TFileHead::TFileHead(const std::string& aFileName) : fFileName(aFileName) {
    TGzInput in(aFileName);
    bool lineEnded = false;
    while (in.Fill()) {
        if (fText.size() < Bytes) {
            // Takes only what fits below Bytes. When the limit falls exactly at a block's end, the
            // next Fill goes on to finish the line.
            const std::size_t n = std::min<std::size_t>(Bytes - fText.size(), in.End - in.Cur);
            fText.append(in.Cur, n);
            in.Cur += n;
            continue;
        }
        // Past the limit: finish the line the head ends in.
        const char* lf = static_cast<const char*>(std::memchr(in.Cur, '\n', in.End - in.Cur));
        const char* stop = lf != nullptr ? lf + 1 : in.End;
        fText.append(in.Cur, stop);
        in.Cur = stop;
        if (lf != nullptr || fText.size() >= MaxBytes) {
            lineEnded = lf != nullptr;
            break;
        }
    }
    // After the loop stops at a line end, bytes left in the block or a further block mean the head
    // is not the whole file.
    fWholeFile = !in.Fill();
    if (!fWholeFile && !lineEnded) {
        // A line beyond MaxBytes (no text file of ours): keep the whole lines before it, if any.
        const std::size_t lastLf = fText.rfind('\n');
        if (lastLf != std::string::npos) {
            fText.resize(lastLf + 1);
        }
    }

    std::string_view rest(fText);
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string line(rest.substr(0, lf));
        // A final line feed leaves the rest empty, so no empty last line is added. For example,
        // "a\r\nb\n" gives "a" and "b".
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (line.find('\r') != std::string::npos) {
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        }
        if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        fLines.push_back(std::move(line));
    }
}
