// Reading screen definition files: record columns, kinds, passes, bad input, layout, default values.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "definitions/DefinitionRecord.h"
#include "definitions/PitchField.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

namespace {

std::vector<std::string> Columns(int count) {
    std::vector<std::string> c = {"Lab", "3", "Short", "256", "0", "7", "kg", "5", "", "", "t", "1"};
    std::vector<std::string> more = {"4", "6", "Long`text", "", "", "", "", "", ""};
    for (int i = 12; i < count; ++i)
        c.push_back(more[static_cast<size_t>(i - 12)]);
    return c;
}

} // namespace

TEST(DefinitionRecord, DefaultsDependOnColumnCount) {
    struct Case {
        int columns;
        int conversion, position, decimals;
        const char* caption;
    } cases[] = {
        {12, -1, -1, 2, "Short"},   // column 12 absent: no conversion
        {13, 4, -1, 2, "Short"},    // 13 columns: no position, caption from column 2
        {15, 4, 6, 2, "Long,text"}, // back-quote stands for a comma
        {16, 4, 6, 0, "Long,text"}, // empty decimals column reads 0
    };
    for (const auto& c : cases) {
        DefinitionRecord r;
        ASSERT_TRUE(r.Read(Columns(c.columns))) << c.columns;
        EXPECT_EQ(r.conversionIndex, c.conversion) << c.columns;
        EXPECT_EQ(r.position, c.position) << c.columns;
        EXPECT_EQ(r.decimals, c.decimals) << c.columns;
        EXPECT_EQ(r.caption, c.caption) << c.columns;
        EXPECT_EQ(r.enablingField, -1);
        EXPECT_EQ(r.outputRuleField, -3);
    }
    DefinitionRecord shortRecord;
    auto eleven = Columns(12);
    eleven.pop_back();
    EXPECT_FALSE(shortRecord.Read(eleven));
}

TEST(DefinitionRecord, ColoursEnablingAndOutputRule) {
    DefinitionRecord r;
    ASSERT_TRUE(r.Read(Columns(18)));
    EXPECT_EQ(r.colour, (cs::Rgb{0, 0, 7})); // 256 keeps its low 8 bits
    EXPECT_EQ(r.enablingField, -1);          // empty columns 16 and 17
    EXPECT_EQ(r.disablingValues, "");

    auto c = Columns(21);
    c[16] = "4";
    c[17] = "NoYes";
    c[18] = "";
    c[19] = "2";
    c[20] = "1";
    ASSERT_TRUE(r.Read(c));
    EXPECT_EQ(r.enablingField, 4);
    EXPECT_EQ(r.disablingValues, "NoYes");
    EXPECT_EQ(r.outputRuleField, -3) << "column 18 empty: no rule";
    c[18] = "0";
    ASSERT_TRUE(r.Read(c));
    EXPECT_EQ(r.outputRuleField, 0);
    EXPECT_EQ(r.outputRuleValue, 2);
    EXPECT_TRUE(r.outputRuleSense);
}

TEST(DefinitionRecord, DefaultValuesFileName) {
    EXPECT_EQ(DefaultValuesFileName("evap.scr"), "evap.def");
    EXPECT_EQ(DefaultValuesFileName("evap.v2.scr"), "evap.def");
    EXPECT_EQ(DefaultValuesFileName("evap"), "evap.def");
}

