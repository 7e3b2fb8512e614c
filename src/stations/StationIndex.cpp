/*
 * Builds and reads the lookup index kept beside a station list. WriteStationIndex scans the list
 * once into a key-sorted map of answers, packs runs of rowsPerBlock answers into zlib blocks, and
 * writes a header line, a table of blocks and the blocks in one WriteFileSafely call.
 * FindInStationIndex checks the header, the table's CRC and the list's current size and CRC, picks
 * by binary search the one block whose key range can hold the key, inflates only that block and
 * scans its lines. Every failed check returns an answer that is not Usable, so the caller can scan
 * the list instead.
 */
#include "stations/StationIndex.h"

#include "services/filehelper.h"
#include "stations/StationFiles.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Compared word for word with the header's first word; any other text makes the index unusable.
constexpr const char* kMagic = "KAVREL-STATION-INDEX";
// An index whose version differs from this number is not Usable.
constexpr int kVersion = 2; // 2: pairs of NOAA numbers are keys too
// Upper limits on sizes read from the file (16 MiB for the table, 64 MiB per block), checked
// before allocating, so a damaged header or table line cannot ask for a huge buffer.
constexpr std::size_t kMaxTableBytes = std::size_t(1) << 24;
constexpr std::size_t kMaxBlockBytes = std::size_t(1) << 26;

unsigned long CrcOf(std::string_view bytes) {
    // crc32_z(0, nullptr, 0) yields zlib's starting CRC, which the bytes are then folded into.
    return crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

// Size and CRC-32 of a file, read in blocks (the list is not kept in memory for this).
bool FileSizeAndCrc(const std::string& fileName, unsigned long long& size, unsigned long& crc) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> block(1 << 16);
    size = 0;
    crc = crc32_z(0, nullptr, 0);
    // Each read that comes up short still counts its gcount() bytes, so the last partial block is
    // included; the loop ends once a read fails.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block.data()), got);
        size += got;
    }
    // Reaching end of file marks a complete read; any other failure returns false. An empty file
    // gives size 0 and the starting CRC.
    return in.eof();
}

// One line of the block table: Offset counts from the start of the block data, Bytes is the
// compressed length and TextBytes the inflated length, which the reader uses to size its output
// buffer exactly.
struct TBlockEntry {
    std::string FirstKey;
    unsigned long long Offset = 0;
    std::size_t Bytes = 0;
    std::size_t TextBytes = 0;
};

std::string Compressed(const std::string& text) {
    // compressBound is zlib's worst-case output size, so compress2 cannot run out of room; out is
    // then cut to the real length.
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  text.size(), Z_BEST_COMPRESSION) != Z_OK)
        throw EStationFile("Cannot compress the station index");
    out.resize(size);
    return out;
}

} // namespace

std::string StationIndexPathOf(const std::string& listFile) {
    // For example "stations.xml" gives "stations.xml.idx".
    return listFile + ".idx";
}

void WriteStationIndex(const std::string& listFile, const std::string& indexFile, std::size_t rowsPerBlock) {
    // The answers a scan of the list gives (see FindInStationList): the first station with the key, else the
    // first one with the key as its pair of NOAA numbers or as its USAF number beside a number of its own.
    std::map<std::string, TStationRecord> answers, second;
    // try_emplace keeps the first station for each key, matching a scan that stops at the first
    // match. Pair and USAF keys go into second and join answers only after all rows are read, so a
    // station's own key always wins: if A has key K and a later B has K as its pair key, K answers
    // A.
    ForEachStationXmlRow(listFile, [&](TStationRecord&& r) {
        if (const std::optional<std::string> pair = StationPairKeyOf(r))
            second.try_emplace(*pair, r);
        if (r.USAF && !r.IsUsafKeyed() && *r.USAF != kNoUsafNumber)
            second.try_emplace(UsafKey(*r.USAF), r);
        std::string key = StationKey(r);
        answers.try_emplace(std::move(key), std::move(r));
    });
    for (auto& [key, r] : second)
        answers.try_emplace(key, std::move(r));

    unsigned long long listSize = 0;
    unsigned long listCrc = 0;
    // Taken after the rows are read, and stored in the header so that a reader can tell that the
    // list has changed since.
    if (!FileSizeAndCrc(listFile, listSize, listCrc))
        throw EStationFile("Cannot read file: " + listFile);

    std::string table, blocks;
    // Zero rows per block is treated as one, so the inner loop always moves the iterator forward.
    rowsPerBlock = std::max<std::size_t>(rowsPerBlock, 1);
    for (auto it = answers.begin(); it != answers.end();) {
        // Copied before the inner loop advances it past this block's first key.
        const std::string firstKey = it->first;
        std::string text;
        for (std::size_t n = 0; n < rowsPerBlock && it != answers.end(); ++n, ++it)
            text += it->first + '\t' + StationRowXml(it->second) + '\n';
        const std::string packed = Compressed(text);
        // The offset is the size of blocks before this block is appended: blocks of 300 and 280
        // bytes get offsets 0 and 300. Keys are read back with >>, so they must hold no
        // whitespace.
        table += firstKey + ' ' + std::to_string(blocks.size()) + ' ' + std::to_string(packed.size()) + ' ' +
                 std::to_string(text.size()) + '\n';
        blocks += packed;
    }
    std::ostringstream header;
    // Written after the table is complete, because it carries the table's size and CRC.
    header << kMagic << ' ' << kVersion << ' ' << listSize << ' ' << listCrc << ' ' << table.size() << ' '
           << CrcOf(table) << '\n';
    WriteFileSafely(indexFile, header.str() + table + blocks);
}

