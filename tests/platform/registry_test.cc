// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the registry file: its text, keys and values, other writers of the same file, and
// damaged files.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;

const std::string kMain = "Software\\Aphora v1.0\\Main";

// Gives each test its own folder, so a registry file exists there only once the test has made one.
class RegistryTest : public ::testing::Test {
 protected:
  std::string File() const { return folder / "registry.reg"; }
  TTestFolder folder;
};

// Integers are stored as eight hex digits in two's complement: 105 is 00000069 and -1 is ffffffff.
// In strings, quotes, backslashes and line ends are escaped, which keeps a value on one line; the
// "ë" goes in as it is.
TEST_F(RegistryTest, WritesTheRegedit4FormAndReadsItBack) {
  {
    TRegistry reg(File());
    ASSERT_TRUE(reg.OpenKey(kMain, true));
    reg.WriteInteger("Top", 105);
    reg.WriteInteger("LastUserSelectedAuthorID", -1);
    reg.WriteBool("ShowHint", true);
    reg.WriteString("CurrentCateg", "Poets");
    reg.WriteString("Tricky", "a \"quoted\" C:\\path\r\nnext line, Zoë");
    ASSERT_TRUE(reg.CloseKey());
  }
  EXPECT_EQ(folder.Read("registry.reg"),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n"
            "\"Top\"=dword:00000069\n"
            "\"LastUserSelectedAuthorID\"=dword:ffffffff\n"
            "\"ShowHint\"=dword:00000001\n"
            "\"CurrentCateg\"=\"Poets\"\n"
            "\"Tricky\"=\"a \\\"quoted\\\" C:\\\\path\\r\\nnext line, Zoë\"\n");

  TRegistry reg(File());
  ASSERT_TRUE(reg.OpenKey(kMain, false));
  EXPECT_EQ(reg.ReadInteger("Top"), 105);
  EXPECT_EQ(reg.ReadInteger("LastUserSelectedAuthorID"), -1);
  EXPECT_EQ(reg.ReadBool("ShowHint"), true);
  EXPECT_EQ(reg.ReadString("CurrentCateg"), "Poets");
  EXPECT_EQ(reg.ReadString("Tricky"), "a \"quoted\" C:\\path\r\nnext line, Zoë");
  // Names are found without regard to case, as in the registry.
  EXPECT_EQ(reg.ReadInteger("TOP"), 105);
  EXPECT_TRUE(reg.ValueExists("currentcateg"));
  // A value of the other type reads as absent, so callers keep their default.
  EXPECT_EQ(reg.ReadInteger("CurrentCateg"), std::nullopt);
  EXPECT_EQ(reg.ReadString("Top"), std::nullopt);
  EXPECT_EQ(reg.ReadBool("Missing"), std::nullopt);
}

TEST_F(RegistryTest, OpensAMissingKeyOnlyWhenAskedToCreateIt) {
  TRegistry reg(File());
  EXPECT_FALSE(reg.OpenKey(kMain, false));
  EXPECT_FALSE(folder.Exists("registry.reg"));
  ASSERT_TRUE(reg.OpenKey(kMain, true));
  reg.CloseKey();
  // Created at once, even with nothing written into it.
  EXPECT_EQ(folder.Read("registry.reg"), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n");
  // Case and the outer backslashes do not matter. A parent key exists through its subkey without a
  // section of its own, but "Software\Aphora" is just the beginning of a longer name and does not
  // match.
  EXPECT_TRUE(reg.KeyExists("\\software\\aphora v1.0\\MAIN\\"));
  EXPECT_TRUE(reg.KeyExists("Software\\Aphora v1.0"));
  EXPECT_FALSE(reg.KeyExists("Software\\Aphora"));
  EXPECT_TRUE(reg.OpenKey(kMain, false));
  // The first two name no key at all, and a line end inside a name would break the section's
  // bracketed line in two.
  for (const std::string bad : {"", "\\", "Software\nMain", "Soft\rware"}) EXPECT_FALSE(reg.OpenKey(bad, true)) << bad;
}

TEST_F(RegistryTest, KeepsTheValuesOfAnotherWriterOfTheSameKey) {
  TRegistry manager(File()), saver(File());
  ASSERT_TRUE(manager.OpenKey(kMain, true));
  ASSERT_TRUE(saver.OpenKey(kMain, true));
  // Both objects opened the key before either wrote. The saver closes first and leaves Top=2 and
  // SsInterval=9 in the file; the manager then puts in its Top=1 and must not drop the SsInterval
  // it never saw. For a name both wrote, the last to close wins.
  manager.WriteInteger("Top", 1);
  saver.WriteInteger("SsInterval", 9);
  saver.WriteInteger("Top", 2);
  ASSERT_TRUE(saver.CloseKey());
  ASSERT_TRUE(manager.CloseKey());  // writes only what it changed: its own "Top"

  TRegistry reader(File());
  ASSERT_TRUE(reader.OpenKey(kMain, false));
  EXPECT_EQ(reader.ReadInteger("Top"), 1);
  EXPECT_EQ(reader.ReadInteger("SsInterval"), 9);
}

TEST_F(RegistryTest, DeletesValues) {
  TRegistry reg(File());
  ASSERT_TRUE(reg.OpenKey(kMain, true));
  reg.WriteString("Gone", "x");
  reg.WriteString("Kept", "y");
  reg.CloseKey();
  // The second argument only decides whether a missing key is created. A key opened with false can
  // still be changed, as the deletion below shows.
  ASSERT_TRUE(reg.OpenKey(kMain, false));
  EXPECT_TRUE(reg.DeleteValue("gone"));
  EXPECT_FALSE(reg.ValueExists("Gone"));
  EXPECT_FALSE(reg.DeleteValue("Never"));
  // Closing and opening again shows that the deletion reached the file and not just the open key.
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey(kMain, false));
  EXPECT_FALSE(reg.ValueExists("Gone"));
  EXPECT_EQ(reg.ReadString("Kept"), "y");
}

