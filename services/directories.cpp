#include "services/directories.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "services/platform.h"
#include "services/wildcard.h"

namespace services {
namespace {

std::string forward_slashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Entry names of a directory, sorted so that a listing does not depend on
// the order in which the file system happens to keep them.
std::vector<std::string> entries_of(const std::string& directory) {
  std::vector<std::string> names;
  FindFiles find(directory);
  while (auto name = find.next()) names.push_back(std::move(*name));
  std::sort(names.begin(), names.end());
  return names;
}

// Names that are equal ignoring case hash alike, so that the entries of a
// directory are indexed by their names as listed, without a folded copy.
struct FoldHash {
  std::size_t operator()(std::string_view name) const {
    static const auto upper = [] {
      std::array<unsigned char, 256> table{};
      for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(std::toupper(c));
      return table;
    }();
    std::size_t h = 14695981039346656037ull;
    for (const char c : name) h = (h ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ull;
    return h;
  }
};
struct FoldEqual {
  bool operator()(std::string_view a, std::string_view b) const { return same_ignoring_case(a, b); }
};
// The entries of a directory, found by any spelling of their names.
using Entries = std::unordered_multiset<std::string, FoldHash, FoldEqual>;
using Spellings = std::vector<std::string>;  // in the order of a sorted listing

// The entries equal to `name` ignoring case, each once, sorted.
Spellings spellings_in(const Entries& entries, const std::string& name) {
  const auto [first, last] = entries.equal_range(name);
  Spellings names(first, last);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The entries of the directories looked up ignoring case, each indexed by
// its fold, so that a look-up costs no listing. A directory is listed once;
// after that the system's record of every change made to its entries, by
// this program or any other, keeps its index as a fresh listing would be.
// The path of a directory is taken to name it afresh at each look-up. When
// the system keeps no such record, or has dropped some, the directory is
// listed again.
class SpellingIndex {
 public:
  // The entries of `directory` equal to `name` ignoring case, or nothing
  // when the index cannot answer (the caller lists the directory).
  // `identity` is what the path named just before.
  std::optional<Spellings> find(const std::string& directory, const DirectoryIdentity& identity,
                                const std::string& name) {
    if (forked.exchange(false)) {
      // A forked child shares the parent's record of changes: reading it
      // would take changes from the parent. It keeps its own.
      forget();
    }
    if (refused_) return std::nullopt;
    if (!watcher_) {
      watcher_ = std::make_unique<DirectoryWatcher>();
      if (!watcher_->started()) {
        refused_ = true;
        watcher_.reset();
        return std::nullopt;
      }
    }
    apply_changes();
    if (!watcher_) return std::nullopt;
    Directory* entries = indexed(identity);
    if (entries == nullptr) entries = list(directory, identity);
    if (entries == nullptr) return std::nullopt;
    entries->path = directory;
    return spellings_in(entries->entries, name);
  }

  // Whether, as the index last stood, the directory last looked up by the
  // path `directory` held no entry equal to `name` ignoring case. A guess
  // only, taken without asking the system: the answer is still find's.
  bool last_seen_without(const std::string& directory, const std::string& name) const {
    for (const auto& [watch, entries] : directories_)
      if (entries.path == directory) return !entries.entries.contains(name);
    return false;
  }

  void forget() {
    directories_.clear();
    watcher_.reset();
    refused_ = false;
  }

 private:
  struct Directory {
    DirectoryIdentity identity;
    std::string path;  // that named it at the last look-up in it
    Entries entries;
  };

  Directory* indexed(const DirectoryIdentity& identity) {
    for (auto& [watch, directory] : directories_)
      if (directory.identity == identity) return &directory;
    return nullptr;
  }

  Directory* list(const std::string& path, const DirectoryIdentity& identity) {
    const int watch = watcher_->watch(path);
    if (watch < 0) return nullptr;
    Directory directory{identity, path, {}};
    FindFiles find(path);
    if (!find.started()) return nullptr;
    // Gathered first, so that the index is made at its full size at once.
    std::vector<std::string> names;
    while (auto name = find.next()) names.push_back(std::move(*name));
    directory.entries.reserve(names.size());
    for (std::string& name : names) directory.entries.insert(std::move(name));
    // The watch and the listing are of the directory the path named at the
    // start, or they are not kept.
    if (directory_identity(path) != identity) return nullptr;
    auto& kept = directories_[watch];
    kept = std::move(directory);
    return &kept;
  }

  void apply_changes() {
    changes_.clear();
    if (!watcher_->changes(changes_)) {
      forget();
      return;
    }
    for (const EntryChange& change : changes_) {
      if (change.kind == EntryChange::Kind::lost) {
        forget();
        return;
      }
      const auto at = directories_.find(change.watch);
      if (at == directories_.end()) continue;
      Entries& entries = at->second.entries;
      switch (change.kind) {
        case EntryChange::Kind::added: {
          // A name already there (a file renamed over another) stays once:
          // a file replaced again and again would grow the index, and each
          // look-up in it, without end.
          const auto [first, last] = entries.equal_range(change.name);
          if (std::find(first, last, change.name) == last) entries.insert(change.name);
          break;
        }
        case EntryChange::Kind::removed: {
          // Every copy of the name as spelled, none of its other spellings.
          auto [first, last] = entries.equal_range(change.name);
          while (first != last) first = *first == change.name ? entries.erase(first) : std::next(first);
          break;
        }
        case EntryChange::Kind::ended:
        case EntryChange::Kind::lost:
          directories_.erase(at);
          break;
      }
    }
  }

  // Set in a forked child; noted once, as the one index lives as long as
  // the process.
  static inline std::atomic<bool> forked{false};
  const int fork_noted_ = ::pthread_atfork(nullptr, nullptr, [] { forked = true; });
  bool refused_ = false;
  std::unique_ptr<DirectoryWatcher> watcher_;
  std::unordered_map<int, Directory> directories_;  // by watch
  std::vector<EntryChange> changes_;
};

std::mutex index_lock;
// Never destroyed: freeing the entries of a large directory at exit is
// time spent for nothing.
SpellingIndex& spelling_index() {
  static auto* index = new SpellingIndex;
  return *index;
}

// The entries of `directory` equal to `name` ignoring case, in the order of
// a sorted listing.
std::vector<std::string> spellings_of(const std::string& directory, const DirectoryIdentity& identity,
                                      std::string_view name) {
  {
    const std::lock_guard lock(index_lock);
    if (auto found = spelling_index().find(directory, identity, std::string(name))) return std::move(*found);
  }
  std::vector<std::string> names;
  for (auto& entry : entries_of(directory))
    if (same_ignoring_case(entry, name)) names.push_back(std::move(entry));
  return names;
}

std::string join(const std::string& directory, const std::string& name) {
  return directory + '/' + name;
}

// The directory that a directory part names on disk: as written when it
// exists, else as spelled on disk ignoring case; the path to list it by
// and which directory that path named.
struct FoundDirectory {
  std::string part;    // as the names found in it are joined to
  std::string listed;  // the part, "/" for the root
  DirectoryIdentity identity;
};
std::optional<FoundDirectory> existing_directory(const std::string& directory) {
  const std::string opened = directory.empty() ? "/" : directory;
  if (const auto identity = directory_identity(opened)) return FoundDirectory{directory, opened, *identity};
  if (auto spelled = find_spelling(directory))
    if (const auto identity = directory_identity(*spelled)) return FoundDirectory{*spelled, *spelled, *identity};
  return std::nullopt;
}

}  // namespace

std::unique_ptr<NameList> dir_list(std::string_view pattern) {
  auto list = std::make_unique<NameList>();
  const auto first = pattern.find_first_not_of(' ');
  if (first == std::string_view::npos) return list;
  const std::string path = forward_slashes(pattern.substr(first));

  const auto slash = path.rfind('/');
  const bool bare = slash == std::string::npos;
  const std::string directory = bare ? "." : path.substr(0, slash);
  const std::string name_pattern = bare ? path : path.substr(slash + 1);

  if (!name_pattern.empty() && !has_wildcard(name_pattern) && entry_exists(path)) {
    list->names.push_back(directory == "." ? name_pattern : path);
    return list;
  }
  const auto on_disk = existing_directory(directory);
  if (!on_disk) return list;
  // A name without wildcards can only match an entry equal to it ignoring
  // case.
  const bool plain = !name_pattern.empty() && !has_wildcard(name_pattern);
  for (auto& name : plain ? spellings_of(on_disk->listed, on_disk->identity, name_pattern) : entries_of(on_disk->listed))
    if (dir_match(name_pattern, name, 0) == 1)
      list->names.push_back(on_disk->part == "." ? name : join(on_disk->part, name));
  return list;
}

int dir_count(const NameList* list) {
  return list == nullptr ? -1 : static_cast<int>(list->names.size());
}

std::optional<std::string> dir_next(NameList* list) {
  if (list == nullptr || list->position >= list->names.size()) return std::nullopt;
  return list->names[list->position++];
}

int dir_free(std::unique_ptr<NameList>& list) {
  if (!list) return -1;
  list.reset();
  return 0;
}

// The temporary list lives until the whole expression has been evaluated, so the pointer handed to
// dir_count is still valid there.
int file_exists(std::string_view pattern) { return dir_count(dir_list(pattern).get()) > 0 ? 1 : 0; }

namespace {

// A name that is not there as spelled, split into its directory and its
// last part, for the search that ignores case.
struct Unspelled {
  bool bare = false;  // no directory: the current one
  std::string parent;
  std::string leaf;
};

// The name itself when it is there as spelled; else its parts, or nothing
// when it has no last part to search for.
std::variant<std::monostate, std::string, Unspelled> split_for_spelling(std::string_view path) {
  std::string exact = forward_slashes(path);
  if (exact.empty()) return {};
  if (entry_exists(exact)) return exact;
  const auto slash = exact.rfind('/');
  Unspelled u;
  u.bare = slash == std::string::npos;
  u.leaf = u.bare ? exact : exact.substr(slash + 1);
  if (u.leaf.empty()) return {};
  u.parent = u.bare ? "." : exact.substr(0, slash);
  return u;
}

// True when the name is known not to be there in any case: its directory,
// as written, is indexed and lists no entry of its fold. An entry is there
// exactly when its directory lists it, so the index answers for the name
// as spelled too. Tried first only for a name that was missing at the last
// look-up in its directory; else the name is tested as spelled first,
// which costs one call when it is there.
bool missing_by_index(const std::string& exact) {
  const auto slash = exact.rfind('/');
  const std::string leaf = slash == std::string::npos ? exact : exact.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") return false;
  const std::string directory = slash == std::string::npos ? std::string(".")
                                : slash == 0                ? std::string("/")
                                                            : exact.substr(0, slash);
  {
    const std::lock_guard lock(index_lock);
    if (!spelling_index().last_seen_without(directory, leaf)) return false;
  }
  const auto identity = directory_identity(directory);
  if (!identity) return false;
  const std::lock_guard lock(index_lock);
  const auto found = spelling_index().find(directory, *identity, leaf);
  return found && found->empty();
}

}  // namespace

std::optional<std::string> find_spelling(std::string_view path) {
  if (!path.empty() && missing_by_index(forward_slashes(path))) return std::nullopt;
  const auto split = split_for_spelling(path);
  if (const auto* exact = std::get_if<std::string>(&split)) return *exact;
  const auto* u = std::get_if<Unspelled>(&split);
  if (!u) return std::nullopt;
  const auto directory = existing_directory(u->parent);
  if (!directory) return std::nullopt;
  const auto names = spellings_of(directory->listed, directory->identity, u->leaf);
  if (names.empty()) return std::nullopt;
  return u->bare ? names.front() : join(directory->part, names.front());
}

std::optional<std::string> find_spelling_by_listing(std::string_view path) {
  const auto split = split_for_spelling(path);
  if (const auto* exact = std::get_if<std::string>(&split)) return *exact;
  const auto* u = std::get_if<Unspelled>(&split);
  if (!u) return std::nullopt;
  std::optional<std::string> directory;
  if (is_directory(u->parent.empty() ? "/" : u->parent)) directory = u->parent;
  else if (auto spelled = find_spelling_by_listing(u->parent); spelled && is_directory(*spelled)) directory = spelled;
  if (!directory) return std::nullopt;
  for (const auto& name : entries_of(directory->empty() ? "/" : *directory))
    if (same_ignoring_case(name, u->leaf)) return u->bare ? name : join(*directory, name);
  return std::nullopt;
}

void reset_spelling_index() {
  const std::lock_guard lock(index_lock);
  spelling_index().forget();
}

std::string normalise_separators(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (const char c : path) {
    const bool separator = c == '/' || c == '\\';
    if (!separator)
      result += c;
    else if (result.empty() || result.back() != '/')
      result += '/';
  }
  // The length test keeps the root: "//" has become "/" and must not shrink to an empty path.
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

int is_dir(std::string_view path) { return is_dir_raw(normalise_separators(path)); }

int is_dir_raw(std::string_view path) { return is_directory(std::string(path)) ? 1 : 0; }

int make_dir(std::string_view path) { return mkdir_raw(normalise_separators(path)); }

int mkdir_raw(std::string_view path) {
  const std::string directory(path);
  const int error = make_directory(directory);
  if (error == 0) return 0;
  // A refused creation of a directory that is there all the same (a
  // volume root) is no failure; a refused creation of a missing one is.
  return error == EACCES && is_directory(directory) ? 0 : -1;
}

int make_dirs(std::string_view path) {
  const std::string whole = normalise_separators(path);
  if (whole.empty()) return -1;
  // Parents are tested up to the first missing one and created from there
  // on. The root before a leading "/" is never tested.
  bool creating = false;
  // The search starts at index 1 to step over a leading slash. For "t/a/b" with "t" present, "t"
  // is skipped, "t/a" is created here and "t/a/b" by the last line.
  for (std::size_t at = whole.find('/', 1); at != std::string::npos; at = whole.find('/', at + 1)) {
    const std::string parent = whole.substr(0, at);
    if (!creating && is_directory(parent)) continue;
    creating = true;
    // A file in the way ends up here too: it is no directory, and creating one under its name
    // fails.
    if (mkdir_raw(parent) != 0) return -1;
  }
  // The test comes first because mkdir_raw reports -1 for a directory that already exists, which
  // counts as success here.
  return is_directory(whole) ? 0 : mkdir_raw(whole);
}

std::optional<std::string> cwd_name(std::string& directory) {
  // The caller's string is filled even when no name is returned. For the root directory the name
  // is an empty string, not nothing.
  directory = current_directory();
  const auto slash = directory.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return directory.substr(slash + 1);
}

}  // namespace services