TStationIndexAnswer FindInStationIndex(const std::string& listFile, const std::string& key) {
    try {
        std::ifstream in(StationIndexPathOf(listFile), std::ios::binary);
        if (!in)
            return {};
        char headerText[160] = {};
        // The header must fit in 159 characters; a longer line sets failbit and the index is
        // treated as unusable.
        in.getline(headerText, sizeof headerText);
        if (!in)
            return {};
        std::istringstream header(headerText);
        std::string magic;
        int version = 0;
        unsigned long long listSize = 0;
        unsigned long listCrc = 0, tableCrc = 0;
        std::size_t tableBytes = 0;
        if (!(header >> magic >> version >> listSize >> listCrc >> tableBytes >> tableCrc) || magic != kMagic ||
            version != kVersion || tableBytes > kMaxTableBytes)
            return {};
        std::string table(tableBytes, '\0');
        if (!in.read(table.data(), static_cast<std::streamsize>(tableBytes)) || CrcOf(table) != tableCrc)
            return {};
        // Block offsets in the table are counted from here.
        const std::streamoff dataStart = in.tellg();

        unsigned long long size = 0;
        unsigned long crc = 0;
        // The list is read in full and must still match the size and CRC recorded at writing;
        // otherwise the index belongs to another version of the list.
        if (!FileSizeAndCrc(listFile, size, crc) || size != listSize || crc != listCrc)
            return {};

        std::vector<TBlockEntry> entries;
        std::istringstream lines(table);
        for (TBlockEntry e; lines >> e.FirstKey >> e.Offset >> e.Bytes >> e.TextBytes;)
            entries.push_back(e);
        // A table that does not parse to its end, or has no blocks, is taken as damaged.
        if (!lines.eof() || entries.empty())
            return {};
        // Finds the first block whose first key is greater than key; only the block before it can
        // hold key. With first keys "A" and "M", key "K" lands in block "A".
        const auto after = std::upper_bound(entries.begin(), entries.end(), key,
                                            [](const std::string& k, const TBlockEntry& e) { return k < e.FirstKey; });
        if (after == entries.begin())
            return {true, std::nullopt};
        const TBlockEntry& block = *(after - 1);
        if (block.Bytes > kMaxBlockBytes || block.TextBytes > kMaxBlockBytes)
            return {};
        std::string packed(block.Bytes, '\0');
        in.seekg(dataStart + static_cast<std::streamoff>(block.Offset));
        if (!in.read(packed.data(), static_cast<std::streamsize>(packed.size())))
            return {};
        std::string text(block.TextBytes, '\0');
        uLongf textSize = text.size();
        // The inflated text must have exactly the recorded length; a shorter or failed inflate
        // means a damaged block.
        if (uncompress(reinterpret_cast<Bytef*>(text.data()), &textSize,
                       reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
            textSize != text.size())
            return {};

        // The tab ends the key, so key "123" does not match a line of "1234".
        const std::string prefix = key + '\t';
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            if (text.compare(at, prefix.size(), prefix) == 0) {
                std::vector<TStationRecord> rows = ReadStationRowsXml(
                    text.substr(at + prefix.size(), end - at - prefix.size()), StationIndexPathOf(listFile));
                // A matching line must hold exactly one row; anything else is taken as damage.
                if (rows.size() != 1)
                    return {};
                return {true, std::move(rows.front())};
            }
            at = end + 1;
        }
        // The block covers the key's range but has no line for it, so the list has no such
        // station.
        return {true, std::nullopt};
    } catch (const std::exception&) {
        // Any exception, including a row that does not parse, leaves the answer unusable rather
        // than escaping.
        return {};
    }
}
