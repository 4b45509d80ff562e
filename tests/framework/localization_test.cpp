// The CSV localisation table: block selection by language, the English fallback, fonts and
// sprites by resource name, and every table error rejecting the whole table.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/platform/fixed_device_facts.h"
#include "framework/localization/localization_manager.h"
#include "framework/plugin_manager.h"
#include "framework_fixture.h"

using NorrikPlugin::Localization::CSV::Font;
using NorrikPlugin::Localization::CSV::LocalizationManager;
using NorrikPlugin::Localization::CSV::Resources;

namespace {

// Fonts and sprites that exist by these names; any other name is a missing resource.
struct FakeResources {
    // Sprites are compared by address in the tests, so these two members are the only instances
    // and the lookup hands out pointers to them.
    engine::Sprite star{"star", "art/star.svg", {10.f, 10.f}};
    engine::Sprite etoile{"etoile", "art/etoile.svg", {10.f, 10.f}};
    std::map<std::string, std::shared_ptr<const Font>> fonts{
        {"Serif", std::make_shared<const Font>(Font{"Serif", "fonts/Serif.ttf"})},
        {"Round", std::make_shared<const Font>(Font{"Round", "fonts/Round.ttf"})}};

    // The returned lookups capture this, so the FakeResources object must outlive every manager
    // built from them.
    Resources resources() {
        Resources r;
        r.font = [this](const std::string& name) -> std::shared_ptr<const Font> {
            auto it = fonts.find(name);
            return it != fonts.end() ? it->second : nullptr;
        };
        r.sprite = [this](const std::string& name) -> const engine::Sprite* {
            if (name == "star") return &star;
            if (name == "etoile") return &etoile;
            return nullptr;
        };
        return r;
    }
};

// label, English, -, -, French, -, -   with kinds Text, Font, Sprite
const char* kTable =
    "label,English,,,French,,,\n"
    "3,Text,Font,Sprite\n"
    "ok,Ok,Serif,star,D'accord,Round,etoile\n"
    "later,Later,,,Plus tard,,\n"
    "onlyEnglish,Only,Serif,,,,\n"
    "\n"
    "missingFont,x,Serif,,y,NoSuchFont,\n";

// Builds managers straight from table text and fake resources, without an engine, so that a test
// controls each cell. The fixture owns fake_, and the managers are locals of the test bodies, so
// the lookups stay valid for as long as they are used.
class LocalizationTest : public ::testing::Test {
  protected:
    LocalizationManager make(const std::string& table, const char* language) {
        return LocalizationManager(table, language, fake_.resources());
    }
    FakeResources fake_;
};

TEST_F(LocalizationTest, DeviceLanguageChoosesItsBlock) {
    struct Case {
        const char* language;
        const char* ok;
        const char* later;
    };
    // The expected texts differ between the two blocks, so a wrong choice of block shows up in
    // both keys.
    const Case cases[] = {
        {"English", "Ok", "Later"}, {"French", "D'accord", "Plus tard"},
        {"German", "Ok", "Later"},  // not in line 1: the first block
        {"label", "Ok", "Later"},   // matches the label: the first block
        {"Unknown", "Ok", "Later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LocalizationManager m = make(kTable, c.language);
        ASSERT_TRUE(m.isReady());
        EXPECT_EQ(m.GetText("ok", "default"), c.ok);
        EXPECT_EQ(m.GetText("later", "default"), c.later);
    }
}

// The table writes one name in lower case and the other in upper case, while the device says
// "French". Without case folding the first block would be used and the result would be "Ok".
TEST_F(LocalizationTest, LanguageNamesMatchRegardlessOfCase) {
    LocalizationManager m =
        make("label,english,,,FRENCH,,,\n3,Text,Font,Sprite\nok,Ok,,,Oui,,\n", "French");
    EXPECT_EQ(m.GetText("ok", "d"), "Oui");
}

TEST_F(LocalizationTest, EnglishFillsWhatTheDeviceLanguageLacks) {
    LocalizationManager m = make(kTable, "French");
    // In this row the French cells 4 to 6 are empty, and an empty cell counts as absent, so the
    // English cells 1 and 2 answer for text and font.
    EXPECT_EQ(m.GetText("onlyEnglish", "d"), "Only");
    EXPECT_EQ(m.GetFont("onlyEnglish", nullptr), fake_.fonts["Serif"]);
    // A key in neither block gives the caller's default.
    EXPECT_EQ(m.GetText("nowhere", "d"), "d");
    // The fallback only fills gaps: English also has a text for this key, but the French one wins.
    EXPECT_EQ(m.GetText("ok", "d"), "D'accord");
}

TEST_F(LocalizationTest, FontsAndSpritesByResourceName) {
    LocalizationManager french = make(kTable, "French");
    EXPECT_EQ(french.GetFont("ok", nullptr), fake_.fonts["Round"]);
    EXPECT_EQ(french.GetSprite("ok", nullptr), &fake_.etoile);
    LocalizationManager english = make(kTable, "English");
    EXPECT_EQ(english.GetFont("ok", nullptr), fake_.fonts["Serif"]);
    EXPECT_EQ(english.GetSprite("ok", nullptr), &fake_.star);
    // A text is not a font: the kinds are separate.
    EXPECT_EQ(english.GetSprite("later", &fake_.etoile), &fake_.etoile);
}

TEST_F(LocalizationTest, MissingFontFallsBackToEnglishThenToTheDefault) {
    LocalizationManager m = make(kTable, "French");
    // The French cell names NoSuchFont, for which the lookup gives null, so the English cell's
    // Serif is used. A name that can't be resolved is thus treated like an empty cell.
    EXPECT_EQ(m.GetFont("missingFont", nullptr), fake_.fonts["Serif"]);
    auto fallback = std::make_shared<const Font>(Font{"Fallback", "f.ttf"});
    LocalizationManager noEnglishFont = make(
        "label,English,,,French,,,\n3,Text,Font,Sprite\nk,x,NoSuch,,y,NoSuchEither,\n", "French");
    // Font names that resolve in neither block do not make the table invalid; only the lookup of
    // that font ends at the default.
    ASSERT_TRUE(noEnglishFont.isReady());
    EXPECT_EQ(noEnglishFont.GetFont("k", fallback), fallback);
}

// With two kinds the blocks start at cells 1, 3 and 5, so "Ja" is cell 5 of the entry line. The
// filler cells a, b and c would appear if the start were off by one.
TEST_F(LocalizationTest, ThirdLanguageUsesTheThirdBlock) {
    const char* table =
        "label,English,,French,,German,\n"
        "2,Text,Other\n"
        "ok,Ok,a,Oui,b,Ja,c\n";
    EXPECT_EQ(make(table, "German").GetText("ok", "d"), "Ja");
    EXPECT_EQ(make(table, "French").GetText("ok", "d"), "Oui");
}

TEST_F(LocalizationTest, TableErrorsRejectTheWholeTable) {
    struct Case {
        const char* what;
        std::string table;
        const char* language;
    };
    // Each table has one defect. In the short French entry the block starts at cell 3 and needs
    // cells 3 and 4, but "ok,Ok,,Oui" ends at cell 3. German is in no header here, so that case
    // checks the length against the first block, cells 1 and 2, where "ok,Ok" ends at cell 1.
    const Case cases[] = {
        {"empty text", "", "English"},
        {"no kinds line", "label,English", "English"},
        {"count is not an integer", "label,English\nthree,Text\nok,Ok\n", "English"},
        {"count with trailing text", "label,English\n1x,Text\nok,Ok\n", "English"},
        {"count is empty", "label,English\n,Text\nok,Ok\n", "English"},
        {"count is negative", "label,English\n-1,Text\nok,Ok\n", "English"},
        {"count above the kinds given", "label,English,,\n3,Text,Font\nok,Ok,,\n", "English"},
        {"kind named twice", "label,English,\n2,Text,Text\nok,Ok,Ok\n", "English"},
        {"key twice for a kind", "label,English\n1,Text\nok,Ok\nok,Again\n", "English"},
        {"entry line too short for the block", "label,English,,French,\n2,Text,Font\nok,Ok,,Oui\n",
         "French"},
        {"entry line too short for the English block", "label,English,\n2,Text,Font\nok,Ok\n",
         "German"},
        // With CRLF line ends a blank line is "\r": a key with too few cells.
        {"blank line in a CRLF file", "label,English\r\n1,Text\r\nok,Ok\r\n\r\nlater,Later\r\n",
         "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture has to exist before the manager, because the table is parsed and the message
        // logged during construction.
        engine::LogCapture log;
        LocalizationManager m = make(c.table, c.language);
        EXPECT_FALSE(m.isReady());
        // The default differs from the "Ok" in the tables, so an entry kept from before the bad
        // line would be noticed.
        EXPECT_EQ(m.GetText("ok", "Ok default"), "Ok default");
        EXPECT_EQ(m.GetText("later", "Later"), "Later");
        EXPECT_TRUE(log.contains("LocalizationManager: the table is not used"));
    }
}

TEST_F(LocalizationTest, AcceptedOddities) {
    struct Case {
        const char* what;
        std::string table;
        const char* key;
        const char* expected;
    };
    // A carriage return is kept as part of the last cell, so the kinds line of the CRLF case
    // yields "Text\r" and not "Text", and GetText finds nothing. In the case with two kinds, the
    // first "ok" line fills Text and the second fills Other; duplicates are judged per kind, and
    // empty cells don't count.
    const Case cases[] = {
        {"a repeated key with an empty cell stores nothing twice",
         "label,English\n1,Text\nok,Ok\nok,\n", "ok", "Ok"},
        {"a key that repeats under another kind", "label,English,\n2,Text,Other\nok,Ok,\nok,,x\n",
         "ok", "Ok"},
        {"CRLF ends stay in the last cell", "label,English\r\n1,Text\r\nok,Ok\r\n", "ok", "d"},
        {"an explicit plus sign on the count", "label,English\n+1,Text\nok,Ok\n", "ok", "Ok"},
        {"no kinds at all", "label,English\n0\nok\n", "ok", "d"},
        {"empty lines with plain line feeds", "label,English\n1,Text\n\nok,Ok\n\n", "ok", "Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalizationManager m = make(c.table, "English");
        // Being ready means the table was accepted, not that a given key has a text: two of these
        // tables are ready and still give the default.
        EXPECT_TRUE(m.isReady());
        EXPECT_EQ(m.GetText(c.key, "d"), c.expected);
    }
}

// Runs the manager through an engine, so the language comes from the device facts, and the table,
// fonts and sprites from a content folder.
class LocalizationContentTest : public tk_test::EngineTest {
  protected:
    // Replaces the engine that SetUp made. The content folder may be the source tree, but data
    // still goes to the temporary folder.
    void makeEngineWith(std::filesystem::path contentDir, std::string language) {
        facts_ = std::make_unique<engine::FixedDeviceFacts>(engine::DeviceFactValues{
            .systemLanguage = std::move(language), .persistentDataPath = dir_.path()});
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{.contentDir = std::move(contentDir), .dataDir = dir_.path()},
            engine::Platform{.device = facts_.get()});
    }
    // The engine is given this object's address. At the end of a test TearDown drops the engine
    // before the fixture's members are destroyed, so the facts are still there while it shuts
    // down.
    std::unique_ptr<engine::FixedDeviceFacts> facts_;
};

// The same folder and language give "D'accord" once a table is named, so the defaults here show
// that none was read.
TEST_F(LocalizationContentTest, NoTableNameReadsNoTable) {
    makeEngineWith(TK_SOURCE_DIR "/content", "French");
    LocalizationManager m(engine(), "");
    EXPECT_FALSE(m.isReady());
    EXPECT_EQ(m.GetText("ok", "Ok"), "Ok");
    EXPECT_EQ(m.GetText("later", "Later"), "Later");
}

TEST_F(LocalizationContentTest, ShippedTableForTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* ok;
        const char* later;
    };
    // The German "OK" differs from the English "Ok" only in case, yet that is enough to tell the
    // German block from a fallback. Japanese expects the English texts.
    const Case cases[] = {
        {"English", "Ok", "Later"},  {"French", "D'accord", "Plus tard"},
        {"German", "OK", "Später"},  {"Spanish", "Vale", "Más tarde"},
        {"Japanese", "Ok", "Later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        makeEngineWith(TK_SOURCE_DIR "/content", c.language);
        // The name is relative to the content folder and has no extension; the next test, which
        // writes text/table.csv and asks for "text/table", shows how it maps to a file.
        LocalizationManager m(engine(), "Localization/NorrikTexts");
        ASSERT_TRUE(m.isReady());
        EXPECT_EQ(m.GetText("ok", "-"), c.ok);
        EXPECT_EQ(m.GetText("later", "-"), c.later);
        // The content's own sprite, through the English block.
        const engine::Sprite* star = m.GetSprite("ok", nullptr);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->name, "star");
    }
}

TEST_F(LocalizationContentTest, FontFilesOfTheContentFolder) {
    const auto dir = dir_.path() / "content";
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::create_directories(dir / "text");
    tk_test::writeFile(dir / "build.json", R"({"scenes": []})");
    // The content is no valid font, so the test also pins that looking a font up gives its name
    // and path without checking the file's data.
    tk_test::writeFile(dir / "fonts" / "Round.ttf", "not really a font");
    tk_test::writeFile(dir / "text" / "table.csv",
                       "t,English,\n2,Text,Font\nok,Ok,Round\nother,x,../fonts/Round\n");
    makeEngineWith(dir, "English");
    LocalizationManager m(engine(), "text/table");
    ASSERT_TRUE(m.isReady());
    auto font = m.GetFont("ok", nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "Round");
    EXPECT_EQ(font->file, dir / "fonts" / "Round.ttf");
    // From fonts/, "../fonts/Round" would lead back to the existing Round.ttf, so the null comes
    // from the form of the name and not from a missing file.
    EXPECT_EQ(m.GetFont("other", nullptr), nullptr) << "a font name stays inside fonts/";
}

TEST_F(LocalizationContentTest, TableNamesThatLeaveTheContentFolderAreNotRead) {
    makeEngineWith(TK_SOURCE_DIR "/content", "English");
    // The first name leads to the real table by way of the parent folder, and the third never ends
    // up outside the content folder, yet both are refused: a ".." part is enough. The last name is
    // well formed but has no file, and it ends in the same message.
    for (const char* name : {"../content/Localization/NorrikTexts", "/etc/passwd",
                             "Localization/../Localization/NorrikTexts", "Localization/Nope"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        LocalizationManager m(engine(), name);
        EXPECT_FALSE(m.isReady());
        EXPECT_TRUE(log.contains("LocalizationManager: no table resource"));
    }
}

}  // namespace
