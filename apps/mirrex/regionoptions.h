// The options that name the part of a score a command works on, as every such command spells
// them: --staves, --measures, the beats --from and --to, and the host positions --start-pos and
// --end-pos, with the grammar each takes told after the command's own words for what it names
// ("Target staves", "Staves the take plays").
//
// Main thread only.
#pragma once

#include "hostapp/regionrequest.h"

#include <CLI/CLI.hpp>

#include <string>

namespace mirrex {

/// Adds --staves (into *staves) and --measures (into region->measures) to the command; with
/// `beats`, also --from and --to (region->from, region->to).
void AddRegionOptions(CLI::App* command, std::string* staves, tvxhostapp::RegionRequest* region,
                      const std::string& staffHelp, const std::string& measureHelp, bool beats);

/// Adds --start-pos and --end-pos (region->startPos, region->endPos), the region's ends in host
/// units, among the host options.
void AddPositionOptions(CLI::App* command, tvxhostapp::RegionRequest* region);

} // namespace mirrex
