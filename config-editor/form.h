// The editor's screen, drawn into the PC text screen model: the title, the
// form with its labels, double lines and help lines, the fields, the cursor
// and the closing "Updating" line.
#pragma once

#include <cstdint>
#include <string_view>

#include "config-editor/field_editor.h"
#include "platform/screen_model.h"

namespace configeditor {

inline constexpr std::uint8_t kFormAttribute = platform::Attribute(15, 1);
inline constexpr std::uint8_t kFieldAttribute = platform::Attribute(14, 0);

// Colours 15 on 1, a cleared screen and the title on row 1.
void DrawTitle(platform::ScreenModel& screen);
// The labels, the two double lines and the two help lines.
void DrawForm(platform::ScreenModel& screen);
// One field's characters in the field colours.
void DrawField(platform::ScreenModel& screen, const FieldEditor& editor, int field);
void DrawFields(platform::ScreenModel& screen, const FieldEditor& editor);
// The visible cursor in the current field, shaped by the insert flag.
void PlaceCursor(platform::ScreenModel& screen, const FieldEditor& editor);
// "Updating " and the file name on row 24.
void DrawUpdating(platform::ScreenModel& screen, std::string_view name);

}  // namespace configeditor
