/*
 * Turns a failure of the contour offset into whatever the running library profile asks for. The
 * failure is first looked up as a status with two console texts; the status form returns the
 * status to the caller, while the other forms print their text and stop the run. Callers must
 * therefore handle a returned status, but code after the call runs under the status form alone.
 * The two queries at the end read the same profile setting.
 */
#include "geometry/offset_failure.h"

#include <string_view>

#include "geometry/contour_offset.h"
#include "services/console.h"
#include "services/library_profile.h"
#include "services/program_stop.h"

namespace geometry {
namespace {

using services::ContourOffsetForm;

struct FailureForm {
  int status;
  std::string_view levelorder_text;
  std::string_view early_text;
};

// The three levelorder texts about closing differ in their number of exclamation marks, one to
// three, and that alone tells these failures apart on the console. The early texts are the same
// for all three.
FailureForm form_of(OffsetFailure failure) {
  switch (failure) {
    case OffsetFailure::contour_full:
      return {offset_status::capacity, "nb > 20000 in cur11s", "nb > 20000 in cur11s"};
    case OffsetFailure::open_contour:
      return {offset_status::open_contour, "no closing contour !!", "no closing contour"};
    case OffsetFailure::result_full:
      return {offset_status::capacity, "m > 20000", "m > 20000"};
    case OffsetFailure::trim_not_closed:
      return {offset_status::trim_not_closed, "no closing contour !!!", "no closing contour"};
    case OffsetFailure::raw_full:
      return {offset_status::capacity, "mb > 20000", "mb > 20000"};
    case OffsetFailure::pieces_full:
      return {offset_status::capacity, "n > 500", "n > 500"};
    case OffsetFailure::not_closed:
      break;
  }
  return {offset_status::not_closed, "no closing contour !", "no closing contour"};
}

}  // namespace

int offset_failure(OffsetFailure failure) {
  const FailureForm form = form_of(failure);
  const ContourOffsetForm running = services::library_profile().contour_offset;
  if (running == ContourOffsetForm::status) return form.status;
  services::console_list({running == ContourOffsetForm::levelorder ? form.levelorder_text : form.early_text});
  services::program_stop();
}

bool offset_gives_up_early() { return services::library_profile().contour_offset == ContourOffsetForm::early; }

bool offset_middle_by_index() { return services::library_profile().contour_offset != ContourOffsetForm::status; }

}  // namespace geometry
