// The league settings file as a sysop writes it: every setting, the lines a
// sysop gets wrong (each named by its line), the settings that must be
// there, and the Fidonet addresses files are attached to.
#include "league/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two different public keys in the 64-lowercase-hex-digit form that PublicKeyText gives back. Test
// 254 checks that a member's key comes back as exactly kKeyB, and the wrong-line cases rely on the
// two keys being different.
const std::string kKeyA = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
const std::string kKeyB = "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c";

// A whole file, DOS line ends, comments and names in any case.
const std::string kWhole =
    "; Northern Lights, as the coordinator sent it\r\n"
    "league = Northern Lights\r\n"
    "BOARD=2:250/10\r\n"
    "\r\n"
    "  Inbound   =  /var/spool/ftn/inb  \r\n"
    "Outbound = /home/bbs/qlexor/league\r\n"
    "SecretKey = /home/bbs/keys/league.key\r\n"
    "MinimumPlays = 3\r\n"
    "Attach = /var/spool/ftn/outb 2\r\n"
    "# the members\r\n"
    "Member = 2:250/10 " + kKeyA + " Lakeside BBS\r\n"
    "Member = 2:250/20@fidonet " + kKeyB + "   The Other  Place \r\n";

// kWhole shows what the parser lets pass: CR line ends, blank lines, lines starting with ';' or
// '#', setting names in any case, and blanks around names and values. A member's name keeps its
// inner double blank but loses its trailing ones. A member id keeps its "@fidonet" domain.
TEST(LeagueSettings, EverySettingOfAWholeFile) {
  const league::LeagueSettings s = league::ParseSettings(kWhole);
  EXPECT_EQ(s.league, "Northern Lights");
  EXPECT_EQ(s.board, "2:250/10");
  EXPECT_EQ(s.inbound, "/var/spool/ftn/inb");
  EXPECT_EQ(s.outbound, "/home/bbs/qlexor/league");
  EXPECT_EQ(s.secretKey, "/home/bbs/keys/league.key");
  EXPECT_EQ(s.minimumPlays, 3);
  // The Attach line "/var/spool/ftn/outb 2" is split at its last word: the directory, then the
  // zone number 2.
  ASSERT_TRUE(s.attach);
  EXPECT_EQ(s.attach->directory, "/var/spool/ftn/outb");
  EXPECT_EQ(s.attach->zone, 2);
  ASSERT_EQ(s.members.size(), 2u);
  EXPECT_EQ(s.members[1].id, "2:250/20@fidonet");
  EXPECT_EQ(s.members[1].name, "The Other  Place");
  EXPECT_EQ(league::PublicKeyText(s.members[1].key), kKeyB);
  // FindMember compares the id text and returns a pointer into s.members, or nullptr when no
  // member has that id. The pointer stays valid only while s and its vector are left alone.
  EXPECT_EQ(s.FindMember("2:250/10"), &s.members[0]);
  EXPECT_EQ(s.FindMember("2:250/30"), nullptr);
}

// Only the required settings are given, so SecretKey falls back to QLEAGUE.KEY, MinimumPlays falls
// back to 1, and attach stays empty.
TEST(LeagueSettings, TheKeyFileAndTheMinimumHaveDefaults) {
  const league::LeagueSettings s = league::ParseSettings(
      "League = L\nBoard = b1\nInbound = in\nOutbound = out\nMember = b1 " + kKeyA + " One\n");
  EXPECT_EQ(s.secretKey, "QLEAGUE.KEY");
  EXPECT_EQ(s.minimumPlays, 1);
  EXPECT_FALSE(s.attach);
}

// named defaults to 3 because the test places the wrong line third in the file. Only a case whose
// fault is reported against a later line sets it.
struct WrongLine {
  const char* name;
  std::string line;
  const char* words;
  int named = 3;  // the line the message names
};

class AWrongLine : public ::testing::TestWithParam<WrongLine> {};