TEST_F(RegistryTest, KeepsLinesItDoesNotUnderstandAndReadsEverythingElse) {
  // One line of a type the program never writes (or a section of another root, or text by hand)
  // must not make the file read as empty: the next write would drop every other window's keys.
  const std::string strange[] = {
      "\"A\"=hex:01,02",
      "\"A\"=hex:01,02,\\\n  03,04",  // a value going on over two lines
      "\"A\"=dword:zz",
      "\"A\"=dword:123456789",
      "\"A\"=\"unterminated",
      "\"A\"=\"bad \\q escape\"",
      "\"A\"=\"x\" trailing",
      "\"A\"=-",
      "@=\"default\"",
      "garbage",
  };
  // The odd line stands before "B" in the same key, followed by a section of another root and one
  // more key. Reading must therefore go on after the line, after the foreign section and up to the
  // end of the file.
  for (const std::string& line : strange) {
    SCOPED_TRACE(line);
    folder.MakeFile("registry.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n" + line +
                                        "\n\"B\"=dword:00000002\n\n[HKEY_LOCAL_MACHINE\\Run]\n\"C\"=\"c\"\n\n"
                                        "[HKEY_CURRENT_USER\\Other]\n\"D\"=\"d\"\n");
    TRegistry reg(File());
    ASSERT_TRUE(reg.OpenKey("K", false));
    EXPECT_EQ(reg.ReadInteger("B"), 2);
    EXPECT_EQ(reg.ReadInteger("A"), std::nullopt);
    EXPECT_EQ(reg.ReadString("A"), std::nullopt);
    reg.WriteInteger("E", 7);
    ASSERT_TRUE(reg.CloseKey());
    const std::string text = folder.Read("registry.reg");
    // The write of "E" rewrites the file, and the odd line has to come through character for
    // character, also when it spans two lines.
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Run]\n\"C\"=\"c\"\n"), std::string::npos) << text;
    ASSERT_TRUE(reg.OpenKey("Other", false));
    EXPECT_EQ(reg.ReadString("D"), "d");
    ASSERT_TRUE(reg.OpenKey("K", false));
    EXPECT_EQ(reg.ReadInteger("E"), 7);
    EXPECT_EQ(reg.ReadInteger("B"), 2);
    // A value of another type is replaced when the program writes that name.
    reg.WriteInteger("A", 9);
    ASSERT_TRUE(reg.CloseKey());
    ASSERT_TRUE(reg.OpenKey("K", false));
    EXPECT_EQ(reg.ReadInteger("A"), 9);
  }
}

TEST_F(RegistryTest, AFileEndingInAContinuedLineDoesNotSwallowWhatIsWrittenAfterIt) {
  // The file ends where a value or a line said it went on ("\" last): the lines the program
  // writes behind it must stay lines of their own, not become its continuation.
  const std::string endings[] = {
      "\"A\"=hex:01,02,\\",
      "\"A\"=\"x\"d\\",
      "\"A\"=dword:\\\\",
      "; a comment\\",
      "\"A\"=\\",
      "\"A\"=x\\\r\\",  // what is left once the "\\" goes ends with a carriage return
  };
  for (const std::string& ending : endings) {
    SCOPED_TRACE(ending);
    folder.MakeFile("registry.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + kMain + "]\n" + ending);
    {
      TRegistry reg(File());
      ASSERT_TRUE(reg.OpenKey(kMain, false));
      reg.WriteString("CurrentCateg", "Poets");
      reg.WriteInteger("Top", 105);
      ASSERT_TRUE(reg.CloseKey());
    }
    TRegistry reg(File());
    ASSERT_TRUE(reg.OpenKey(kMain, false));
    EXPECT_EQ(reg.ReadString("CurrentCateg"), "Poets") << folder.Read("registry.reg");
    EXPECT_EQ(reg.ReadInteger("Top"), 105);
  }
}

