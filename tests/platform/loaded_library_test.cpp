// Libraries loaded when first needed: found by soname, their functions by
// name and typed as their headers declare them; a library or a name that is
// not there is said so, and a table of names is filled whole or not at all.
#include "platform/loaded_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

// A function no library has: declared for its type alone.
void ql_no_such_function();

namespace {

// The C library's mathematics, which every system has.
constexpr const char* kMathLibrary = "libm.so.6";

#define MATH_NAMES(X) X(cos) X(hypot)
QL_LOADED_TABLE(Mathematics, MATH_NAMES)

#define MISSING_NAMES(X) X(cos) X(ql_no_such_function)
QL_LOADED_TABLE(WithAMissingName, MISSING_NAMES)

TEST(LoadedLibrary, ItsFunctionsAreFoundByNameAndCalled) {
  std::string why;
  const auto library = platform::LoadedLibrary::Load(kMathLibrary, why);
  ASSERT_TRUE(library.loaded()) << why;
  const auto hypotenuse = library.Find<double(double, double)>("hypot");
  ASSERT_NE(hypotenuse, nullptr);
  EXPECT_EQ(hypotenuse(3.0, 4.0), 5.0);
  EXPECT_EQ(library.Find<void()>("ql_no_such_function"), nullptr);
}

TEST(LoadedLibrary, ALibraryThatIsNotThereIsSaidSo) {
  std::string why;
  const auto library = platform::LoadedLibrary::Load("libql-not-there.so.9", why);
  EXPECT_FALSE(library.loaded());
  EXPECT_NE(why.find("libql-not-there.so.9"), std::string::npos) << why;
  EXPECT_EQ(library.Find<void()>("cos"), nullptr);
}

TEST(LoadedLibrary, ATableIsFilledWholeOrNotAtAll) {
  std::string why;
  const std::optional<Mathematics> maths =
      platform::LoadTable<Mathematics>(kMathLibrary, FindAll, why);
  ASSERT_TRUE(maths.has_value()) << why;
  EXPECT_EQ(maths->cos(0.0), 1.0);
  EXPECT_EQ(maths->hypot(5.0, 12.0), 13.0);

  const std::optional<WithAMissingName> partial =
      platform::LoadTable<WithAMissingName>(kMathLibrary, FindAll, why);
  EXPECT_FALSE(partial.has_value());
  EXPECT_EQ(why, std::string(kMathLibrary) + " has no ql_no_such_function");
}

}  // namespace
