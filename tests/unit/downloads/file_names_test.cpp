/*
 * Tests the download file-name helpers: splitting a name into stem and extension, the numbered
 * names used when a name is taken, and cleaning refused characters out of a suggested name.
 * numbered_file_name puts " (n)" before the last extension and returns the name unchanged for 0.
 */
#include "downloads/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::downloads {
namespace {

struct NumberedCase {
  std::string name;
  std::string first_numbered;
};

TEST(NumberedFileName, FirstNumberedNameOfEachShape) {
  // "archive.tar.gz" is numbered before ".gz" only; a leading dot starts no extension, so ".env"
  // gets the number at the end; "." and ".." have no stem and fall back to "download"; a trailing
  // space stays in the extension.
  const NumberedCase cases[] = {
      {"report.pdf", "report (1).pdf"},
      {"archive.tar.gz", "archive.tar (1).gz"},
      {"README", "README (1)"},
      {".env", ".env (1)"},
      {"notes.", "notes (1)."},
      {"report.pdf ", "report (1).pdf "},
      {".", "download (1)"},
      {"..", "download (1)"},
      {"...", ".. (1)."},
      {"download", "download (1)"},
      {" report.pdf", " report (1).pdf"},
      {"a.b.", "a.b (1)."},
      {"ščž.txt", "ščž (1).txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_file_name(c.name, 1), c.first_numbered) << "name: [" << c.name << "]";
    EXPECT_EQ(numbered_file_name(c.name, 0), c.name);
  }
}

TEST(NumberedFileName, NumbersAreDecimalWithoutLeadingZerosAndUnbounded) {
  EXPECT_EQ(numbered_file_name("report.pdf", 10), "report (10).pdf");
  // The largest 64-bit number is printed in full.
  EXPECT_EQ(numbered_file_name("report.pdf", 18446744073709551615ull),
            "report (18446744073709551615).pdf");
}

TEST(SplitFileName, StemAndExtension) {
  struct Case {
    std::string name;
    std::optional<std::string> stem;
    std::optional<std::string> extension;
  };
  // The split is at the last dot unless that dot is the first character: "..env" gives "." and
  // "env", ".env" has no extension, and "notes." has an empty one.
  const Case cases[] = {
      {".", std::nullopt, std::nullopt},
      {"..", std::nullopt, std::nullopt},
      {"README", "README", std::nullopt},
      {".env", ".env", std::nullopt},
      {"notes.", "notes", ""},
      {"archive.tar.gz", "archive.tar", "gz"},
      {"...", "..", ""},
      {"..env", ".", "env"},
  };
  for (const auto& c : cases) {
    const NameParts parts = split_file_name(c.name);
    const auto as_string = [](std::optional<std::string_view> v) {
      return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
    };
    EXPECT_EQ(as_string(parts.stem), c.stem) << c.name;
    EXPECT_EQ(as_string(parts.extension), c.extension) << c.name;
  }
}

TEST(CleanFileName, DropsExactlyTheRefusedCharacters) {
  struct Case {
    std::string filename;
    std::string cleaned;
  };
  // The slashes of "../../etc/passwd" are dropped and its dots kept; text blank after dropping,
  // counting no-break and ideographic spaces and the line separator, becomes "download".
  const Case cases[] = {
      {"a/b:c?.txt", "abc.txt"},
      {"x\\y*z\"<>|.bin", "xyz.bin"},
      {"line\nbreak\rtab\t.txt", "linebreaktab.txt"},
      // Other control characters, dots, spaces and letters stay.
      {std::string("bell\x07 and\x1f.txt"), std::string("bell\x07 and\x1f.txt")},
      {" report.pdf", " report.pdf"},
      {"report.pdf  ", "report.pdf  "},
      {"Čačak — izveštaj.pdf", "Čačak — izveštaj.pdf"},
      {".", "."},
      {"..", ".."},
      {"../../etc/passwd", "....etcpasswd"},
      // Blank after dropping: the default name.
      {"", "download"},
      {"/\\:*?\"<>|\n\r\t", "download"},
      {"   ", "download"},
      {"\u00a0\u3000\u2028", "download"},
      {" / ", "download"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clean_file_name(c.filename), c.cleaned) << "filename: [" << c.filename << "]";
  }
}

TEST(CleanFileName, NeverKeepsAPathSeparatorWhateverTheInput) {
  // Over all 256 byte values, the three-byte name shrinks to two exactly when the middle character
  // is refused, and '/' never survives.
  for (int c = 0; c < 256; ++c) {
    const std::string name = "a" + std::string(1, static_cast<char>(c)) + "b";
    const std::string cleaned = clean_file_name(name);
    EXPECT_EQ(cleaned.find('/'), std::string::npos);
    EXPECT_EQ(cleaned.size() == 2, is_refused_file_name_character(static_cast<char>(c))) << c;
  }
}

}  // namespace
}  // namespace corvane::downloads