TEST_F(RegistryTest, ReadsTheSameValuesAfterAWriteAsBefore) {
  // Lines ending in more than one carriage return (an editor's or a copy's doing): what the file
  // holds must not change meaning when the program writes it back.
  const std::string files[] = {
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + kMain + "]\r\r\n\"Top\"=dword:00000001\r\n",
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + kMain + "]\r\n; note \\\r\r\n\"Top\"=dword:00000001\r\n",
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + kMain + "]\n\"Top\"=dword:00000001\n\n[HKEY_CURRENT_USER\\" + kMain +
          "]\r\r\n\"Top\"=dword:00000003\r\r\n",
  };
  const auto values = [this] {
    TRegistry reg(File());
    if (!reg.OpenKey(kMain, false)) return std::string("(no key)");
    const auto top = reg.ReadInteger("Top");
    return top ? std::to_string(*top) : std::string("(no Top)");
  };
  for (const std::string& text : files) {
    SCOPED_TRACE(text);
    folder.MakeFile("registry.reg", text);
    const std::string before = values();
    {
      TRegistry reg(File());
      ASSERT_TRUE(reg.OpenKey("Software\\Aphora v1.0\\Other", true));
      reg.WriteInteger("Left", 5);
      ASSERT_TRUE(reg.CloseKey());
    }
    EXPECT_EQ(values(), before) << folder.Read("registry.reg");
  }
}

TEST_F(RegistryTest, KeepsAFileWithoutTheHeaderAndAFileItCannotRead) {
  // The length is given because the text starts with a NUL byte, which would otherwise end it at
  // once.
  folder.MakeFile("registry.reg", std::string("\0\1\2\3", 4) + "\n[HKEY_CURRENT_USER\\K]\n\"B\"=dword:00000002\n");
  {
    TRegistry reg(File());
    ASSERT_TRUE(reg.OpenKey("K", true));
    EXPECT_EQ(reg.ReadInteger("B"), 2);
    reg.WriteInteger("A", 7);
    ASSERT_TRUE(reg.CloseKey());
    // With a start position of 0, rfind matches only at the very beginning: the header is put in
    // front and the unreadable first line follows it unchanged.
    EXPECT_EQ(folder.Read("registry.reg").rfind("REGEDIT4\n" + std::string("\0\1\2\3", 4) + "\n", 0), 0u);
  }
  // A folder where the file should be cannot be read: nothing is written over it.
  std::filesystem::remove(File());
  folder.MakeFolder("registry.reg");
  TRegistry reg(File());
  // Asking to create the key does not help here. Treating the unreadable path as an empty registry
  // would lead to a write over it.
  EXPECT_FALSE(reg.OpenKey("K", true));
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(RegistryTest, AcceptsCommentsBlankLinesAndWindowsLineEnds) {
  // Hex digits are read in capitals too, though the program writes small ones: 0000000A is 10.
  folder.MakeFile("registry.reg", "REGEDIT4\r\n\r\n; written by hand\r\n[HKEY_CURRENT_USER\\K]\r\n\"A\"=dword:0000000A\r\n");
  TRegistry reg(File());
  ASSERT_TRUE(reg.OpenKey("K", false));
  EXPECT_EQ(reg.ReadInteger("A"), 10);
}

TEST_F(RegistryTest, ReportsAWriteThatFailsAndLeavesNoTemporaryFiles) {
  // A plain file used as a parent folder makes the write fail for every user, which withheld
  // permissions would not do for root.
  folder.MakeFile("not-a-folder");
  TRegistry broken(folder / "not-a-folder/registry.reg");
  EXPECT_FALSE(broken.OpenKey(kMain, true));
  EXPECT_FALSE(broken.LastError().empty());

  TRegistry reg(File());
  ASSERT_TRUE(reg.OpenKey(kMain, true));
  reg.WriteInteger("A", 1);
  ASSERT_TRUE(reg.CloseKey());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before comparing. The lock
  // file is expected to stay; any further name would be a leftover of the write.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"not-a-folder", "registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryTest, WritesTheOpenKeyWhenDestroyed) {
  {
    TRegistry reg(File());
    ASSERT_TRUE(reg.OpenKey(kMain, true));
    // There is no CloseKey here on purpose: the end of the scope has to write the value.
    reg.WriteString("DataLocation", "/opt/aphora/");
  }
  TRegistry reg(File());
  ASSERT_TRUE(reg.OpenKey(kMain, false));
  EXPECT_EQ(reg.ReadString("DataLocation"), "/opt/aphora/");
}

TEST(RegistryFile, ComesFromTheEnvironment) {
  {
    // The variable names the file itself, not a folder; without it the file lies in "Aphora" under
    // the configuration folder.
    test::TScopedEnv registry("APHORA_REGISTRY", "/tmp/x/registry.reg");
    EXPECT_EQ(DefaultRegistryFile(), "/tmp/x/registry.reg");
  }
  test::TScopedEnv registry("APHORA_REGISTRY", std::nullopt);
  test::TScopedEnv config("XDG_CONFIG_HOME", "/home/u/conf");
  EXPECT_EQ(DefaultRegistryFile(), "/home/u/conf/Aphora/registry.reg");
}

}  // namespace
}  // namespace aphora
