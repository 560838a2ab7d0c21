// The library profile: which earlier form of a library routine the running
// program uses. Each program's main sets it once, before its first library
// call; a routine reads the field at the one place where its forms differ.
#pragma once

#include <array>

namespace services {

// How Wmalloc reports a refused allocation. with_size is the current form
// and the default; levelpath, levelchain, upfinish, levelslice and leveltrace
// link the earlier allocator that names no size.
enum class AllocFailureText {
  with_size,     // "Wmalloc(<size>) : No more memory !"
  without_size,  // "Wmalloc: No more memory !"
};

// Which wildcard matcher the directory listing uses (see wildcard.h).
// levelpath, levelchain, upfinish, levelslice and leveltrace use the early one.
enum class WildcardForm {
  current,  // "*" with backtracking, "?", letters compared without case
  early,    // no backtracking, "#" a run of digits, the name lowered
};

// How toolfile names the files of a tool.
enum class ToolFileNames {
  with_sub_number,     // 30012 is "outil12.3"; tool 0 lies in the temporary directory
  without_sub_number,  // 30012 is "outil30012"; every tool below 1 lies there
};

// Job parameter indices first to last; the default range is empty.
struct IndexRange {
  int first = 0;
  int last = -1;
  constexpr bool holds(int index) const { return index >= first && index <= last; }
};

// The job parameter code of each program: how many parameters it keeps,
// which length parameters of the current code it still takes as plain
// numbers (so never scales them), which label entries it leaves at 0, and
// the revision number it writes into parameter 44. Every program subtracts
// the gap times the scale from parameter 10 on writing; the older writer of
// levelchain and upfinish that subtracted the gap itself broke the round trip.
struct JobParameterForm {
  int count = 140;
  std::array<IndexRange, 2> unscaled_lengths{};
  std::array<IndexRange, 2> unlabelled{};
  float revision = 3.0f;
};

// levelcorners: the current code.
inline constexpr JobParameterForm job_parameters_current{};
// levelslice.
inline constexpr JobParameterForm job_parameters_levelslice{
    .unscaled_lengths = {{{102, 105}, {108, 111}}}, .unlabelled = {{{100, 113}}}};
// levelorder.
inline constexpr JobParameterForm job_parameters_levelorder{
    .unscaled_lengths = {{{110, 111}}}, .unlabelled = {{{110, 113}}}};
// levelpath: 100 parameters.
inline constexpr JobParameterForm job_parameters_levelpath{
    .count = 100, .unlabelled = {{{97, 100}}}, .revision = 2.1f};
// levelchain and upfinish: 100 parameters.
inline constexpr JobParameterForm job_parameters_levelchain{.count = 100,
                                                            .unscaled_lengths = {{{79, 79}, {91, 95}}},
                                                            .unlabelled = {{{78, 79}, {91, 100}}},
                                                            .revision = 2.1f};

// Which lock-file protocol the lock routines follow.
enum class LockForm {
  current,      // levelorder, levelcorners: pid and a zero byte, 200 ms polls, callbacks
  early_pid,    // levelpath, levelslice: pid without the zero byte, 10-second periods
  early_empty,  // levelchain, upfinish: an empty lock file, 10-second periods
};

// How the loading of the configuration files is announced in the trace.
enum class EnvironmentTraceText {
  current,  // "LOADING ENVIRONMENT FILES ...."
  early,    // "LOADING ENVIRONNMENT FILES ...."
};

// Which layer of the work-zone data base and the tool journal is linked.
enum class ZoneLayer {
  current,  // levelorder, levelcorners, levelpath, levelslice
  early,    // levelchain, upfinish: paths used as given (no expansion, one
            // trailing separator of the zone directory dropped), the open
            // creates only where the update open found no file, the journal
            // file named with the raw tool number
};

// What the data-base text reads put into the caller's buffer before
// reading (the text delivered and its zero byte are the same).
enum class ZoneTextFill {
  zeros,   // levelorder, levelcorners
  blanks,  // levelpath, levelslice, levelchain, upfinish
};

// Which matrix library is linked. levelpath and levelcorners link the
// current one; levelchain and upfinish an earlier one that has no
// mat_rotate and no file kind 1026 (HOLDER); levelorder, levelslice and
// leveltrace link none, so the field does not matter to them.
enum class MatrixLibrary {
  current,
  without_rotation_and_holder,
};

// How the contact routines carry a facet group's box into the tool frame
// before testing it against the query. Both give the box of the images of
// the eight corners: four of them already span it when the frame keeps Z
// upright, so the current form tests the other four only when it leans.
enum class GroupBoxForm {
  current,     // levelpath: four corners, all eight when the frame leans
  all_corners, // levelchain, upfinish: all eight corners always
};

// What the contour offset (geometry/contour_offset.h) does when an offset
// fails: levelcorners gets a status back; the other programs stop with a
// console message, each group with its own texts. Both stopping forms take
// the middle point of a sub-piece by index when the loops are trimmed.
enum class ContourOffsetForm {
  status,      // levelcorners: the status tells the caller
  levelorder,  // stops with "no closing contour !" and the like, after the same retries
  early,       // levelpath, levelslice, levelchain, upfinish: stops with "no closing contour",
               // and a contour that fails twice is not retried at larger distances
};

struct LibraryProfile {
  AllocFailureText alloc_failure_text = AllocFailureText::with_size;
  WildcardForm wildcard = WildcardForm::current;
  ToolFileNames tool_file_names = ToolFileNames::with_sub_number;
  LockForm locks = LockForm::current;
  // A backslash followed by n in a catalogue line becomes a line feed; the
  // early reader keeps both characters.
  bool catalogue_newline_escape = true;
  EnvironmentTraceText environment_trace = EnvironmentTraceText::current;
  JobParameterForm job_parameters = job_parameters_current;
  ZoneLayer zone_layer = ZoneLayer::current;
  ZoneTextFill zone_text_fill = ZoneTextFill::zeros;
  // The safe-Z lookup of levelslice and levelorder first replaces a tool
  // number above 1000 by its remainder modulo 10000 (the sub-number goes);
  // the other programs look up the number as given.
  bool safe_z_tool_remainder = false;
  MatrixLibrary matrix_library = MatrixLibrary::current;
  ContourOffsetForm contour_offset = ContourOffsetForm::status;
  GroupBoxForm group_box = GroupBoxForm::current;
};

const LibraryProfile& library_profile();
void set_library_profile(const LibraryProfile& profile);
void reset_library_profile();  // for tests: the default profile

}  // namespace services
