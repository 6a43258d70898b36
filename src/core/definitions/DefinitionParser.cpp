// ScreenSet::ParseDefinitions: reads a screen definition file in two passes (measure, then create).

#include "archive/ArchiveReader.h"
#include "controls/ComboControl.h"
#include "controls/ScreenPage.h"
#include "definitions/DefinitionRecord.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <climits>

namespace {

// The least room between the right edge of the left column and the right column's labels.
constexpr int kColumnGap = 20;
// Value boxes keep their width for this sample in proportion to the font.
constexpr const char* kSampleValue = "-0000.00";
constexpr int kDefaultFontHeight = 15;

// Reads the next record line; false at the end of the data or at a byte 0xFF.
bool NextRecord(ArchiveReader& reader, std::vector<std::string>& columns) {
    char first = 0;
    if (!reader.ReadByte(first) || static_cast<unsigned char>(first) == 0xFF)
        return false;
    columns.clear();
    reader.ReadRecord(std::string(1, first), columns);
    return true;
}

// The rectangle a window takes on its screen: a drop-down list counts closed, its list drops over
// whatever lies below.
cs::Rect ShownRect(const Control& window, const RowMetrics& rows) {
    cs::Rect r = window.Rect();
    if (dynamic_cast<const ComboControl*>(&window))
        r.bottom = r.top + std::min(r.Height(), rows.height);
    return r;
}

} // namespace

void ScreenSet::SeparateColumns(size_t screen, const RowMetrics& rows) {
    // The grid places the right column after the widest right-hand label, whatever the left column
    // holds; a wide list, a long unit or a long label on the left would run into it. The right column
    // moves right until the widest part of the left column stays clear of it.
    int leftColumnRight = INT_MIN;
    int rightColumnLeft = INT_MAX;
    std::vector<Field*> rightColumn;
    for (const auto& field : fields_) {
        if (!field || field->Screen() != screens_[screen].get() || field->Position() < 0)
            continue;
        const bool right = field->Position() % 2 != 0;
        if (right)
            rightColumn.push_back(field.get());
        for (Control* window : field->Windows()) {
            cs::Rect r = ShownRect(*window, rows);
            if (right)
                rightColumnLeft = std::min(rightColumnLeft, r.left);
            else
                leftColumnRight = std::max(leftColumnRight, r.right);
        }
    }
    if (rightColumn.empty() || leftColumnRight == INT_MIN || leftColumnRight + kColumnGap <= rightColumnLeft)
        return;
    const int shift = leftColumnRight + kColumnGap - rightColumnLeft;
    for (Field* field : rightColumn)
        for (Control* window : field->Windows())
            window->MoveBy(shift, 0);
}

cs::Rect ScreenSet::ContentBounds(size_t screen, const RowMetrics& rows) const {
    cs::Rect bounds{0, 0, 0, 0};
    for (const auto& field : fields_) {
        if (!field || field->Screen() != screens_[screen].get() || field->Position() < 0)
            continue;
        for (Control* window : field->Windows()) {
            cs::Rect r = ShownRect(*window, rows);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
    }
    return bounds;
}

cs::Rect ScreenSet::ParseDefinitions(const std::string& fileName, bool runCheck) {
    ArchiveReader reader;
    told_.clear();
    if (!reader.Open(fileName))
        told_.push_back({"Error Open File", "Error !!!", true});

    ITextMeasurer& measurer = Platform().TextMeasurer();
    // Rows as tall and value boxes as wide as the screen font's controls need.
    rowMetrics_ = RowMetrics::For(measurer.MeasureControls(font_.face, font_.height),
                                  measurer.Measure(kSampleValue, font_.face, font_.height).width,
                                  measurer.Measure(kSampleValue, font_.face, kDefaultFontHeight).width);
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
        layout.label = ScreenLayout::LabelLayoutFor(layout.widestOdd, rowMetrics_);
        layout.control = ScreenLayout::ControlLayoutFor(layout.widestOdd, layout.widestEven, rowMetrics_);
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
        field->SetAddedIn(record.addedIn);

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
        args.rowStep = rowMetrics_.rowStep;
        field->Create(args);
        // A field of two rows (a number with its list below) reaches below its label's row.
        layout.lowestBottom = std::max({layout.lowestBottom, args.labelRect.bottom, field->Area().bottom});
        field->SetText(record.initialValue);
        field->SetPosition(record.position);
    }

    int lowest = 0;
    for (size_t i = 0; i < screens_.size(); ++i) {
        SeparateColumns(i, rowMetrics_);
        // The screen holds every window whole: the rightmost and the lowest one as measured.
        cs::Rect content = ContentBounds(i, rowMetrics_);
        layouts_[i].lowestBottom = std::max(layouts_[i].lowestBottom, content.bottom);
        widestRight = std::max(widestRight, content.right);
        ScreenPage* screen = screens_[i].get();
        cs::Rect r = screen->Rect();
        r.right = r.left + std::max(r.Width(), content.right) + 25;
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