// The line goes in as line 3 of an otherwise whole file.
TEST_P(AWrongLine, IsNamedByItsNumber) {
  const std::string text = "League = L\nBoard = b1\n" + GetParam().line +
                           "\nInbound = in\nOutbound = out\nMember = b1 " + kKeyA + " One\n";
  // Being parsed without error fails the case. Only a LeagueError is caught here; any other
  // exception escapes and fails the test as well.
  try {
    league::ParseSettings(text);
    FAIL() << "taken: " << GetParam().line;
  } catch (const league::LeagueError& error) {
    const std::string message = error.what();
    // Every line error must name the file as "QLEAGUE.CFG line N: ", with the case's words
    // somewhere after it.
    const std::string where = "QLEAGUE.CFG line " + std::to_string(GetParam().named) + ": ";
    EXPECT_NE(message.find(where), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().words), std::string::npos) << message;
  }
}

const WrongLine kWrongLines[] = {
    {"NoEquals", "Inbound /var/spool", "\"Name = value\" expected"},
    {"UnknownName", "Outbox = /tmp", "\"OUTBOX\" is no league setting"},
    {"LeagueNameTooLong", "League = " + std::string(41, 'x'), "the league's name"},
    {"BoardIdWithBlank", "Board = Lake side", "a board id"},
    {"MinimumNotANumber", "MinimumPlays = three", "the minimum plays"},
    {"MinimumTooLarge", "MinimumPlays = 1000", "the minimum plays"},
    {"AttachWithoutZone", "Attach = /var/spool/ftn/outb", "as binkd's domain line has them"},
    {"MemberWithoutKey", "Member = b2", "a member's public key"},
    {"MemberWithShortKey", "Member = b2 " + kKeyB.substr(2) + " Two", "a member's public key"},
    {"MemberWithoutName", "Member = b2 " + kKeyB, "a member's board name"},
    {"MemberWithBadId", "Member = b#2 " + kKeyB + " Two", "a member's board id"},
    // The whole file's own member line for b1 comes after it, at line 6.
    {"MemberTwice", "Member = b1 " + kKeyB + " Again", "board b1 is a member twice", 6},
    // Two boards with one key: either could sign in the other's name.
    {"MembersWithOneKey", "Member = b2 " + kKeyA + " Two",
     "board b1 has the public key of board b2: each board has a key of its own", 6},
};

// Each case's name becomes the gtest name of its instance, so the names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AWrongLine, ::testing::ValuesIn(kWrongLines),
                         [](const auto& info) { return std::string(info.param.name); });

// These faults belong to the whole file rather than to one line, so only the words are checked,
// not a line number.
struct Incomplete {
  const char* name;
  std::string text;
  const char* words;
};

class AnIncompleteFile : public ::testing::TestWithParam<Incomplete> {};

TEST_P(AnIncompleteFile, SaysWhatIsMissing) {
  try {
    league::ParseSettings(GetParam().text);
    FAIL() << "taken";
  } catch (const league::LeagueError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().words), std::string::npos) << error.what();
  }
}

