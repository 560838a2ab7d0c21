#include "services/library_catalogues.h"

#include "services/catalogue_file.h"
#include "services/file_search.h"
#include "services/name_expansion.h"
#include "services/status.h"

namespace services {
namespace {

CataloguePtr parameters;
CataloguePtr messages;

bool expands(std::string_view text) {
  std::string expanded(text);
  return expand_path(expanded, any_length) == status::ok;
}

}  // namespace

// load_from_dirs expands the list and the name itself; they are only
// checked here, so that a "$$" is not expanded twice.
int params_load(std::string_view name, std::string_view list) {
  if (name.empty()) return 0;
  if (!expands(list) || !expands(name)) return -1;
  // The old catalogue is moved in and replaced by the result. A failed check above returns earlier
  // and leaves it as it was.
  parameters = load_from_dirs(std::move(parameters), list, name);
  return parameters ? 0 : -1;
}

int msgs_load(std::string_view name, std::string_view directory) {
  std::string path;
  if (resolve_path(std::string(directory) + "/" + std::string(name), path) != status::ok) return -1;
  messages = load_messages(std::move(messages), path);
  return messages ? 0 : -1;
}

std::optional<std::string> params_get(std::string_view section, std::string_view key) {
  const int index = find_section(parameters.get(), section);
  // A negative index covers an absent catalogue too, so the dereference below has an object.
  if (index < 0) return std::nullopt;
  return cat_value(*parameters, index, key);
}

std::optional<std::string> msgs_get(std::string_view section, int k) {
  const int index = find_section(messages.get(), section);
  if (index < 0) return std::nullopt;
  return message_get(*messages, index, k);
}

void params_unload() { cat_free(parameters); }
void msgs_unload() { cat_free(messages); }

Catalogue* params_catalogue() { return parameters.get(); }
Catalogue* msgs_catalogue() { return messages.get(); }

void reset_library_catalogues() {
  parameters.reset();
  messages.reset();
}

}  // namespace services
