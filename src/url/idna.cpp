// Domain to ASCII through ICU's UTS #46 implementation.

#include "url/idna.h"

#include <unicode/uidna.h>

#include <cstdint>

#include "url/url_chars.h"

namespace corvane::url::detail {
namespace {

// The forbidden host code points plus % and DEL, and every C0 control.
constexpr bool is_forbidden_domain_code_point(unsigned char c) {
  constexpr std::string_view kForbidden(" #%/:<>?@[\\]^|\x7F");
  return c < 0x20 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// Errors ICU reports for checks web addresses leave off: hyphen placement
// (CheckHyphens=false) and DNS lengths (VerifyDnsLength=false).
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// One immutable ICU instance for the process; uidna_* calls on it are
// thread-safe. Not freed: it lives as long as the program.
const UIDNA* uts46() {
  static const UIDNA* instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    // Without UIDNA_USE_STD3_RULES and with non-transitional processing.
    const uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                             UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    UIDNA* created = uidna_openUTS46(options, &status);
    return U_SUCCESS(status) ? created : nullptr;
  }();
  return instance;
}

bool has_forbidden_domain_code_point(std::string_view domain) {
  for (char c : domain) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> unicode_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (idna == nullptr || domain.size() > static_cast<std::size_t>(INT32_MAX / 4)) {
    return std::nullopt;
  }
  std::string out(domain.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
      return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::optional<std::string> result;
  if (is_ascii(domain)) {
    // An ASCII domain is only lower-cased, whatever UTS #46 would say of its
    // labels (e.g. "xn--" labels that don't decode), for compatibility.
    result.emplace(domain);
    for (char& c : *result) {
      c = to_ascii_lower(c);
    }
  } else {
    result = unicode_to_ascii(domain);
    if (!result) {
      return std::nullopt;
    }
  }
  if (result->empty() || has_forbidden_domain_code_point(*result)) {
    return std::nullopt;
  }
  return result;
}

}  // namespace corvane::url::detail
