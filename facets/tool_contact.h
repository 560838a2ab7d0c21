// Tool contact heights: the height at which the tool, coming down along the
// axis of the tool frame, first touches the facet base at a plane position.
// The tool is a torus: corner radius RT, flat radius R2 (the horizontal
// distance from the axis to the centre of the corner circle; 0 for a ball).
// A contact height is the height of the centre of the corner circle on the
// tool axis, -99999 when nothing is touched.
//
// The work is done in a vertical cutting plane through the query, the plane
// of constant first coordinate u of the (rotated) tool frame, positions in
// it being (v, z). Facets near the plane are offset by the tool and cut by
// the plane into segments (contacts on facet interiors); their edges are
// sampled into points on which the tool's corner is set (contacts on edges
// and vertices). The highest of these contacts is the answer.
#pragma once

#include <cstddef>
#include <vector>

#include "facets/facet_base.h"
#include "facets/tool_frame.h"

namespace facets {

inline constexpr float no_contact = -99999.0f;
inline constexpr std::size_t pause_segments = 19000; // past this, a pause before each facet
inline constexpr std::size_t max_samples = 150000;   // past this, the query overflows

// A piece of an offset facet inside the cutting plane, va <= vb.
struct ContactSegment {
  float va, za, vb, zb;
};

// An edge sample: along position, height, radius (the circle radius in the
// plane for a ball tool, the corner radius for a torus) and, for a torus,
// the squared distance of the sample from the cutting plane.
struct ContactSample {
  float v, z, r, e2;
};

struct ContactLists {
  std::vector<ContactSegment> segments;
  std::vector<ContactSample> samples;
};

// `initool`: RT = rt, R2 = r2 (a negative one taken as 0), and the tool
// frame of the tool (toolmat), whose status it returns.
int initool(float rt, float r2, int tool);
float tool_corner_radius();  // RT
float tool_flat_radius();    // R2

// `calvalz`: z = the contact height of the tool with corner radius RT + dr
// at (x, y) of the tool frame; err 1, z unchanged, when the sample list
// overflows ("ncermax " on the console), else 0.
void calvalz(float x, float y, float dr, float& z, int& err);

// `gather`: both lists for the cutting plane u and the along range
// [vlo, vhi], corner radius re, flat radius r2, query matrix mat; err 1 on
// an overflow of the sample list.
void gather(float re, float r2, float u, ContactLists& lists, float vlo, float vhi, const Mat3& mat, int& err);

// `topcontact`: the highest contact at along position v from the segments
// and the first nsamp samples.
float topcontact(float r2, const ContactLists& lists, std::size_t nsamp, float v);

// The steps of gather, open to tests. A facet is its vertices in the tool
// frame and its normal.
struct FrameFacet {
  std::vector<Vec3> pts;
  Vec3 normal{};
};
// `boxframe`: the group box in the frame of mat.
Box6 boxframe(const Box6& box, const Mat3& mat);
// `offsetfacet`: every vertex moved to the tool centre that touches the
// facet's plane there.
void offsetfacet(FrameFacet& facet, float re, float r2, float f);
// `polysect`: the cut of the (offset) polygon by the plane u, appended as
// segments. Vertices within 0.001 of the plane are first moved 0.001 off
// it; the edges that touch a break vertex are left out.
void polysect(FrameFacet& facet, float u, std::vector<ContactSegment>& segments);

void reset_tool_contact();  // for tests: no tool (RT = R2 = 0)

}  // namespace facets
