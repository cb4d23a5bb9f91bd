/*
 * Translates the names inside a script-style \p{...} escape into PCRE2 property syntax. General
 * categories are accepted by short or long name and always written in short form. Binary
 * properties pass through by name, except Assigned, which becomes \P{Cn}. With a value, only
 * General_Category, Script, Script_Extensions and their short aliases are accepted. An unknown
 * name gives nullopt, which Translator::unicode_property reports as an invalid property name.
 */
#include "url/pattern_regexp_properties.h"

#include <map>
#include <set>

namespace corvane::url::pattern {

namespace {

// General category values: long name -> the short name PCRE2 knows.
const std::map<std::string, std::string>& general_categories() {
  // Maps long names and the aliases cntrl, digit and punct to short names. Both Cased_Letter and
  // LC map to PCRE2's "L&".
  static const std::map<std::string, std::string> table = {
      {"Cased_Letter", "L&"},       {"LC", "L&"},
      {"Close_Punctuation", "Pe"},  {"Connector_Punctuation", "Pc"},
      {"Control", "Cc"},            {"cntrl", "Cc"},
      {"Currency_Symbol", "Sc"},    {"Dash_Punctuation", "Pd"},
      {"Decimal_Number", "Nd"},     {"digit", "Nd"},
      {"Enclosing_Mark", "Me"},     {"Final_Punctuation", "Pf"},
      {"Format", "Cf"},             {"Initial_Punctuation", "Pi"},
      {"Letter", "L"},              {"Letter_Number", "Nl"},
      {"Line_Separator", "Zl"},     {"Lowercase_Letter", "Ll"},
      {"Mark", "M"},                {"Combining_Mark", "M"},
      {"Math_Symbol", "Sm"},        {"Modifier_Letter", "Lm"},
      {"Modifier_Symbol", "Sk"},    {"Nonspacing_Mark", "Mn"},
      {"Number", "N"},              {"Open_Punctuation", "Ps"},
      {"Other", "C"},               {"Other_Letter", "Lo"},
      {"Other_Number", "No"},       {"Other_Punctuation", "Po"},
      {"Other_Symbol", "So"},       {"Paragraph_Separator", "Zp"},
      {"Private_Use", "Co"},        {"Punctuation", "P"},
      {"punct", "P"},               {"Separator", "Z"},
      {"Space_Separator", "Zs"},    {"Spacing_Mark", "Mc"},
      {"Surrogate", "Cs"},          {"Symbol", "S"},
      {"Titlecase_Letter", "Lt"},   {"Unassigned", "Cn"},
      {"Uppercase_Letter", "Lu"},
  };
  return table;
}

// The short category names, which are accepted exactly as written.
bool is_short_general_category(const std::string& name) {
  static const std::set<std::string> names = {
      "Pe", "Pc", "Cc", "Sc", "Pd", "Nd", "Me", "Pf", "Cf", "Pi", "L",  "Nl", "Zl",
      "Ll", "M",  "Sm", "Lm", "Sk", "Mn", "N",  "Ps", "C",  "Lo", "No", "Po", "So",
      "Zp", "Co", "P",  "Z",  "Zs", "Mc", "Cs", "S",  "Lt", "Cn", "Lu"};
  return names.count(name) > 0;
}

// Binary properties the script language accepts by name (with aliases).
bool is_binary_property(const std::string& name) {
  // Includes "space" as an alias of White_Space. Lookup is exact and case-sensitive, so "alpha" is
  // rejected while "Alpha" is accepted.
  static const std::set<std::string> names = {
      "ASCII", "ASCII_Hex_Digit", "AHex", "Alphabetic", "Alpha", "Any", "Assigned", "Bidi_Control",
      "Bidi_C", "Bidi_Mirrored", "Bidi_M", "Case_Ignorable", "CI", "Cased", "Changes_When_Casefolded",
      "CWCF", "Changes_When_Casemapped", "CWCM", "Changes_When_Lowercased", "CWL",
      "Changes_When_NFKC_Casefolded", "CWKCF", "Changes_When_Titlecased", "CWT",
      "Changes_When_Uppercased", "CWU", "Dash", "Default_Ignorable_Code_Point", "DI", "Deprecated",
      "Dep", "Diacritic", "Dia", "Emoji", "Emoji_Component", "EComp", "Emoji_Modifier", "EMod",
      "Emoji_Modifier_Base", "EBase", "Emoji_Presentation", "EPres", "Extended_Pictographic",
      "ExtPict", "Extender", "Ext", "Grapheme_Base", "Gr_Base", "Grapheme_Extend", "Gr_Ext",
      "Hex_Digit", "Hex", "IDS_Binary_Operator", "IDSB", "IDS_Trinary_Operator", "IDST",
      "ID_Continue", "IDC", "ID_Start", "IDS", "Ideographic", "Ideo", "Join_Control", "Join_C",
      "Logical_Order_Exception", "LOE", "Lowercase", "Lower", "Math", "Noncharacter_Code_Point",
      "NChar", "Pattern_Syntax", "Pat_Syn", "Pattern_White_Space", "Pat_WS", "Quotation_Mark",
      "QMark", "Radical", "Regional_Indicator", "RI", "Sentence_Terminal", "STerm", "Soft_Dotted",
      "SD", "Terminal_Punctuation", "Term", "Unified_Ideograph", "UIdeo", "Uppercase", "Upper",
      "Variation_Selector", "VS", "White_Space", "space", "XID_Continue", "XIDC", "XID_Start",
      "XIDS"};
  return names.count(name) > 0;
}

// Short names are checked first and returned as written. A long name is looked up in the table, so
// both "L" and "Letter" give "L".
std::optional<std::string> category(const std::string& text) {
  if (is_short_general_category(text)) return text;
  const auto found = general_categories().find(text);
  if (found != general_categories().end()) return found->second;
  return std::nullopt;
}

}  // namespace

// Categories are checked before binary properties, and Assigned is rewritten before the binary set
// is consulted. For example, "Letter" gives "\p{L}" and "Assigned" gives "\P{Cn}".
std::optional<std::string> pcre2_property(const std::string& name) {
  if (auto short_name = category(name)) return "\\p{" + *short_name + "}";
  if (name == "Assigned") return std::string("\\P{Cn}");
  if (is_binary_property(name)) return "\\p{" + name + "}";
  return std::nullopt;
}

// A general category value goes through the same short and long name check as a bare name, so
// "gc=Letter" gives "\p{L}".
std::optional<std::string> pcre2_property(const std::string& name, const std::string& value) {
  if (name == "General_Category" || name == "gc") {
    if (auto short_name = category(value)) return "\\p{" + *short_name + "}";
    return std::nullopt;
  }
  // Script values are not checked here and reach the output exactly as written.
  if (name == "Script" || name == "sc") return "\\p{sc=" + value + "}";
  if (name == "Script_Extensions" || name == "scx") return "\\p{scx=" + value + "}";
  return std::nullopt;
}

}  // namespace corvane::url::pattern