TEST(ParseDefinitions, KindLettersMakeTheirClasses) {
    struct Case {
        const char* kind;
        const char* kindName; // after tab placement; empty: no field
        FieldKind fieldKind;
    } cases[] = {
        {"t", "text", FieldKind::Text},
        {"text", "text", FieldKind::Text},
        {"T", "", FieldKind::Text},
        {"", "", FieldKind::Text},
        {"f", "text", FieldKind::Millimetre},
        {"c", "combo", FieldKind::List},
        {"s", "ExtraEditBox", FieldKind::TextThenList},
        {"n", "ExtraEditBox", FieldKind::ListThenText},
        {"v", "text", FieldKind::Text},
        {"m", "text", FieldKind::Text},
        {"p", "text", FieldKind::Text},
        {"b", "coil", FieldKind::Coil},
        {"x", "", FieldKind::Text},
    };
    for (const auto& c : cases) {
        Rec r;
        r.kind = c.kind;
        ScreenFixture f({r});
        Field* field = f.FieldNumber(1);
        if (*c.kindName == 0) {
            EXPECT_EQ(field, nullptr) << c.kind;
        } else {
            ASSERT_NE(field, nullptr) << c.kind;
            EXPECT_EQ(field->KindName(), c.kindName) << c.kind;
            EXPECT_EQ(field->Kind(), c.fieldKind) << c.kind;
        }
    }
}

TEST(ParseDefinitions, UnplacedMillimetreFieldKeepsItsKindName) {
    Rec r;
    r.kind = "f";
    r.pos = 40;
    ScreenFixture f({r});
    ASSERT_NE(f.FieldNumber(1), nullptr);
    EXPECT_EQ(f.FieldNumber(1)->KindName(), "textb");
    EXPECT_EQ(f.FieldNumber(1)->Kind(), FieldKind::Millimetre);
    EXPECT_FALSE(f.FieldNumber(1)->IsTextKind());
}

TEST(ParseDefinitions, FieldTableHasGapsForUnusedNumbers) {
    Rec a, b, c;
    a.number = 1;
    b.number = 2;
    c.number = 5;
    c.init = "55";
    ScreenFixture f({a, b, c});
    EXPECT_EQ(f.set->FieldCount(), 5);
    EXPECT_EQ(f.set->FieldAt(2), nullptr);
    EXPECT_EQ(f.set->FieldAt(3), nullptr);
    ASSERT_NE(f.FieldNumber(5), nullptr);
    EXPECT_EQ(f.FieldNumber(5)->GetText(), "55");
    EXPECT_EQ(f.set->DefinitionHeader(), "0|1");
}

TEST(ParseDefinitions, HeaderWithoutLineFeedYieldsNoFields) {
    ScreenFixture f(std::string("0|1|2"));
    EXPECT_EQ(f.set->FieldCount(), 0);
    EXPECT_EQ(f.set->DefinitionHeader(), "0|1|2");
}

TEST(ParseDefinitions, MissingFileIsToldAndBuildsNothing) {
    testutil::ArchiveFixture archive({{"functions.ptr", "%s\n"}});
    ScreenSet set;
    set.AddPage({0, 0, 100, 100});
    cs::Rect area = set.ParseDefinitions("none.txt");
    EXPECT_EQ(set.FieldCount(), 0);
    EXPECT_EQ(area, (cs::Rect{15, 25, 0, 55}));
    EXPECT_TRUE(archive.platform.messages.messages.empty()); // told, for the front end to show
    ShowMessages(archive.platform.messages, set.Told());
    ASSERT_EQ(archive.platform.messages.messages.size(), 1u);
    EXPECT_EQ(archive.platform.messages.messages[0].text, "Error Open File");
    EXPECT_EQ(archive.platform.messages.messages[0].caption, "Error !!!");
}

TEST(ParseDefinitions, ShortLineEndsMeasuringButNotCreating) {
    Rec a, b;
    a.label = "A";
    a.pos = 1;
    b.label = "Much longer label";
    b.number = 2;
    b.pos = 3;
    std::string text = "h\n" + a.Line() + "\nshort,line\n" + b.Line();
    ScreenFixture f(text);
    ASSERT_NE(f.FieldNumber(2), nullptr) << "records after a short line are created";
    // Only "A" (10 px) was measured for the odd column: controls of odd positions start at 2A + 295.
    EXPECT_EQ(f.FieldNumber(2)->MainControl()->Rect().left, 2 * 10 + 295);
}

