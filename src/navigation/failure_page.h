#pragma once

// The page the main window shows when the service cannot be shown, in the
// built-in placeholder page's look (violet, white text, the system's
// interface font, one centred column). Serbian, like the shell's own texts.
// It carries no script and loads nothing: the shell itself retries.

#include <string>
#include <string_view>

#include "navigation/service_recovery.h"

namespace corvane::navigation {

// `address` and `detail` come from outside (a page chose the address, the
// system wrote the error text): they are escaped, never markup.
std::string failure_page_html(FailureKind kind, std::string_view address, std::string_view detail);

// Text with &, <, >, " and ' as character references.
std::string escape_html(std::string_view text);

}  // namespace corvane::navigation
