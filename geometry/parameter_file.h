// Parameter files: one text line per parameter, line i for parameter i
// whatever index or label it shows. The job's own file is that of tool 0,
// "$TMP/outil.par"; other tools' files lie in the work zone.
//
// Readers: when the file cannot be opened, or a line or number cannot be
// read, rdata(1) becomes 0 and that is the caller's only sign of it. A
// file that cannot be opened leaves everything else as it was; a bad line
// keeps the values before it and leaves the rest 0 and blank.
//
// Writers return 0, or the status of the failed open (which also sets
// rdata(1) to 0 in the array being written), write or close.
#pragma once

#include <string>
#include <string_view>

#include "geometry/job_parameters.h"

namespace geometry {

// A fresh set (zeros and blanks) read from the job's file with getjobpar.
JobParameters read_job_parameters();
// The same, and what kept the job's file from being read whole: empty when
// it was, else the message of the stop that names the file and the cause.
// A file shorter than the program's count is whole.
JobParameters read_job_parameters(std::string& fault);
// The same without the conversion to model units: the values as written.
JobParameters read_written_job_parameters(std::string& fault);

// The message of the stop for a tool of no size: a tool radius
// (parameter 3) below 0, or 0 without an outer radius (parameter 4) above 0
// for a flat end; empty for a tool that has a size.
std::string tool_radius_fault(const JobParameters& parameters);

void getjobpar(JobParameters& parameters);                    // gettoolpar for tool 0
void gettoolpar(int tool, JobParameters& parameters);         // readpar, then parunitsin (even after a failure)
void readpar(int tool, JobParameters& parameters);            // the tool's file, values as they stand
void readparfile(std::string_view name, JobParameters& parameters);
void readparlines(int stream, JobParameters& parameters);     // from an open text stream

int putjobpar(const JobParameters& parameters);               // puttoolpar of tool 0 on a copy
int puttoolpar(int tool, JobParameters& parameters);          // parunitsout in place, then writepar
int writepar(int tool, JobParameters& parameters);            // the tool's file, values as they stand
int writeparfile(std::string_view name, JobParameters& parameters);
int writeparlines(int stream, JobParameters& parameters);     // to an open text stream; sets parameter 44

}  // namespace geometry
