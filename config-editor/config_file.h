// The door's configuration file as the editor sees it: the seven lines of
// platform/config_layout.h, the six form values and the reserved numeric
// line 6 carried through.
#pragma once

#include <string>
#include <string_view>

#include "config-editor/field_editor.h"

namespace configeditor {

struct Configuration {
  FieldEditor::Values fields;  // form fields 1 to 6 (file lines 1-5 and 7)
  std::string reserved;        // file line 6, as read
};

// Reads the file named on the command line. A missing file gives empty
// values; it is not created here, but its name is tried at once (created
// and removed again) so that a name that cannot be created is reported
// before any editing. Throws RuntimeError: 62 for a file of fewer than
// seven lines, 76 for a missing directory, 64 for a bad name, 70 when the
// file or its directory may not be written.
Configuration LoadConfiguration(std::string_view path);

// The file's seven lines parsed from its text; 62 when there are fewer.
Configuration ParseConfiguration(std::string text);

// The seven lines in file order, each ended by CR LF.
std::string ConfigurationText(const Configuration& config);

// Writes the file whole: a failure leaves the old file as it was.
void SaveConfiguration(std::string_view path, const Configuration& config);

}  // namespace configeditor
