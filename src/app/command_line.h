#pragma once

// The only command-line input the shell takes: links of its own scheme, which
// the desktop passes when it opens one ("corvane %u"). Everything else is
// dropped before the toolkit sees it, so no argument changes what the shell
// does and no unknown option ever makes it stop.

#include <string_view>
#include <vector>

namespace corvane::app {

// The scheme is case-insensitive: "CORVANE:?a=1" is a link too.
bool is_deep_link_argument(std::string_view argument);

// argv[0] followed by the deep-link arguments, in their order; the pointers
// are argv's own. Followed by a terminating nullptr (not counted in size()-1).
std::vector<char*> toolkit_arguments(int argc, char** argv);

}  // namespace corvane::app
