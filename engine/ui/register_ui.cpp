#include "engine/ui/register_ui.h"

#include "engine/ui/image.h"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) { registry.add<Image>("Image"); }

} // namespace engine
