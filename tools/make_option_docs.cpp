// Writes what is made from kavrel's option table at build time (see cli/CliOptionTable.h): the manual with its
// option list put in place of the marker line, and the bash completion.
//
//     make-option-docs MANUAL.md OUT-MANUAL.md OUT-COMPLETION
#include "cli/CliOptionTable.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char* const kMarker = "<!-- the option list, made from the tool's option table -->";

bool WriteFile(const std::string& aPath, const std::string& aText) {
    std::ofstream out(aPath, std::ios::binary | std::ios::trunc);
    out << aText;
    out.close();
    if (!out) {
        std::cerr << "make-option-docs: " << aPath << ": cannot write the file\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make-option-docs MANUAL.md OUT-MANUAL.md OUT-COMPLETION\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream manual;
    manual << in.rdbuf();
    if (!in) {
        std::cerr << "make-option-docs: " << argv[1] << ": cannot read the file\n";
        return 1;
    }
    std::string text = manual.str();
    const auto at = text.find(kMarker);
    if (at == std::string::npos) {
        std::cerr << "make-option-docs: " << argv[1] << ": the marker line " << kMarker << " is missing\n";
        return 1;
    }
    text.replace(at, std::string(kMarker).size(), OptionManualMarkdown());
    return WriteFile(argv[2], text) && WriteFile(argv[3], OptionBashCompletion()) ? 0 : 1;
}
