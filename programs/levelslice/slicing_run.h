// The run of levelslice: job parameters, spacing file, run ends and counts
// of the two section profile files, step file, the level list between the
// tool's safe Z and the lowest profile point, the level file, and the
// crossing files of both directions.
#pragma once

namespace levelslice {

// The program's stages between trtinit and trtend. A failure stops the
// run with its message (the run marker stays).
void slice_job();

}  // namespace levelslice
