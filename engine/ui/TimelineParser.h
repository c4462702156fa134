// TimelineParser: reads the "actions" array of a layout file into
// TimelineData, checking names, units, key order and limits. Throws
// LayoutFormatError (caught by parseLayout).
// Depends on: JsonFields, TimelineData.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/JsonFields.h"
#include "engine/ui/TimelineData.h"

namespace vm {

std::vector<TimelineData> parseTimelineActions(const layoutjson::Json& actions, const std::string& path);

}  // namespace vm
