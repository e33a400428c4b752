#include "apps/mirrex/outputoptions.h"

#include "apps/mirrex/exitstatus.h"
#include "util/filestamp.h"
#include "util/utf.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

namespace mirrex {

namespace fs = std::filesystem;

void OutputOptions::AddFiles(CLI::App* command, const std::string& shaped, bool severalFiles) {
    command
        ->add_option("-o,--output", output,
                     "Write the " + shaped + " here" + (severalFiles ? ", a folder for several files" : "") +
                         "; - for standard output")
        ->option_text("OUT");
    command->add_flag("--in-place", inPlace,
                      (severalFiles ? "Write each " : "Write the ") + shaped + " over its file");
    command->add_flag("--backup", backup,
                      "Keep a file that is replaced as NAME.bak, or NAME.2.bak, NAME.3.bak, ... when earlier "
                      "backups are there");
    command->add_flag("--force", force, "Write over a file that another program changed since it was read");
}

void OutputOptions::AddReport(CLI::App* command) {
    command->add_option("--report", report, "Report format (default text)")
        ->check(CLI::IsMember({"text", "json", "summary"}))
        ->option_text("text|json|summary");
    command
        ->add_option("--units", unitsText,
                     "Report in the file's units (the default) or the host's; JSON holds both")
        ->check(CLI::IsMember({"file", "host"}))
        ->option_text("file|host");
}

bool OutputOptions::Check(const std::vector<std::string>& files, const std::string& command,
                          std::string* error) {
    const size_t stdinCount = size_t(std::count(files.begin(), files.end(), "-"));
    if (inPlace && !output.empty()) {
        *error = "-o and --in-place both say where to write; give one of them";
        return false;
    }
    if (stdinCount > 0 && (files.size() > 1 || inPlace)) {
        *error = files.size() > 1 ? "- (standard input) can be the only file of a " + command
                                  : std::string("--in-place cannot write over standard input; give -o");
        return false;
    }
    if (files.size() > 1 && output == "-") {
        *error = "-o - writes one score to standard output; give a folder for several files";
        return false;
    }
    if (backup && (output.empty() || output == "-") && !inPlace) {
        *error = "--backup keeps a file that -o or --in-place replaces; give one of them";
        return false;
    }
    if (!ParseUnits(unitsText, &units)) {
        *error = "--units " + unitsText + ": give file or host";
        return false;
    }
    return true;
}

int OutputOptions::ChooseOutputs(const std::vector<std::string>& files, std::vector<std::string>* outputs,
                                 std::string* error) const {
    std::error_code failure;
    const bool several = files.size() > 1;
    const bool folder = !output.empty() && output != "-" &&
                        (output.back() == '/' || fs::is_directory(output, failure) || several);
    if (folder && !fs::is_directory(output, failure)) {
        if (!several && output.back() != '/') {
            *error = output + ": -o names no folder";
            return kExitFile;
        }
        if (fs::exists(output, failure)) {
            *error = output + ": -o names a file; several scores need a folder";
            return kExitUsage;
        }
        // A folder for the outputs may be new; the folder that holds it must be there.
        fs::create_directory(output, failure);
        if (failure) {
            *error = output + ": cannot make the folder of -o: " + failure.message();
            return kExitFile;
        }
    }
    std::set<std::string> taken;
    for (const std::string& file : files) {
        std::string target = inPlace ? file : output;
        if (folder) {
            if (file == "-") {
                *error = "standard input has no name to write into " + output + "; give -o FILE";
                return kExitUsage;
            }
            target = (fs::path(output) / fs::path(file).filename()).string();
        }
        if (folder && tvxutil::FileStamp::OfPath(target).SameFile(tvxutil::FileStamp::OfPath(file))) {
            // Named by no one, the input would be replaced without a word.
            *error = output + ": -o names the folder of " + file + ", so its output would replace it; " +
                     "give --in-place to write over the inputs (--backup keeps them)";
            return kExitUsage;
        }
        if (!target.empty() && target != "-") {
            const std::string key = fs::weakly_canonical(target, failure).string();
            if (!taken.insert(key.empty() ? target : key).second) {
                *error = target + ": two of the files would be written here";
                return kExitUsage;
            }
        }
        outputs->push_back(target);
    }
    return kExitOk;
}

int OutputOptions::Report(int status, const std::string& error, const std::string& nothingWritten,
                          const std::function<std::string()>& json,
                          const std::function<void(std::ostream& out, bool summary)>& text) const {
    if (!error.empty()) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
    } else if (status == kExitRefused) {
        std::cerr << "mirrex: nothing was written (the action was refused)\n";
    } else if (status == kExitNothingWritten) {
        std::cerr << "mirrex: nothing was written: " << tvxutil::EscapeBadUtf8(nothingWritten) << '\n';
    }
    if (status == kExitOk || status == kExitNothingWritten || status == kExitRefused) {
        std::ostream& out = ToStandardOutput() ? std::cerr : std::cout;
        if (report == "json") {
            out << json() << '\n';
        } else {
            text(out, report == "summary");
        }
        out.flush();
    }
    return status;
}

} // namespace mirrex
