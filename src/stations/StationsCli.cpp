/*
 * Runs the command-line station import against the shared MetStatDataModule: it prints the
 * module's load problems as warnings, imports the file into the user list, saves that list and
 * prints a summary on out. Any exception ends the command with the innermost message on err and
 * exit code 1.
 */
#include "stations/StationsCli.h"

#include "services/Errlog.h"
#include "stations/MetStatDM.h"

#include <ostream>

namespace {

// The innermost message: the user wants the file and line, not the call chain.
std::string UserMessage(const std::exception& e) {
    // An EStackTrace with a message of its own reports that message; other exceptions report
    // what().
    if (const auto* trace = dynamic_cast<const EStackTrace*>(&e); trace && !trace->ErrorMessage().empty())
        return trace->ErrorMessage();
    return e.what();
}

} // namespace

int ImportStationsCommand(const std::string& fileName, std::ostream& out, std::ostream& err) {
    try {
        TMetStatDataModule& db = MetStatDataModule();
        // Problems found while loading the lists are only warnings; the import still goes ahead.
        for (const std::string& problem : db.LoadErrors())
            err << "kavrel: warning: " << problem << "\n";
        const TStationImportResult result = db.ImportToUserDefined(fileName);
        db.SaveUserDefined();
        out << (result.Replaced ? "Loaded " : "Added ") << result.Added << " stations from " << fileName
            << " to " << db.Paths().UserList << " (" << db.cdsUserDefined.RecordCount() << " stations)\n";
        if (!result.Merged.empty()) {
            out << result.Merged.size()
                << " rows of the file were merged into a later row of the same station:";
            // At most ten merged rows are listed, followed by "..." when there are more.
            const std::size_t shown = std::min<std::size_t>(result.Merged.size(), 10);
            for (std::size_t i = 0; i < shown; ++i)
                out << "\n  " << result.Merged[i];
            if (result.Merged.size() > shown)
                out << "\n  ...";
            out << "\n";
        }
        if (result.Skipped > 0) {
            out << result.Skipped << " stations skipped, their numbers are already in the list:";
            // The count is Skipped, but the listed lines are the first ten Warnings, so the two
            // numbers can differ.
            const std::size_t shown = std::min<std::size_t>(result.Warnings.size(), 10);
            for (std::size_t i = 0; i < shown; ++i)
                out << "\n  " << result.Warnings[i];
            if (result.Warnings.size() > shown)
                out << "\n  ...";
            out << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        // A file that cannot be read adds nothing; a list that cannot be written is left as it was on disk.
        err << "kavrel: " << UserMessage(e) << "\n";
        return 1;
    }
}