TEST(ParseDefinitions, BadRecordsAreSkipped) {
    Rec good, offScreen, zero, huge, negativeScreen;
    good.number = 1;
    offScreen.number = 2;
    offScreen.screen = 2; // two screens only
    zero.number = 0;
    huge.number = 2000000000;
    negativeScreen.number = 3;
    negativeScreen.screen = -1;
    ScreenFixture f({good, offScreen, zero, huge, negativeScreen});
    EXPECT_EQ(f.set->FieldCount(), 1);
    EXPECT_NE(f.FieldNumber(1), nullptr);
}

TEST(ParseDefinitions, ShortRecordOfTwelveColumnsIsUsable) {
    ScreenFixture f(std::string("h\nL,1,S,0,0,0,u,7,,,t,0\nM,2,S"));
    ASSERT_NE(f.FieldNumber(1), nullptr);
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "7");
    EXPECT_EQ(f.FieldNumber(1)->Position(), -1);
    EXPECT_EQ(f.FieldNumber(1)->ConversionIndex(), -1);
    EXPECT_EQ(f.set->FieldCount(), 1);
}

TEST(ParseDefinitions, DuplicateNumberReplacesEarlierFieldAndItsWindows) {
    Rec a, b;
    a.init = "first";
    b.init = "second";
    b.pos = 1;
    ScreenFixture f({a, b});
    ASSERT_NE(f.FieldNumber(1), nullptr);
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "second");
    // Only the later field's label, unit and edit remain on the screen.
    EXPECT_EQ(f.set->PageAt(0)->Children().size(), 3u);
}

TEST(ParseDefinitions, LayoutOfTheTwoColumns) {
    Rec odd, even, p2, p3;
    odd.label = std::string(10, 'o'); // 100 px
    odd.number = 1;
    odd.pos = 1;
    even.label = std::string(8, 'e'); // 80 px
    even.number = 2;
    even.pos = 0;
    p2.number = 3;
    p2.pos = 2;
    p3.number = 4;
    p3.pos = 3;
    ScreenFixture f({odd, even, p2, p3});
    EXPECT_EQ(f.FieldNumber(3)->MainControl()->Rect(), (cs::Rect{156, 80, 226, 100}));
    EXPECT_EQ(f.FieldNumber(4)->MainControl()->Rect().left, 495);
    EXPECT_EQ(f.FieldNumber(3)->LabelWindow()->Rect().left, 15);
    EXPECT_EQ(f.FieldNumber(4)->LabelWindow()->Rect().left, 100 + 245);
    // The content reaches the right column's unit text ("u", 4 right of the box at 495).
    EXPECT_EQ(f.set->ContentWidth(), 495 + 70 + 4 + 10 + 150);
}

TEST(ParseDefinitions, WindowsStayApartAndTheRightColumnClearsTheLeft) {
    // A list wider than the grid allows on the left, a pitch field with its unit and a look-up field
    // with a unit: no window covers another, the right column starts 20 pixels after the left one's
    // widest window, and the screen holds them all.
    Rec list, right, pitch, lookup;
    list.kind = "c";
    list.list = "long.lst";
    list.unit = "";
    right.number = 2;
    right.pos = 1;
    pitch.number = 3;
    pitch.kind = "f";
    pitch.unit = "FPI";
    pitch.init = "12";
    pitch.pos = 2;
    lookup.number = 4;
    lookup.kind = "m";
    lookup.unit = "rpm";
    lookup.pos = 3;
    ScreenFixture f({list, right, pitch, lookup}, {{"long.lst", std::string(30, 'x') + ",B|"}});
    std::vector<std::pair<int, cs::Rect>> shown; // field number, rectangle
    for (int number = 1; number <= 4; ++number)
        for (Control* window : f.FieldNumber(number)->Windows()) {
            cs::Rect r = window->Rect();
            if (dynamic_cast<ComboControl*>(window))
                r.bottom = r.top + f.set->Rows().height;
            if (r.Width() > 0)
                shown.emplace_back(number, r);
        }
    int leftRight = 0;
    int rightLeft = 1 << 20;
    for (size_t a = 0; a < shown.size(); ++a) {
        const cs::Rect& r = shown[a].second;
        if (f.FieldNumber(shown[a].first)->Position() % 2 == 0)
            leftRight = std::max(leftRight, r.right);
        else
            rightLeft = std::min(rightLeft, r.left);
        EXPECT_LE(r.right + 25, f.set->PageAt(0)->Rect().right) << "field " << shown[a].first;
        for (size_t b = a + 1; b < shown.size(); ++b) {
            const cs::Rect& o = shown[b].second;
            bool apart = r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top;
            EXPECT_TRUE(apart) << "fields " << shown[a].first << " and " << shown[b].first;
        }
    }
    EXPECT_EQ(rightLeft, leftRight + 20);
    auto* field = dynamic_cast<PitchField*>(f.FieldNumber(3));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->MillimetreEdit()->Text(), "2.12");
}

