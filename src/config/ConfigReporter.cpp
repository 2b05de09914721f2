#include "config/ConfigReporter.h"

namespace quorliner {

ConfigReporter::~ConfigReporter() = default;

} // namespace quorliner