// kMember makes b1 a member. A file whose Board is b1 therefore passes the "this board is among
// the members" rule unless a case changes Board.
const std::string kMember = "Member = b1 " + kKeyA + " One\n";
// AttachToAMemberWithoutAddress: once Attach is set, a member id such as "lakeside" that is not a
// Fidonet address is refused. Without Attach, plain ids like b1 are taken, as test 273 shows.
const Incomplete kIncomplete[] = {
    {"NoLeague", "Board = b1\nInbound = in\nOutbound = out\n" + kMember, "no \"League =\" line"},
    {"NoBoard", "League = L\nInbound = in\nOutbound = out\n" + kMember, "no \"Board =\" line"},
    {"NoInbound", "League = L\nBoard = b1\nOutbound = out\n" + kMember, "no \"Inbound =\" line"},
    {"NoOutbound", "League = L\nBoard = b1\nInbound = in\n" + kMember, "no \"Outbound =\" line"},
    {"BoardNotAMember", "League = L\nBoard = b2\nInbound = in\nOutbound = out\n" + kMember,
     "this board (b2) is not among the members"},
    {"AttachToAMemberWithoutAddress",
     "League = L\nBoard = 1:1/1\nInbound = in\nOutbound = out\nAttach = /o 1\nMember = 1:1/1 " +
         kKeyA + " One\n" + "Member = lakeside " + kKeyB + " Two\n",
     "lakeside is none"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AnIncompleteFile, ::testing::ValuesIn(kIncomplete),
                         [](const auto& info) { return std::string(info.param.name); });

// Editors that save UTF-8 may put a byte-order mark first: it is no part
// of the first setting. Anywhere else it is what it is, a wrong name.
TEST(LeagueSettings, AByteOrderMarkAtTheStartIsPassedOver) {
  // The UTF-8 byte-order mark: the three bytes EF BB BF.
  const std::string mark = "\xEF\xBB\xBF";
  const league::LeagueSettings plain = league::ParseSettings(kWhole);
  // kWhole's first line, the ';' comment, is cut away so that the mark sits directly before the
  // League setting. This tests the mark on a setting line, not on a comment.
  const league::LeagueSettings marked = league::ParseSettings(mark + kWhole.substr(kWhole.find('\n') + 1));
  EXPECT_EQ(marked.league, plain.league);
  EXPECT_EQ(marked.board, plain.board);
  EXPECT_EQ(marked.members.size(), plain.members.size());
  // The two single-setting readers also pass over a leading mark.
  EXPECT_EQ(league::BoardIdOf(mark + "Board = 2:250/10\n"), "2:250/10");
  EXPECT_EQ(league::SecretKeyPathOf(mark + "SecretKey = board.key\n"), "board.key");
  try {
    league::ParseSettings("League = L\n" + mark + "Board = b1\n");
    FAIL() << "a mark inside the file taken";
  } catch (const league::LeagueError& error) {
    EXPECT_NE(std::string(error.what()).find("QLEAGUE.CFG line 2: "), std::string::npos) << error.what();
  }
}

// SecretKeyPathOf and BoardIdOf read one setting each and need no other lines. An empty file gives
// the default key path, and a file with no Board line gives an empty id rather than an error.
TEST(LeagueSettings, ABoardStillJoiningHasItsKeyPathAndIdWithoutTheRest) {
  EXPECT_EQ(league::SecretKeyPathOf(""), "QLEAGUE.KEY");
  EXPECT_EQ(league::SecretKeyPathOf("SecretKey = /etc/qlexor/board.key\nBoard = 2:250/10\n"),
            "/etc/qlexor/board.key");
  EXPECT_EQ(league::BoardIdOf("SecretKey = /etc/qlexor/board.key\nBoard = 2:250/10\n"), "2:250/10");
  EXPECT_EQ(league::BoardIdOf("League = Northern Lights\n"), "");
}

// An address of nullopt means the text must be refused.
struct AddressCase {
  const char* text;
  std::optional<league::FtnAddress> address;
};

// Taken: zone:net/node, an optional .point (0 when absent) and an optional @domain. Refused: a
// missing zone or node, zone 0, a dot with no point after it, a node of 70000, a negative net, and
// a plain name.
TEST(LeagueSettings, FidonetAddresses) {
  const AddressCase cases[] = {
      {"2:250/10", league::FtnAddress{2, 250, 10, 0}},
      {"2:250/10.7", league::FtnAddress{2, 250, 10, 7}},
      {"1:1/0@fidonet", league::FtnAddress{1, 1, 0, 0}},
      {"21:4/158.1@fsxnet", league::FtnAddress{21, 4, 158, 1}},
      {"250/10", std::nullopt},
      {"2:250", std::nullopt},
      {"0:250/10", std::nullopt},
      {"2:250/10.", std::nullopt},
      {"2:250/70000", std::nullopt},
      {"2:-5/10", std::nullopt},
      {"lakeside", std::nullopt},
  };
  for (const AddressCase& c : cases) {
    const std::optional<league::FtnAddress> got = league::ParseFtnAddress(c.text);
    ASSERT_EQ(got.has_value(), c.address.has_value()) << c.text;
    // Skipped only when both sides are empty, since the ASSERT above has already matched their
    // presence.
    if (!got) continue;
    EXPECT_EQ(got->zone, c.address->zone) << c.text;
    EXPECT_EQ(got->net, c.address->net) << c.text;
    EXPECT_EQ(got->node, c.address->node) << c.text;
    EXPECT_EQ(got->point, c.address->point) << c.text;
  }
}

}  // namespace
