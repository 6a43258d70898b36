// Control objects: state, change notification, tab order, the two-level list, F2 and look-up buttons.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "controls/ComboListFile.h"
#include "controls/EditControl.h"
#include "controls/LookupButton.h"
#include "definitions/LookupFields.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

TEST(ComboListFile, Sections) {
    struct Case {
        const char* bytes;
        std::vector<std::string> items, values, formulas;
    } cases[] = {
        {"A,B|a,b|f1,f2", {"A", "B"}, {"a", "b"}, {"f1", "f2"}},
        {"A,B", {"A", "B"}, {""}, {""}},
        {"A\r\nB,|x", {"A\r", "B", ""}, {"x"}, {""}},
        {"", {""}, {""}, {""}},
        {"A|a\xFF|zz", {"A"}, {"a"}, {""}},
    };
    for (const auto& c : cases) {
        ComboListSections s = ParseComboList(c.bytes);
        EXPECT_EQ(s.items, c.items) << c.bytes;
        EXPECT_EQ(s.values, c.values) << c.bytes;
        EXPECT_EQ(s.formulas, c.formulas) << c.bytes;
    }
}

TEST(ComboControl, TwoLevelList) {
    Rec combo;
    combo.kind = "c";
    combo.list = "tubes.lst";
    ScreenFixture f({combo}, {{"tubes.lst", "A,B,---,R1,R2|a,b,r1,r2"}});
    Field* field = f.FieldNumber(1);
    ComboControl* box = field->Combo();
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"A", "B", "Commercial Rifled"}));
    box->SetSelection(2);
    box->OnCloseUp();
    EXPECT_TRUE(box->SubMode());
    EXPECT_TRUE(box->DroppedDown());
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"Return", "R1", "R2"}));
    box->SetSelection(2);
    box->OnCloseUp();
    EXPECT_EQ(field->GetText(), "r2");
    box->SetSelection(0);
    box->OnCloseUp();
    EXPECT_FALSE(box->SubMode());
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"A", "B", "Commercial Rifled"}));
    EXPECT_EQ(box->SelectedText(), "Commercial Rifled");
    box->SetSelection(1);
    box->OnCloseUp();
    EXPECT_EQ(field->GetText(), "b");
}

TEST(ComboControl, EntriesShownFromTheList) {
    struct Case {
        const char* list;
        std::vector<std::string> shown, sub;
    } cases[] = {
        {"A,B", {"A", "B"}, {}},
        {"---,R1", {"Commercial Rifled"}, {"R1"}},
        {"A,---,", {"A", "Commercial Rifled"}, {""}},
        // every divider adds the entry; the items after the first one are sub items
        {"A,---,R1,---,R2", {"A", "Commercial Rifled", "Commercial Rifled"}, {"R1", "R2"}},
    };
    for (const auto& c : cases) {
        Rec combo;
        combo.kind = "c";
        combo.list = "l.lst";
        ScreenFixture f({combo}, {{"l.lst", c.list}});
        ComboControl* box = f.FieldNumber(1)->Combo();
        EXPECT_EQ(box->Items(), c.shown) << c.list;
        EXPECT_EQ(box->SubItems(), c.sub) << c.list;
        EXPECT_EQ(box->Selection(), 0) << c.list;
    }
}

TEST(EditControl, EventsAndChangeNotification) {
    Rec r;
    r.script = "Empty?|Needed";
    r.init = "1";
    ScreenFixture f({r});
    EditControl* edit = f.FieldNumber(1)->Edit();
    int changes = 0;
    edit->onChanged = [&] { ++changes; };
    edit->SetText("");
    EXPECT_EQ(changes, 1);
    edit->SetText("");
    EXPECT_EQ(changes, 1) << "no change, no notification";
    f.FieldNumber(1)->SetArmed(false);
    edit->OnFocusIn(); // not armed: nothing
    EXPECT_EQ(f.Messages().messages.size(), 0u);
    edit->OnKeyUp(); // arms, then the script warns
    ASSERT_EQ(f.Messages().messages.size(), 1u);
    EXPECT_EQ(f.Messages().messages[0].text, "Needed");
}

TEST(EditControl, F2ConvertsThroughTheDialog) {
    Rec r;
    r.init = "3";
    r.unit = "kW";
    ScreenFixture f({r});
    EditControl* edit = f.FieldNumber(1)->Edit();
    struct Recorder : IDialogs {
        std::string ConvertUnit(const std::string& unit, const std::string& value) override {
            seen = unit + ":" + value;
            return IDialogs::ConvertUnit(unit, value);
        }
        std::string seen;
    } recorder;
    IDialogs* previous = SetDialogs(&recorder);
    f.platform.Answers().Push("10.2");
    edit->OnF2();
    EXPECT_EQ(recorder.seen, "kW:3");
    EXPECT_EQ(edit->Text(), "10.2");
    f.platform.Answers().Push("Cancel");
    edit->OnF2();
    EXPECT_EQ(edit->Text(), "10.2");
    SetDialogs(previous);
}

TEST(LookupButtons, WriteTheChoiceIntoTheField) {
    Rec v, m, p;
    v.kind = "v";
    m.kind = "m";
    m.number = 2;
    m.pos = 1;
    m.list = "choice data";
    p.kind = "p";
    p.number = 3;
    p.pos = 2;
    p.list = "lines.txt";
    p.init = "old";
    ScreenFixture f({v, m, p});
    auto button = [&](int n) { return dynamic_cast<LookupField*>(f.FieldNumber(n))->Button(); };
    ASSERT_NE(button(1), nullptr);
    EXPECT_EQ(button(1)->Text(), "=>");
    EXPECT_EQ(button(1)->Rect().left, f.FieldNumber(1)->Edit()->Rect().right + 3);

    f.platform.Answers().Push("-1"); // "Close" without a compressor
    button(1)->OnClick();
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "");
    f.platform.Answers().Push("Copper");
    button(2)->OnClick();
    EXPECT_EQ(f.FieldNumber(2)->GetText(), "Copper");

    f.platform.Answers().Push("adv.scr|Advanced");
    f.platform.Answers().Push("Cancel");
    button(3)->OnClick();
    EXPECT_EQ(f.FieldNumber(3)->Edit()->Text(), "old") << "cancel in the second dialog changes nothing";
    EXPECT_EQ(f.FieldNumber(3)->GetText(), "");
    f.platform.Answers().Push("adv.scr|Advanced");
    f.platform.Answers().Push("1,2,3");
    button(3)->OnClick();
    EXPECT_EQ(f.FieldNumber(3)->Edit()->Text(), "Advanced");
    EXPECT_EQ(f.FieldNumber(3)->GetText(), "1,2,3");
    button(1)->OnClick(); // no answer: cancelled
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "");
}

TEST(ScreenPage, PlaceAfterAndDetach) {
    ScreenPage a, b;
    auto e1 = std::make_unique<EditControl>(&a, cs::Rect{}, nullptr);
    auto e2 = std::make_unique<EditControl>(&a, cs::Rect{}, nullptr);
    auto other = std::make_unique<EditControl>(&b, cs::Rect{}, nullptr);
    a.PlaceAfter(e1.get(), e2.get());
    EXPECT_EQ(a.Children(), (std::vector<Control*>{e2.get(), e1.get()}));
    a.PlaceAfter(e1.get(), other.get()); // not a sibling: to the top
    EXPECT_EQ(a.Children(), (std::vector<Control*>{e1.get(), e2.get()}));
    e1.reset();
    EXPECT_EQ(a.Children(), (std::vector<Control*>{e2.get()}));
}
