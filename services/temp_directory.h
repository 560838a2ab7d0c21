// The zone's temporary directory, the value of "$TMP": the process variable
// TSLTMPDIR as it stands, else "$TSLTMP/" followed by the zone's number,
// created with its parents when missing. An empty or blank TSLTMPDIR counts
// as unset: taken as it stands it would put the run marker and the files
// the programs delete at the root of the file system.
#pragma once

#include <optional>
#include <string>

namespace services {

// Nothing when "$TSLTMP/<zone>" cannot be expanded (the next call tries
// again). Failures to find the zone or make the directory are fatal.
std::optional<std::string> temp_directory();

// The value of TSLTMPDIR when it fixes the directory.
std::optional<std::string> fixed_temp_directory();

void reset_temp_directory();  // for tests: forget the directory

}  // namespace services