TEST(ParseDefinitions, ScreenHeightFollowsLowestLabel) {
    Rec a, b, c;
    a.pos = 9;
    b.number = 2;
    b.pos = 40; // laid out in row 20 of screen 1
    b.screen = 1;
    c.number = 3;
    c.pos = -1; // off to the left
    ScreenFixture f({a, b, c});
    // Row 4 ends at 190; the unit text beside its box stands 3 lower and is as high as a label, so the
    // screen holds 3 more.
    EXPECT_EQ(f.set->Layouts()[0].lowestBottom, 190 + 3);
    EXPECT_EQ(f.set->PageAt(0)->Rect().Height(), 215 + 3);
    EXPECT_EQ(f.set->PageAt(0)->Rect().Width(), 825);
    EXPECT_EQ(f.set->Layouts()[1].lowestBottom, 50 + 30 * 20 + 20 + 3);
    EXPECT_EQ(f.area, (cs::Rect{15, 25, 0, 673 + 55}));
    EXPECT_LT(f.FieldNumber(3)->MainControl()->Rect().left, 0);
}

TEST(ParseDefinitions, ScreenHeightHoldsTheSecondRowOfANumberWithItsList) {
    // The lowest field is a number with its list in the row below: the screen ends below that row.
    Rec upper, composite;
    upper.pos = 0;
    composite.number = 2;
    composite.kind = "s";
    composite.pos = 2; // row 1: 80..100, its list in row 2: 110..130 (its unit text to 133)
    ScreenFixture f({upper, composite});
    EXPECT_EQ(f.set->Layouts()[0].lowestBottom, 133);
    EXPECT_GE(f.set->PageAt(0)->Rect().bottom, f.FieldNumber(2)->Area().bottom);
}

TEST(ParseDefinitions, TabOrderEvenPositionsFirstPerScreen) {
    std::vector<Rec> recs;
    int positions[] = {3, 0, 2, 1, 40};
    for (int i = 0; i < 5; ++i) {
        Rec r;
        r.number = i + 1;
        r.pos = positions[i];
        recs.push_back(r);
    }
    ScreenFixture f(recs);
    std::vector<Control*> order = f.set->PageAt(0)->TabOrder();
    std::vector<Control*> expected = {f.FieldNumber(2)->MainControl(), f.FieldNumber(3)->MainControl(),
                                      f.FieldNumber(4)->MainControl(), f.FieldNumber(1)->MainControl(),
                                      f.FieldNumber(5)->MainControl()};
    EXPECT_EQ(order, expected) << "position 40 keeps its creation place at the end";
}

