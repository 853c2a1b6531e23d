/*
 * Builds registry trees through FindOrAdd and SetValue, writes them with FormatRegedit4 and reads
 * them again with ParseRegedit4. Most checks look at both sides, the text for its exact spelling
 * and the tree for the values that come back. Handwritten texts cover what the writer is not asked
 * to produce here: continued lines and malformed files, which must end in an Exception naming the
 * line.
 */
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/sim/reg_tree.h"

namespace trevosa::sim {
namespace {

TEST(Regedit4, RoundTripsEveryValueKind) {
  RegTree tree;
  RegKey& key = tree.local_machine.FindOrAdd("Software").FindOrAdd("App");
  key.SetValue("", RegValue{REG_TYPE_SZ, "default"});
  key.SetValue("Path", RegValue{REG_TYPE_SZ, "C:\\Program Files\\\"x\""});
  // The four bytes are the number in little-endian order, so 1f 00 00 80 is written as
  // dword:8000001f. The explicit length keeps the NULs inside the literal.
  key.SetValue("Count", RegValue{REG_TYPE_DWORD, String("\x1f\0\0\x80", 4)});
  key.SetValue("Blob", RegValue{REG_TYPE_BINARY, String("\x00\xff\x10", 3)});
  key.SetValue("Expand", RegValue{REG_TYPE_EXPAND_SZ, String("%x%\0", 4)});
  tree.current_user.FindOrAdd("Empty Key");
  String text = FormatRegedit4(tree);
  EXPECT_NE(text.find("\"Count\"=dword:8000001f"), String::npos);
  EXPECT_NE(text.find("\"Blob\"=hex:00,ff,10"), String::npos);
  EXPECT_NE(text.find("@=\"default\""), String::npos);
  RegTree back = ParseRegedit4(text);
  // Formatting the parsed tree again compares every key and value at once, including the escaped
  // quotes and backslashes of Path.
  EXPECT_EQ(FormatRegedit4(back), text);
  EXPECT_TRUE(back.current_user.Find("empty key"));
}

// The type of a hex(..) value is hexadecimal both ways: a 64-bit value (type 11) is hex(b), and
// written in decimal it came back as type 17.
TEST(Regedit4, KeepsValueTypesOfTenAndAbove) {
  RegTree tree;
  RegKey& key = tree.local_machine.FindOrAdd("Software");
  key.SetValue("Quad", RegValue{11, String("\x01\0\0\0\0\0\0\0", 8)});
  key.SetValue("Odd", RegValue{0x80, "z"});
  const String text = FormatRegedit4(tree);
  EXPECT_NE(text.find("\"Quad\"=hex(b):01,00,00,00,00,00,00,00"), String::npos) << text;
  const RegTree tree_back = ParseRegedit4(text);
  const RegKey* back = tree_back.local_machine.Find("Software");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Value("Quad")->type, 11u);
  EXPECT_EQ(back->Value("Odd")->type, 0x80u);
}

TEST(Regedit4, ReadsContinuedHexLines) {
  // The text holds one backslash before the line break; the indentation of the next line is not
  // part of the data.
  RegTree tree = ParseRegedit4("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"b\"=hex:01,02,\\\n  03\n");
  const RegValue* v = tree.current_user.Find("K")->Value("b");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->data, String("\x01\x02\x03", 3));
}

TEST(Regedit4, RefusesMalformedFilesWithTheLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Nine digits are more than a dword holds, and a list ending in a comma without a backslash has
  // no next byte.
  const Case cases[] = {
      {"", "line 1: missing REGEDIT4 header"},
      {"REGEDIT4\n\"v\"=\"x\"\n", "line 2: value outside a key"},
      {"REGEDIT4\n[HKEY_USERS\\x]\n", "line 2: unknown root HKEY_USERS"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=\"open\n", "line 3: unterminated string"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=dword:123456789\n", "line 3: bad dword"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=hex:0g\n", "line 3: bad hex byte"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=hex:01,\n", "line 3: bad hex list"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\x\n", "line 2: bad key line"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\nv=1\n", "line 3: bad value line"},
  };
  for (const Case& c : cases) {
    try {
      ParseRegedit4(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), String("Bad registry file: ") + c.why) << c.text;
    }
  }
}

}  // namespace
}  // namespace trevosa::sim
