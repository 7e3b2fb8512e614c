#pragma once
// The words of a PDF page with their boxes in points (pdftotext -bbox, poppler-utils), top-left origin, for
// layout checks that need no eyes: words that print over each other, leave the page or are too small.

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

struct TPdfWord {
    double X0, Y0, X1, Y1;
    std::string Text;
    double Height() const { return Y1 - Y0; }
    // The font size the box stands for: pdftotext's box runs from the ascent to the descent, about 1.15
    // times the size for the sans fonts we print with.
    double Points() const { return Height() / 1.15; }
};

struct TPdfWords {
    double Width = 0, Height = 0; // of the page
    std::vector<TPdfWord> Words;
};

inline bool HavePdfToText() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

inline TPdfWords PdfWords(const std::string& aFile, int aPage = 1) {
    TPdfWords out;
    std::string xml;
    const std::string page = std::to_string(aPage);
    if (FILE* pipe = popen(("pdftotext -bbox -f " + page + " -l " + page + " '" + aFile + "' - 2>/dev/null").c_str(),
                           "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            xml.append(buffer, n);
        pclose(pipe);
    }
    std::smatch m;
    if (std::regex_search(xml, m, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re"))) {
        out.Width = std::stod(m[1]);
        out.Height = std::stod(m[2]);
    }
    const std::regex word(
        R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        out.Words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                             (*it)[5]});
    return out;
}

// Two words print over each other when their ink would: lines set at the font's own line height touch
// (ascent of one on the descent of the other), so a fifth of each height is left out.
inline bool WordsOverlap(const TPdfWord& a, const TPdfWord& b) {
    const double insetA = a.Height() * 0.2, insetB = b.Height() * 0.2;
    return a.X0 + 0.5 < b.X1 - 0.5 && b.X0 + 0.5 < a.X1 - 0.5 && a.Y0 + insetA < b.Y1 - insetB &&
           b.Y0 + insetB < a.Y1 - insetA;
}

// "a" prints over "b" for every pair that does; empty when none.
inline std::vector<std::string> Overprints(const TPdfWords& aPage) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < aPage.Words.size(); ++i)
        for (std::size_t j = i + 1; j < aPage.Words.size(); ++j)
            if (WordsOverlap(aPage.Words[i], aPage.Words[j]))
                found.push_back("\"" + aPage.Words[i].Text + "\" over \"" + aPage.Words[j].Text + "\"");
    return found;
}