TEST(ParseDefinitions, CompositeTabOrderFollowsItsLayout) {
    Rec s, n;
    s.kind = "s";
    s.label = "Size+Unit";
    s.pos = 0;
    n.kind = "n";
    n.number = 2;
    n.pos = 1;
    ScreenFixture f({s, n});
    std::vector<Control*> order = f.set->PageAt(0)->TabOrder();
    std::vector<Control*> expected = {
        f.FieldNumber(1)->TextPart()->MainControl(), f.FieldNumber(1)->ComboPart()->MainControl(),
        f.FieldNumber(2)->ComboPart()->MainControl(), f.FieldNumber(2)->TextPart()->MainControl()};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(f.FieldNumber(1)->TextPart()->Label(), "Size");
    EXPECT_EQ(f.FieldNumber(1)->ComboPart()->Label(), "Unit");
    EXPECT_EQ(f.FieldNumber(1)->ComboPart()->MainControl()->Rect().top,
              f.FieldNumber(1)->TextPart()->MainControl()->Rect().top + 30);
    EXPECT_EQ(f.FieldNumber(2)->TextPart()->MainControl()->Rect().top,
              f.FieldNumber(2)->ComboPart()->MainControl()->Rect().top + 30);
}

TEST(ApplyValues, DefaultValuesFileAndLists) {
    Rec a, b, c;
    a.init = "i1";
    b.number = 2;
    b.init = "i2";
    c.number = 4;
    c.init = "i4";
    struct Case {
        const char* defaults; // nullptr: no default values file
        std::vector<std::string> expected;
    } cases[] = {
        {"title\r\nv1,v2,v3,v4,v5", {"v1", "v2", "v4"}},
        {"title\nv1", {"v1", "i2", "i4"}},     // fewer values than slots
        {"title only", {"i1", "i2", "i4"}},    // no line 2
        {"", {"i1", "i2", "i4"}},              // empty file
        {nullptr, {"i1", "i2", "i4"}},         // missing file
        {"t\nx,y\xFFz,w,q", {"x", "y", "i4"}}, // 0xFF ends the data
    };
    for (const auto& c2 : cases) {
        std::map<std::string, std::string> members;
        if (c2.defaults)
            members["screen.def"] = c2.defaults;
        ScreenFixture f({a, b, c}, members);
        f.set->ApplyValues("screen.def", false);
        EXPECT_EQ(f.FieldNumber(1)->GetText(), c2.expected[0]) << (c2.defaults ? c2.defaults : "none");
        EXPECT_EQ(f.FieldNumber(2)->GetText(), c2.expected[1]);
        EXPECT_EQ(f.FieldNumber(4)->GetText(), c2.expected[2]);
    }
    ScreenFixture f({a, b, c});
    f.set->ApplyValues("x,y,z,w,", true);
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "x");
    EXPECT_EQ(f.FieldNumber(4)->GetText(), "w");
}

TEST(ParseDefinitions, HostileFilesDoNotCrash) {
    const char* texts[] = {
        "h\n?\n,,,,,,,,,,,,,,,,,,,,,,,,,,\n",
        "h\nL,1,S,1,1,1,u,v,missing,missing+x+y,b,0,-2147483648,2000000000,c,1000000,1,,,,\n",
        "h\nL,1,S,1,1,1,u,v,,Alert|0|0,t,0,5,-2000000001,c,2,1,,\n",
        "h\nA+B+C,3,S,1,1,1,u,1-2-3,none,,s,1,7,5\nL,3,S,1,1,1,u,v,,CalcDef|a2a2a2|2|%s%n,t,0,1,1\n",
        "h\nL,1,S,1,1,1,u,v,,CheckEval|a0|a0+1|0,t,0\n",
        "h\n\xFF,1,S,1,1,1,u,v,,,t,0\n",
    };
    for (const char* text : texts) {
        ScreenFixture f{std::string(text)};
        f.set->RefreshAll();
        for (int slot = 0; slot < f.set->FieldCount(); ++slot) {
            if (Field* field = f.set->FieldAt(slot)) {
                (void)field->GetOutputText();
                (void)field->GetDisplayValue();
                (void)f.set->CheckAll();
            }
        }
    }
}
