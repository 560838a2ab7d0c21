// The zone's temporary directory, the value of "$TMP": the process variable
// TSLTMPDIR as it stands, else "$TSLTMP/" followed by the zone's number,
// created with its parents when missing.
#pragma once

#include <optional>
#include <string>

namespace services {

// Nothing when "$TSLTMP/<zone>" cannot be expanded (the next call tries
// again). Failures to find the zone or make the directory are fatal.
std::optional<std::string> temp_directory();

void reset_temp_directory();  // for tests: forget the directory

}  // namespace services
