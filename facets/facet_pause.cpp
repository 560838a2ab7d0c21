/*
 * Shows the prompt first, then waits on the console.
 */
#include "facets/facet_pause.h"

#include "services/console.h"

namespace facets {

void facet_pause() {
  services::console_list({"Type a blank line to continue"});
  services::console_pause();
}

}  // namespace facets
