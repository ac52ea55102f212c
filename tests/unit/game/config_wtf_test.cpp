// Config.wtf: the CVar editor, the reader and the login writer, each as a table of
// (file before, operation, file after, result).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "wow/cvars.hpp"
#include "wow/login_settings.hpp"
#include "wow/realmlist.hpp"

namespace hm {
namespace {

using test::read_file;
using test::TempDir;

// Exercises the code that edits the game's settings text, comparing whole files byte for byte.
// Each case writes its own Config.wtf into a fresh client folder, or leaves it out, runs one
// operation and reads the file back. set_cvars and write_login_settings treat repeated lines
// differently, so each has its own table. The tests after the tables hold both writers to leaving
// the file untouched when a value or name could break its line structure, and the last one covers
// realmlist.wtf.
constexpr std::optional<std::string> kAbsent = std::nullopt;

struct SetCvarsCase {
  std::string name;
  std::optional<std::string> before;  // nullopt: no Config.wtf at all
  // A change without a value asks for the CVar to be removed.
  std::vector<CvarChange> changes;
  std::string after;
  // Holds one entry for each distinct spelling among the changes, with the value found before the
  // edit or kAbsent. Changes to a, A and a therefore give two entries, not three.
  CvarsBefore result;
};

class SetCvarsTable : public testing::TestWithParam<SetCvarsCase> {};

// The whole file is rewritten even if no CVar changes: line ends become CRLF, blank lines go and
// invalid UTF-8 is replaced. Other lines keep their spacing and spelling.
TEST_P(SetCvarsTable, RewritesTheFileAndReportsThePreviousValues) {
  const auto& c = GetParam();
  TempDir client;
  // Without a text not even the WTF folder is made here, so set_cvars has to create both the
  // folder and the file.
  if (c.before) {
    client.write("WTF/Config.wtf", *c.before);
  }
  auto result = set_cvars(client.path(), c.changes);
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_EQ(read_file(client.path() / "WTF/Config.wtf"), c.after);
  EXPECT_EQ(*result, c.result);
}

// Names match without regard to case, and a changed CVar keeps the place of its first line while
// later duplicates go. With gxWindow on lines one and three, the new value lands on line one and
// line three disappears. In the NUL case the line is cut to SET b "2, whose quote is stripped to
// give 2, and the following line for c is unharmed. The name of a case becomes part of the test's
// name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ConfigWtf, SetCvarsTable,
    testing::Values(
        SetCvarsCase{"SecondSpellingOfOneCvarIsDropped",
                     "SET gxWindow \"0\"\r\nSET gxResolution \"800x600\"\r\nSET GXWINDOW \"0\"\r\n",
                     {{"gxWindow", "1"}},
                     "SET gxWindow \"1\"\r\nSET gxResolution \"800x600\"\r\n",
                     {{"gxWindow", "0"}}},
        SetCvarsCase{"RemovalDropsEveryLineAndReturnsTheFirstValue",
                     "SET gxMultisample \"4\"\r\nSET gxWindow \"1\"\r\nset GXMULTISAMPLE \"2\"\r\n",
                     {{"gxMultisample", std::nullopt}},
                     "SET gxWindow \"1\"\r\n",
                     {{"gxMultisample", "4"}}},
        SetCvarsCase{"RemovingAnAbsentCvarOnlyNormalises",
                     "SET a \"1\"\n\n   \r\n\tSET b \"2\"",
                     {{"gxMultisample", std::nullopt}},
                     "SET a \"1\"\r\n\tSET b \"2\"\r\n",
                     {{"gxMultisample", kAbsent}}},
        SetCvarsCase{"LfEndsAndNoFinalLineEndComeBackAsCrlf",
                     "SET x \"1\"\nSET y \"2\"",
                     {{"z", "3"}},
                     "SET x \"1\"\r\nSET y \"2\"\r\nSET z \"3\"\r\n",
                     {{"z", kAbsent}}},
        SetCvarsCase{"MissingFileIsCreated",
                     std::nullopt,
                     {{"b", "2"}, {"a", "1"}},
                     "SET b \"2\"\r\nSET a \"1\"\r\n",
                     {{"a", kAbsent}, {"b", kAbsent}}},
        SetCvarsCase{
            "UntouchedLinesStayByteForByte",
            "set   odd  spacing \r\n\tSET foo \"bar\"  \r\n# note\r\n",
            {{"gxWindow", "1"}},
            "set   odd  spacing \r\n\tSET foo \"bar\"  \r\n# note\r\nSET gxWindow \"1\"\r\n",
            {{"gxWindow", kAbsent}}},
        SetCvarsCase{"TwoSpacesAfterSetNameNoCvar",
                     "SET  gxWindow \"0\"\r\n",
                     {{"gxWindow", "1"}},
                     "SET  gxWindow \"0\"\r\nSET gxWindow \"1\"\r\n",
                     {{"gxWindow", kAbsent}}},
        SetCvarsCase{"NameIsWrittenAsTheChangeSpellsIt",
                     "set gxwindow 0\r\n",
                     {{"gxWindow", "1"}},
                     "SET gxWindow \"1\"\r\n",
                     {{"gxWindow", "0"}}},
        SetCvarsCase{"QuotesAreStrippedOnReadAndNotEscapedOnWrite",
                     "SET realmName \"\"Old\"\" \r\n",
                     {{"realmName", "a\"b"}},
                     "SET realmName \"a\"b\"\r\n",
                     {{"realmName", "Old"}}},
        SetCvarsCase{"UnicodeWhiteSpaceSeparatesAndTrims",
                     "\xC2\xA0SET\xC2\xA0gxWindow\xE3\x80\x80\"0\"\xE2\x80\x83\r\n",
                     {{"gxWindow", "1"}},
                     "SET gxWindow \"1\"\r\n",
                     {{"gxWindow", "0"}}},
        SetCvarsCase{"InvalidUtf8IsReplaced",
                     "SET x \"\xFF\"\r\n",
                     {{"y", "1"}},
                     "SET x \"\xEF\xBF\xBD\"\r\nSET y \"1\"\r\n",
                     {{"y", kAbsent}}},
        SetCvarsCase{"LoneCrEndsALineAndNulEndsItsText",
                     std::string("SET a \"1\"\rSET b \"2") + '\0' + "\"\r\nSET c \"3\"",
                     {{"b", "4"}},
                     "SET a \"1\"\r\nSET b \"4\"\r\nSET c \"3\"\r\n",
                     {{"b", "2"}}},
        // The first change of a name decides, whether the file holds the CVar or not; a later
        // change of the same name writes nothing.
        SetCvarsCase{"FirstChangeOfANameDecidesALineInTheFile",
                     "SET a \"0\"\r\n",
                     {{"A", "1"}, {"a", "2"}},
                     "SET A \"1\"\r\n",
                     {{"A", "0"}, {"a", kAbsent}}},
        SetCvarsCase{"FirstChangeOfANameDecidesARemovedLine",
                     "SET a \"0\"\r\nSET b \"1\"\r\n",
                     {{"a", std::nullopt}, {"A", "2"}},
                     "SET b \"1\"\r\n",
                     {{"a", "0"}, {"A", kAbsent}}},
        SetCvarsCase{"FirstChangeOfANameDecidesAnAbsentCvar",
                     "SET b \"1\"\r\n",
                     {{"a", std::nullopt}, {"a", "2"}, {"c", "3"}},
                     "SET b \"1\"\r\nSET c \"3\"\r\n",
                     {{"a", kAbsent}, {"c", kAbsent}}},
        SetCvarsCase{"FirstChangeOfANameDecidesAnAppendedLine",
                     std::nullopt,
                     {{"a", "1"}, {"A", "2"}, {"a", "3"}},
                     "SET a \"1\"\r\n",
                     {{"a", kAbsent}, {"A", kAbsent}}}),
    [](const auto& info) { return info.param.name; });

TEST(ConfigWtf, SetCvarsReportsAFolderThatCannotBeMade) {
  TempDir client;
  // A regular file named WTF stands where the folder has to be, so the write must report failure.
  client.write("WTF", "a file where the folder should be");
  auto result = set_cvars(client.path(), {{"gxWindow", "1"}});
  EXPECT_FALSE(result);
}

TEST(ConfigWtf, ReadCvarFindsTheFirstLineIgnoringCase) {
  TempDir client;
  // A client without a Config.wtf reads as having no CVars, not as an error.
  EXPECT_EQ(read_cvar(client.path(), "hwDetect"), std::nullopt);
  // The first two lines do not count: two spaces after SET leave no name, and SETX is another
  // word. The third is the first real match and gives "0", so the later "3" is ignored.
  client.write("WTF/Config.wtf",
               "SET  hwDetect \"1\"\r\nSETX hwDetect \"2\"\r\nset HWDETECT \"0\"\r\n"
               "SET hwDetect \"3\"\r\nSET gxWindow\r\n");
  EXPECT_EQ(read_cvar(client.path(), "hwdetect"), "0");
  // A line with a name but no value gives an empty string, which callers can tell from the nullopt
  // of a CVar that is not there.
  EXPECT_EQ(read_cvar(client.path(), "gxWindow"), "");
  EXPECT_EQ(read_cvar(client.path(), "farclip"), std::nullopt);
}

struct LoginCase {
  std::string name;
  // An empty text means that no file is written at all, unlike SetCvarsCase, where nullopt says
  // so.
  std::string before;
  std::optional<std::string> carrier;
  std::string after;
};

class LoginWriterTable : public testing::TestWithParam<LoginCase> {};

TEST_P(LoginWriterTable, WritesTheLoginLines) {
  const auto& c = GetParam();
  TempDir client;
  if (!c.before.empty()) {
    client.write("WTF/Config.wtf", c.before);
  }
  // The settings are, in order, account name, realm name, realm address and carrier. The outcome
  // is judged by the file alone.
  write_login_settings(client.path(), {"demo", "Hollowmere", "realm.example", c.carrier});
  EXPECT_EQ(read_file(client.path() / "WTF/Config.wtf"), c.after);
}

// Lines for the account and realm names are appended in this order when the file has none to
// replace. A realmList line is not part of the tail: the writer replaces existing ones but adds
// none.
const std::string kLoginTail = "SET accountName \"demo\"\r\nSET realmName \"Hollowmere\"\r\n";

// The account and realm names replace the first line that names them, so a second accountName "y"
// stays, while every realmlist line is replaced where it stands. A new carrier takes over an
// accountList whatever it held. Without one, "KVQ-old-1" is removed but "!me|you" is kept. This
// writer's idea of SET is its own: extra spaces are fine, but "Set" and a tab after SET leave the
// line alone.
INSTANTIATE_TEST_SUITE_P(
    ConfigWtf, LoginWriterTable,
    testing::Values(
        LoginCase{"EmptyFileGetsNameAndRealm", "", std::nullopt, kLoginTail},
        LoginCase{"CarrierIsAppendedLast", "", "KVQ-abc-100",
                  kLoginTail + "SET accountList \"KVQ-abc-100\"\r\n"},
        LoginCase{"EveryRealmlistLineIsReplacedInPlace",
                  "set realmlist old.example\r\nSET gxWindow \"1\"\r\nSET REALMLIST \"x\"\r\n",
                  std::nullopt,
                  "SET realmList \"realm.example\"\r\nSET gxWindow \"1\"\r\n"
                  "SET realmList \"realm.example\"\r\n" +
                      kLoginTail},
        LoginCase{"OtherSpellingsOfSetAreLeftAlone",
                  "Set accountName \"other\"\r\nSET\taccountName \"other\"\r\n", std::nullopt,
                  "Set accountName \"other\"\r\nSET\taccountName \"other\"\r\n" + kLoginTail},
        LoginCase{"PendingLinesTakeTheFirstPlaceOnly",
                  "SET realmName \"Old\"\r\n  set   ACCOUNTNAME \"x\"\r\nSET accountName \"y\"\r\n",
                  std::nullopt,
                  "SET realmName \"Hollowmere\"\r\nSET accountName \"demo\"\r\n"
                  "SET accountName \"y\"\r\n"},
        LoginCase{"StaleCarrierIsRemovedWithoutANewOne",
                  "SET accountList \"KVQ-old-1\"\r\nSET gxWindow \"1\"\r\n", std::nullopt,
                  "SET gxWindow \"1\"\r\n" + kLoginTail},
        LoginCase{"ForeignAccountListStaysWithoutACarrier", "SET accountList \"!me|you\"\r\n\r\n",
                  std::nullopt, "SET accountList \"!me|you\"\r\n" + kLoginTail},
        LoginCase{"CarrierReplacesAnAccountListInPlace",
                  "SET accountList \"!me|you\"\r\nSET gxWindow \"1\"\r\n", "KVQ-new-2",
                  "SET accountList \"KVQ-new-2\"\r\nSET gxWindow \"1\"\r\n" + kLoginTail}),
    [](const auto& info) { return info.param.name; });

// Whatever a value holds, the file keeps the lines it had: a CR, LF or NUL in any value the
// launcher writes refuses the write instead of ending the line early.
TEST(ConfigWtf, NoValueCanAddALine) {
  // Both a CVar to change and a realmList line are present, so a write that went through would
  // show in the final comparison.
  const std::string before = "SET gxWindow \"1\"\r\nSET realmList \"realm.example\"\r\n";
  // The four texts cover CRLF, a lone LF, a lone CR and NUL. The NUL is joined on as a character,
  // because a string built from one literal would stop there and lose the rest.
  for (const std::string& hostile :
       {std::string("x\r\nSET realmList \"evil.example\""), std::string("x\nSET a \"1\""),
        std::string("x\rSET a \"1\""), std::string("x") + '\0' + "SET a \"1\""}) {
    TempDir client;
    client.write("WTF/Config.wtf", before);
    EXPECT_FALSE(set_cvars(client.path(), {{"gxWindow", hostile}}));
    // The same text is tried as a name, since a name is written into the line just as a value is.
    EXPECT_FALSE(set_cvars(client.path(), {{hostile, "1"}}));
    // Each of the four settings carries the text in a different field, so checking some of the
    // fields would not be enough.
    for (LoginSettings settings : {LoginSettings{hostile, "Hollowmere", "realm.example", {}},
                                   LoginSettings{"demo", hostile, "realm.example", {}},
                                   LoginSettings{"demo", "Hollowmere", hostile, {}},
                                   LoginSettings{"demo", "Hollowmere", "realm.example", hostile}}) {
      write_login_settings(client.path(), settings);
    }
    // A successful login write would at least have added the account and realm names, so an
    // unchanged file proves that all the writes were refused, not merely cleaned up.
    EXPECT_EQ(read_file(client.path() / "WTF/Config.wtf"), before) << hostile;
  }
}

// A name must read back as itself: one with white space would write a line for the CVar named
// by its first word (and an empty one a line that names no CVar), so the write is refused.
TEST(ConfigWtf, ANameThatIsNotOneWordIsRefused) {
  const std::string before = "SET gxWindow \"1\"\r\n";
  // The names cover inner, leading and trailing white space and the empty name. The last two use
  // the no-break and the ideographic space, which the reader also treats as separators, so a check
  // for ASCII blanks alone would let them through.
  for (const std::string& name : {std::string("gxWindow 0 SET farclip"), std::string(""),
                                  std::string(" gxWindow"), std::string("gxWindow\t"),
                                  std::string("gx\xC2\xA0Window"), std::string("gx\xE3\x80\x80")}) {
    TempDir client;
    client.write("WTF/Config.wtf", before);
    // The farclip change is valid and comes first, yet it must not reach the file: one bad name
    // refuses the whole batch.
    EXPECT_FALSE(set_cvars(client.path(), {{"farclip", "1277"}, {name, "2"}})) << name;
    // Removal is refused as well, although it would write no line for the name.
    EXPECT_FALSE(set_cvars(client.path(), {{name, std::nullopt}})) << name;
    EXPECT_EQ(read_file(client.path() / "WTF/Config.wtf"), before) << name;
  }
}

TEST(ConfigWtf, RealmlistIsOneCrlfLine) {
  TempDir dir;
  dir.write("realmlist.wtf", "set realmlist old\r\nset patchlist x\r\n");
  // The file is replaced, not edited, so the patchlist line goes too. The address stands without
  // quotes, unlike a value in Config.wtf.
  ASSERT_TRUE(write_realmlist(dir.path() / "realmlist.wtf", "realm.example"));
  EXPECT_EQ(read_file(dir.path() / "realmlist.wtf"), "set realmlist realm.example\r\n");
}

}  // namespace
}  // namespace hm
