#include "apps/mirrex/regionoptions.h"

#include "apps/mirrex/helpformatter.h"

namespace mirrex {

void AddRegionOptions(CLI::App* command, std::string* staves, tvxhostapp::RegionRequest* region,
                      const std::string& staffHelp, const std::string& measureHelp, bool beats) {
    command
        ->add_option("--staves", *staves,
                     staffHelp + ": slots, ranges and line texts, comma-separated (default: every staff)")
        ->option_text("LIST");
    command
        ->add_option("--measures", region->measures,
                     measureHelp + " by the file's numbers, or @N for the N-th (default: all)")
        ->option_text("A[-B]");
    if (beats) {
        command->add_option("--from", region->from, "Start the region at a beat of a measure")
            ->option_text("M[:BEAT]");
        command->add_option("--to", region->to, "End the region with a beat of a measure (included)")
            ->option_text("M[:BEAT]");
    }
}

void AddPositionOptions(CLI::App* command, tvxhostapp::RegionRequest* region) {
    command->add_option("--start-pos", region->startPos, "Start position in the first measure (host units)")
        ->option_text("N")
        ->group(kHostOptionsGroup);
    command
        ->add_option("--end-pos", region->endPos, "Last position included in the last measure (host units)")
        ->option_text("N")
        ->group(kHostOptionsGroup);
}

} // namespace mirrex
