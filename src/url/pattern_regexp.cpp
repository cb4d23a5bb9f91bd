#include "url/pattern_regexp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "url/pattern_regexp_syntax.h"

namespace corvane::url::pattern {

namespace {

// Fails the match path when the capture group named in the callout text
// ("(?C{3})") has just matched the empty string; see pattern_regexp_syntax.cpp.
int reject_empty_iteration(pcre2_callout_block* block, void* /*unused*/) {
  if (block->callout_string == nullptr) return 0;
  std::uint32_t group = 0;
  for (PCRE2_SIZE i = 0; i < block->callout_string_length; ++i) {
    group = group * 10 + static_cast<std::uint32_t>(block->callout_string[i] - '0');
  }
  if (group >= block->capture_top) return 0;
  const PCRE2_SIZE start = block->offset_vector[2 * group];
  return start != PCRE2_UNSET && start == block->offset_vector[2 * group + 1] ? 1 : 0;
}

// Shared by all matches: PCRE2 only reads a match context while matching.
// Bounds for one match: PCRE2's default step limit, which ordinary
// patterns never approach even on long addresses, while catastrophic
// backtracking in a custom expression gives up within tens of milliseconds;
// the heap bound caps the interpreter's backtracking memory.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;

pcre2_match_context* match_context() {
  static pcre2_match_context* const context = [] {
    pcre2_match_context* created = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(created, kMatchLimit);
    pcre2_set_heap_limit(created, kHeapLimitKiB);
    pcre2_set_callout(created, reject_empty_iteration, nullptr);
    return created;
  }();
  return context;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

struct CompiledRegexp::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

Result<CompiledRegexp> CompiledRegexp::compile(std::string_view script_source, bool ignore_case) {
  auto translated = translate_script_regexp(script_source, RegexpFlags{ignore_case});
  if (!translated) return fail(translated.error());
  // DOLLAR_ENDONLY: '$' is the end of the text, never before a final newline.
  // MATCH_UNSET_BACKREF: a reference to an unset group matches "" as in scripts.
  std::uint32_t options = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS |
                          PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
  if (ignore_case) options |= PCRE2_CASELESS;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  const std::string& source = translated.value();
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options,
                                   &error_code, &error_offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error_code, message, sizeof message);
    return fail("invalid regular expression: " + std::string(reinterpret_cast<const char*>(message)));
  }
  auto holder = std::make_shared<Code>();
  holder->code = code;
  // Without JIT the interpreter runs the same expression, only slower.
  (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return CompiledRegexp(std::move(holder));
}

Result<std::optional<CompiledRegexp::Groups>> CompiledRegexp::exec(std::string_view input) const {
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr));
  if (!data) return fail("out of memory while matching");
  const auto subject = reinterpret_cast<PCRE2_SPTR>(input.data());
  int count = pcre2_match(code_->code, subject, input.size(), 0, 0, data.get(), match_context());
  if (count == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The JIT stack is small and fixed; the interpreter keeps its frames on the heap.
    count = pcre2_match(code_->code, subject, input.size(), 0, PCRE2_NO_JIT, data.get(), match_context());
  }
  if (count == PCRE2_ERROR_NOMATCH) return std::optional<Groups>();
  // Text that is not UTF-8 cannot be an address component: no match.
  if (count <= PCRE2_ERROR_UTF8_ERR1 && count >= PCRE2_ERROR_UTF8_ERR21) return std::optional<Groups>();
  if (count < 0) return fail("the address could not be matched within the matcher's limits");
  std::uint32_t capture_count = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &capture_count);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  Groups groups;
  groups.reserve(capture_count);
  for (std::uint32_t i = 1; i <= capture_count; ++i) {
    const PCRE2_SIZE start = ovector[2 * i];
    const PCRE2_SIZE end = ovector[2 * i + 1];
    if (static_cast<int>(i) >= count || start == PCRE2_UNSET) {
      groups.emplace_back();
    } else {
      groups.emplace_back(std::string(input.substr(start, end - start)));
    }
  }
  return std::optional<Groups>(std::move(groups));
}

}  // namespace corvane::url::pattern
