// The number of a work zone: the file "$TSLZONE/workzone.num" holds it as
// eight lower-case hexadecimal digits and a line feed. A zone without one
// receives the next number of the global counter "$TSLCONF/workzone.num"
// (or "$TSLHOME/client/tslconf/workzone.num"), which holds the last number
// handed out in the same form.
#pragma once

#include <string>

namespace services {

// The zone's number as its file holds it (hexadecimal digits only); a new
// one is handed out when the zone has none. Failures are fatal.
std::string zone_number();

}  // namespace services
