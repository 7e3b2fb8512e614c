#pragma once
// The text of a PDF file as pdftotext (poppler-utils) lays it out; empty when the tool is missing.

#include <cstdio>
#include <string>

inline std::string PdfText(const std::string& aFile) {
    std::string text;
    FILE* pipe = popen(("pdftotext -layout '" + aFile + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}
