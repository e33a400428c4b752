#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "host/documentdump.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace mirrex {

int RunDump(const std::string& file, bool json) {
    tvxhost::Document* document = nullptr;
    std::string error;
    if (int status = LoadScoreFile(file, &document, &error); status != kExitOk) {
        std::cerr << "mirrex: " << error << '\n';
        return status;
    }
    const std::string dump = tvxhost::DumpDocumentJson(*document);
    if (json) {
        std::cout << dump << '\n';
        return kExitOk;
    }
    const nlohmann::json parsed = nlohmann::json::parse(dump);
    for (const nlohmann::json& staff : parsed["staves"]) {
        std::cout << "staff " << staff["staff"].get<int>() << " (slot " << staff["slot"].get<int>()
                  << "): " << staff["name"].get<std::string>() << '\n';
    }
    std::cout
        << "staff\tmeasure\tlayer\tentry\tpos\tduration\tactual\tgrace\tnote\tnoteId\tvelocity\tstart\tend\n";
    for (const nlohmann::json& note : parsed["notes"]) {
        const bool record = note["record"].get<bool>();
        auto perf = [&](const char* key) {
            return record ? std::to_string(note[key].get<int>()) : std::string("-");
        };
        std::cout << note["staff"].get<int>() << '\t' << note["measure"].get<int>() << '\t'
                  << note["layer"].get<int>() << '\t' << note["entry"].get<int>() << '\t'
                  << note["pos"].get<int>() << '\t' << note["duration"].get<int>() << '\t'
                  << note["actual"].get<int>() << '\t'
                  << (note["grace"].get<bool>() ? std::to_string(note["graceIndex"].get<int>())
                                                : std::string("-"))
                  << '\t' << note["note"].get<int>() << '\t' << note["noteId"].get<int>() << '\t'
                  << perf("velocity") << '\t' << perf("start") << '\t' << perf("end") << '\n';
    }
    return kExitOk;
}

} // namespace mirrex
