#pragma once

namespace quorliner {

// Registers the context menus of the file list (1160 German, 1253 English)
// and of the hit list (1161, 1252). Idempotent.
void registerResultMenus();

} // namespace quorliner
