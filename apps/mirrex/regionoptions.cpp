#include "apps/mirrex/regionoptions.h"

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

} // namespace mirrex
