#include "base/fold_accents.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace wendivalo::base {
namespace {

TEST(fold_accents_lowercase, folds_capitals_and_latin1_vowels_only) {
  struct Row {
    std::string_view in, want;
  };
  const Row rows[] = {
      {"ABCXYZ abc 019 -_.", "abcxyz abc 019 -_."},
      {"ÀÁÂÃÄàáâãä", "aaaaaaaaaa"},
      {"Çç Ññ", "cc nn"},
      {"ÈÉÊËèéêë ÌÍÎÏìíîï", "eeeeeeee iiiiiiii"},
      {"ÒÓÔÕÖòóôõö ÙÚÛÜùúûü", "oooooooooo uuuuuuuu"},
      // Kept as they are: other Latin-1 letters and everything beyond Latin-1.
      {"ÅÆØßÝåæøýÐÞÿ", "ÅÆØßÝåæøýÐÞÿ"},
      {"ŁÓDŹ", "ŁodŹ"},
      {"São Paulo", "sao paulo"},
      {"\xC3", "\xC3"},  // a lone lead byte passes unchanged
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(fold_accents_lowercase(row.in), row.want);
  }
  std::string out = "kept ";
  fold_accents_lowercase("ÉCOLE", out);
  EXPECT_EQ(out, "kept ecole");
}

}  // namespace
}  // namespace wendivalo::base
