#include "app/shell_parts.h"

namespace corvane::app {

// Until the bridge's dispatch is wired in, the shell knows no command either.
PageCommandHandler shell_command_handler() {
  return [](bridge::PageCommandCall&) { return false; };
}

}  // namespace corvane::app
