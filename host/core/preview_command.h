// The bridge command `preview_shader`: decodes its arguments and answers the preview's pixels
// as {width, height, rgba} with `rgba` the outcome's bytes.
#pragma once

#include "core/command_table.h"
#include "core/preview.h"

namespace volmar {

// `preview` must outlive the table.
void register_preview_command(CommandTable& table, ShaderPreview& preview);

}  // namespace volmar
