// The length units of the job: the unit kind (millimetre or inch, from
// TSLUNITS), the part scale factor of the work-zone data base, the length
// factor of both, and the gap of the zone. The kind and the scale are read
// once per process: a later change of the data base is not seen.
#pragma once

#include <string>
#include <string_view>

namespace services {

inline constexpr int unit_millimetre = 1;
inline constexpr int unit_inch = 2;

// The unit kind (inch only when TSLUNITS is "inch", trailing blanks not
// counted) and the part scale factor (1.0 when the data base has none or it
// is not positive). A data base that is there but cannot be read, or a
// scale that is no finite number, stops the run with a message.
void units_get(int& kind, float& scale);
void getunits(int& kind);  // no program calls it
void getscale(float& scale);

// The length factor of the unit kind divided by the part scale factor.
void unitfactor(float& f);

// The length factor of a kind: 0.03937008 for inch, 1.0 for any other.
float kindfactor(int kind);
// 2 for inch, 1 for any other kind. No program calls it.
int kindcode(int kind);

// The gap of the zone, 0.0 when the data base holds none.
void getgap(float& gap);
// Stores the gap of the zone, rewriting its record or adding one; returns
// the record number, or the negative status of the data base. No program
// calls it.
int gap_put(float gap);

// The stored form of the gap: a 60-character text, the value written with
// three decimals in ten columns and the label "   gap" in twenty.
std::string gap_record_text(float gap);
// The gap read from that text as a list of values (only the first counts);
// a text whose first value is not a number ends the run with the input
// error, a null value leaves gap as it was.
void read_gap_record(std::string_view text, float& gap);

void reset_job_units();  // for tests: read the kind and the scale again

}  // namespace services
