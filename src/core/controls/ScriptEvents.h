#pragma once
// The events a field's script runs for.

inline constexpr int EVT_KEYUP = 160; // a key was released in the field's edit (the field is armed first)
inline constexpr int EVT_LEAVE = 161; // the edit lost the focus; also the check before a calculation
inline constexpr int EVT_ENTER = 162; // the edit received the focus
inline constexpr int EVT_NONE = 0;    // the follow-up command line of a coil field
