// The model around the contour window, loaded once before the first
// contour so that each corner loop can be fitted to the Z-section of the
// surface the tool's centre travels on. It comes in three forms:
//   grid patches   grids of tool-centre points ("$TMP/tsl1.tmp" headers,
//                  "$TMP/tsl2.tmp" points), cut as they stand;
//   curve tubes    the curves of the part model carried into CALCUL, which
//                  the section offsets by the tube radius itself;
//   flat contours  3-D polylines of the tool-centre surface ("$TMP/ftp1.tmp"
//                  headers, "$TMP/ftp2.tmp" runs).
// What does not fit in memory stays in, or goes to, scratch files; the
// accessors below read an entry wherever it lies. Coordinates are 32-bit
// reals in model units in CALCUL (axis system 3). Indices are 1-based as
// the section routines count them.
#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace levelcorners {

// Where each table spills over; the section routines read these, never
// their own copies. Tests lower them to reach the scratch files cheaply.
struct SectionLimits {
  int elements_in_memory = 99999;      // elements from the next one on lie in "$TMP/tec.tmp"
  int grid_preload = 996000;           // patch points up to here; the work area starts here
  int grid_capacity = 1000000;         // the end of the work area: a patch read there must fit
  int curve_points = 2000000;          // curve points from this index on lie in "$TMP/bil.tmp"
  int flat_headers_in_memory = 10000;  // later flat headers lie in "$TMP/ftp3.tmp"
  int flat_stream = 3000000;           // the capacity of the flat point stream
};
inline constexpr int angle_capacity = 3000;
inline constexpr float separator_limit = 90000.0f;  // x from here: not a point

// The tool values shared with the section routines.
struct ToolValues {
  float radius = 0;        // R': tool radius plus allowance
  float corner = 0;        // R2: the corner radius, 0 for a ball or flat end
  float offset = 0;        // b: the extra radial offset of "$TMP/para.tmp"
  float safe_radius = 0;   // Ro = R' + 0.015
  float tolerance = 0;     // e: the chord tolerance of the cross-section
  float rho = 0;           // R' + 0.012 + R2 + b
  float angle_step = 0;    // delta, in degrees
  float scale = 1;         // the part scale factor
};

// A grid patch: nu points a row, nv rows, from index first of the grid
// point table (grid_preload when the points were not loaded; they are
// then read at section time from "$TMP/tsl2.tmp" record tsl2_record on).
struct GridPatch {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  std::int32_t nu = 0, nv = 0, first = 0;
  float zmin = 0, zmax = 0;
  std::int32_t extra = 0;        // the header's 12th value, carried along
  std::int32_t tsl2_record = 0;  // past the last point read when loaded
};

inline constexpr std::int32_t tube_usib = 4;     // section points, no own radius
inline constexpr std::int32_t tube_radius = 10;  // section points with a radius
inline constexpr std::int32_t tube_visu = 3;     // display points

// A curve tube: curve points first to last (separators among them), swept
// by the radius rt; the box already widened by R2 + rt + 1.
struct CurveTube {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  std::int32_t first = 0, last = 0;
  std::int32_t kind = 0;
  float rt = 0, r2 = 0;
};

using Element = std::variant<GridPatch, CurveTube>;

// A flat contour: its box and the position just before its first run
// count: a stream index when at or below the stream cap, else a record of
// "$TMP/ftp2.tmp".
struct FlatHeader {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  std::int32_t start = 0;
};

struct Point3 {
  float x = 0, y = 0, z = 0;
};

// The prepared model. Tables are 1-based through the accessors below.
struct ModelSection {
  SectionLimits limits;
  int debug = 0;
  ToolValues tool;
  std::vector<float> sin, cos;  // the cross-section angles from 0 to pi (nang = their count)
  int npatch = 0;               // elements 1..npatch are grid patches
  int nelem = 0;                // npatch + 1..nelem are curve tubes
  int ntube = 0;
  int grid_loaded = 0;          // grid points preloaded from index 1
  // The grid point table, index 0 unused: preloaded patch points from 1,
  // the work area of one patch at a time from grid_preload to grid_capacity.
  std::vector<float> px, py, pz;
  int curve_count = 1;            // the last curve point index used (index 1 is not)
  int nflat = 0;
  int cap = 0;                 // flat stream positions above it are ftp2 records
  int flat_total = 0;          // record 1 of "$TMP/ftp2.tmp", for the debug lines
  int stream_count = 0;
  // The flat stream, index 0 unused: for each contour in memory its runs,
  // each a point count (in fx, as a real) and its points, then a count 0.
  std::vector<float> fx, fy, fz;
  // Units of the files the section routines read again.
  int tsl2_unit = 0, ftp1_unit = 0, ftp2_unit = 0, ftp3_unit = 0, tec_unit = 0, bil_unit = 0;

  std::vector<Element> elements;       // 1..elements_in_memory
  std::vector<Point3> curve;           // indices 2..curve_points - 1, at index - 2
  std::vector<FlatHeader> flats;       // 1..flat_headers_in_memory
};

// The prepared model of the run.
ModelSection& model_section();
// For tests: the capacities of the next preparation (default: the system's).
void set_section_limits(const SectionLimits& limits);
// For tests: closes the model's files and forgets it, limits back to default.
void reset_model_section();

// Prepares everything above for the window (in the order of the window
// file) and the low level. A missing "$TMP/para.tmp" stops the run.
void intzprep(float xmin, float ymin, float xmax, float ymax, float zlow);
// Loads the flat contours meeting [x1 - 2, x2 + 2] by [y1 - 2, y2 + 2].
void loadflat(float x1, float x2, float y1, float y2);
// Debug listing of the open units.
void listunits();

// Entries wherever they lie (memory or scratch file).
Element read_element(int index);         // 1..nelem
FlatHeader read_flat_header(int index);  // 1..nflat
Point3 curve_point(int index);           // 2..curve_count
// The flat stream at position i (at or below cap) or ftp2 record i: a run
// count (as a real in x) or a point.
Point3 flat_entry(int i);
std::int32_t flat_count(int i);
// Point record of "$TMP/tsl2.tmp".
Point3 grid_file_point(int record);

}  // namespace levelcorners
