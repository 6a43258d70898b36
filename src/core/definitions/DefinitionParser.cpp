// ScreenSet::ParseDefinitions: reads a screen definition file in two passes (measure, then create).

#include "archive/ArchiveReader.h"
#include "controls/ScreenPage.h"
#include "definitions/DefinitionRecord.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <algorithm>

namespace {

// Reads the next record line; false at the end of the data or at a byte 0xFF.
bool NextRecord(ArchiveReader& reader, std::vector<std::string>& columns) {
    char first = 0;
    if (!reader.ReadByte(first) || static_cast<unsigned char>(first) == 0xFF)
        return false;
    columns.clear();
    reader.ReadRecord(std::string(1, first), columns);
    return true;
}

} // namespace

cs::Rect ScreenSet::ParseDefinitions(const std::string& fileName, bool runCheck) {
    ArchiveReader reader;
    if (!reader.Open(fileName))
        (void)Platform().Messages().MessageBox("Error Open File", "Error !!!", MessageButtons::Ok);

    ITextMeasurer& measurer = Platform().TextMeasurer();
    const int screenCount = static_cast<int>(screens_.size());
    layouts_.assign(screens_.size(), ScreenLayout{});

    // Pass 1: the widest labels of each screen's two columns.
    std::string header;
    bool more = false;
    std::vector<std::string> columns;
    int lastWidth = 0;
    reader.ReadLine(header, more);
    while (more && NextRecord(reader, columns)) {
        std::string label = columns.empty() ? std::string() : columns[0];
        label = label.substr(0, label.find('+'));
        lastWidth = measurer.Measure(label, font_.face, font_.height).width;
        if (columns.size() < DefinitionRecord::kMinColumns)
            break;
        int screen = CAtoi(columns[11]);
        int position = columns.size() > 13 ? CAtoi(columns[13]) : -1;
        if (screen < 0 || screen >= screenCount)
            continue;
        ScreenLayout& layout = layouts_[static_cast<size_t>(screen)];
        if (position % 2 == 0)
            layout.widestEven = std::max(layout.widestEven, lastWidth);
        else
            layout.widestOdd = std::max(layout.widestOdd, lastWidth);
    }
    int widestRight = lastWidth;
    for (ScreenLayout& layout : layouts_) {
        layout.label = ScreenLayout::LabelLayoutFor(layout.widestOdd);
        layout.control = ScreenLayout::ControlLayoutFor(layout.widestOdd, layout.widestEven);
        widestRight = std::max(widestRight, 2 * layout.widestOdd + 365);
    }

    // Pass 2: one field per record.
    reader.Rewind();
    reader.ReadLine(header, more);
    definitionHeader_ = header;
    while (more && NextRecord(reader, columns)) {
        DefinitionRecord record;
        if (!record.Read(columns))
            continue;
        // Records the model has no place for are left out: a field number below 1 or above the
        // table's limit, a screen the catalogue does not have, a kind letter that defines no field.
        if (record.fieldNumber < 1 || record.fieldNumber > kMaxFieldNumber)
            continue;
        if (record.screen < 0 || record.screen >= screenCount)
            continue;
        std::unique_ptr<Field> created = CreateFieldOfKind(record.kind);
        if (!created)
            continue;
        Field* field = SetField(record.fieldNumber - 1, std::move(created));
        if (!field)
            continue;
        field->SetScript(record.script);
        field->SetOwner(this);
        field->SetOutputRule(record.outputRuleField, record.outputRuleValue, record.outputRuleSense);
        field->SetDisablingValues(record.disablingValues);
        field->SetEnablingField(record.enablingField);
        field->SetDecimals(record.decimals);
        field->SetCaption(record.caption);
        field->SetPosition(record.position);
        field->SetColour(record.colour);

        ScreenLayout& layout = layouts_[static_cast<size_t>(record.screen)];
        FieldCreateArgs args;
        args.labelRect = layout.label.RectFor(record.position);
        args.controlRect = layout.control.RectFor(record.position);
        args.label = record.label;
        args.unit = record.unit;
        args.lookupData = record.lookupData;
        args.script = record.script;
        args.screen = screens_[static_cast<size_t>(record.screen)].get();
        args.colour = record.colour;
        args.formulas = &formulas_;
        args.conversionIndex = record.conversionIndex;
        field->Create(args);
        // A field of two rows (a number with its list below) reaches below its label's row.
        layout.lowestBottom = std::max({layout.lowestBottom, args.labelRect.bottom, field->Area().bottom});
        field->SetText(record.initialValue);
        field->SetPosition(record.position);
    }

    int lowest = 0;
    for (size_t i = 0; i < screens_.size(); ++i) {
        ScreenPage* screen = screens_[i].get();
        cs::Rect r = screen->Rect();
        r.right = r.left + r.Width() + 25;
        r.bottom = r.top + layouts_[i].lowestBottom + 25;
        screen->SetRect(r);
        lowest = std::max(lowest, layouts_[i].lowestBottom);
    }
    PlaceFieldsInTabOrder();
    contentHeight_ = lowest + 30;
    contentWidth_ = widestRight + 150;
    if (runCheck) {
        (void)CheckAll();
        RefreshAll();
    }
    return {15, 25, 0, lowest + 55};
}
