#pragma once
// The restart entry: an autostart entry in the user's config folder that
// starts the program again after a scheduled restart. An empty command
// removes it (normal exit).
#include <QString>

namespace tv {

void RebootRunSet(const QString& command);
QString rebootEntryPath();

}  // namespace tv
