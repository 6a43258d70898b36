#pragma once
// The state every window object of an input screen shares: text, rectangle, visibility, enabled and
// tab-stop flags, control number and parent screen window.
//
// These are plain objects, not widgets. A GUI peer mirrors one of them: it writes what the user does
// into the object before calling the object's event method, and it listens to onChanged to show what
// the program changes.

#include "controls/ControlTypes.h"

#include <functional>
#include <string>
#include <vector>

class Control {
public:
    // A control with a parent joins the end of the parent's children and leaves them when destroyed.
    Control(Control* parent, int controlId);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);

    const cs::Rect& Rect() const { return rect_; }
    void SetRect(const cs::Rect& rect);
    void MoveBy(int dx, int dy);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);

    int ControlId() const { return controlId_; }
    Control* Parent() const { return parent_; }

    // The font the control draws with: its own when set, otherwise its parent's.
    cs::FontSpec Font() const;
    void SetFont(const cs::FontSpec& font);

    // Asks the view to repaint the control now.
    void Repaint() { Changed(); }
    // Asks the view to give the keyboard focus to this control.
    void RequestFocus();

    // Called after any change of the state above (and on Repaint).
    std::function<void()> onChanged;
    // Called when the program moves the keyboard focus to this control.
    std::function<void()> onFocusRequested;

protected:
    void Changed();

    // The children in creation order (a screen page reorders them into the tab order).
    std::vector<Control*> children_;

private:
    Control* parent_;
    int controlId_;
    std::string text_;
    cs::Rect rect_;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = false;
    bool hasFont_ = false;
    cs::FontSpec font_;
};
