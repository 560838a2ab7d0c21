// Stand-in for the library's run frame until it is linked in: the same
// routines under the same names, written only as far as this program
// uses them. Delete this file (and its .cpp) when the library's run frame
// is there; the callers need only their includes changed.
#pragma once

#include <functional>
#include <string_view>

#include "services/library_profile.h"

namespace services {

void set_program_ident(std::string_view ident);
void trtinit(int flag);
void trtend(int code);
[[noreturn]] void trterr(int n, std::string_view text);
void trtmsg(std::string_view text);
void progress_bar(int total, int current);
void opensq(int unit, std::string_view name, int mode, int& err);
void openfmt(int unit, std::string_view name, int mode, int& err);
int freeunit();
void fexist(std::string_view name, int& flag);
void openunf(int unit, std::string_view name, int mode, int& err);
int run_program(std::string_view ident, const LibraryProfile& profile, const std::function<void()>& body);

}  // namespace services
