/*
 * Turns the number of a file kind into its key, pattern, extension or path. Lookups go through
 * find_kind, which heeds the library profile; kind_pattern then lets a keyed parameter win over
 * the table. kind_ext and kind_name build on that pattern, so a setting changes both, and nothing
 * is cached between calls.
 */
#include "geometry/file_kinds.h"

#include "services/library_catalogues.h"
#include "services/library_profile.h"
#include "services/name_expansion.h"
#include "services/status.h"

namespace geometry {
namespace {

struct FileKind {
  int code;
  const char* key;
  const char* pattern;
};

constexpr FileKind kinds[] = {
    {101, "VIEW", "$TSLZONE/$TSLDATA/*.trn"},
    {102, "POINTS", "$TSLZONE/$TSLDATA/*.pnt"},
    {103, "CURVES", "$TSLZONE/$TSLDATA/*.crv"},
    {104, "LIMITS", "$TSLZONE/$TSLDATA/*.ccv"},
    {105, "AXIS_SYSTEM", "$TSLDATA/*.ref"},
    {106, "LEVELS", "$TSLZONE/$TSLDATA/*.lev"},
    {1010, "TOOLPATH", "$TSLZONE/*.res"},
    {1011, "EDITED_TOOLPATH", "$TSLZONE/*.edt"},
    {1012, "TOOL_PARAMETERS", "$TSLZONE/*.par"},
    {1013, "TOOL_LIMITS_NAME", "$TSLZONE/*.nom"},
    {1014, "TOOL_Z_MAX", "$TSLZONE/*.zma"},
    {1015, "TOOL_LIMITS", "$TSLZONE/*.lim"},
    {1016, "TOOL_VIEW", "$TSLZONE/*.mul"},
    {1017, "TOOL_DRILL_POINTS", "$TSLZONE/*.per"},
    {1018, "TOOL_LEVELS", "$TSLZONE/*.niv"},
    {1019, "TOOL_MACHINED_CURVE", "$TSLZONE/*.cur"},
    {1020, "PART", "$TSLZONE/basepart.bas"},
    {1021, "SURFACES", "$TSLZONE/baseface.bas"},
    {1022, "OLBRIX_AXIS_SYSTEM", "$TSLZONE/transfo.dat"},
    {1023, "RESTMAT_CONTOUR", "$TSLZONE/restlim.res"},
    {1024, "RESTMAT_GRID", "$TSLZONE/restmat.res"},
    {1025, "STOCK", "$TSLZONE/stock.res"},
    {1026, "HOLDER", "$TSLZONE/*.hld"},
};

const FileKind* find_kind(int code) {
  // The earlier table ends before the holder kind.
  if (code == kind_holder &&
      services::library_profile().matrix_library == services::MatrixLibrary::without_rotation_and_holder)
    return nullptr;
  // The first match wins, so the table needs no order but its codes must stay distinct.
  for (const FileKind& kind : kinds)
    if (kind.code == code) return &kind;
  return nullptr;
}

}  // namespace

// The view refers to a string literal of the table, so it stays valid after the call.
std::string_view kind_key(int code) {
  const FileKind* kind = find_kind(code);
  return kind == nullptr ? std::string_view{} : kind->key;
}

// A kind the table does not hold has no key, so no setting can name it.
std::string kind_pattern(int code) {
  const FileKind* kind = find_kind(code);
  if (kind == nullptr) return "*";
  // An empty setting counts as none, and the table's pattern stands.
  if (auto setting = services::params_get(file_names_section, kind->key); setting && !setting->empty())
    return std::move(*setting);
  return kind->pattern;
}

std::string kind_ext(int code) {
  const std::string pattern = kind_pattern(code);
  const auto point = pattern.find_last_of('.');
  return point == std::string::npos ? pattern : pattern.substr(point + 1);
}

int kind_name(std::string& path, int code, std::string_view name, std::size_t size) {
  const std::string pattern = kind_pattern(code);
  // One character of size stays spare: a pattern of 14 needs a size of at least 15. This refusal
  // and the next leave path untouched.
  if (pattern.size() >= size) return services::status::too_long;
  const auto star = pattern.find('*');
  if (!name.empty() && star != std::string::npos) {
    // The name replaces the star, so the text is one shorter than the sum: 5 + 14 gives 18, which
    // fits a size of 19.
    if (name.size() + pattern.size() > size) return services::status::too_long;
    path = pattern.substr(0, star) + std::string(name) + pattern.substr(star + 1);
  } else {
    // A pattern without a star ignores the name, and an empty name leaves the star in the path.
    path = pattern;
  }
  return services::expand_path_c(path, size);
}

}  // namespace geometry
