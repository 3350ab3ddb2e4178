/*
 * Gets the engine by handing Plugins the library's file name and expected interface.
 */
#include "platform/WebEngineLoader.h"

#include "platform/Plugins.h"
#include "platform/WebEngine.h"

namespace platform::WebEngineLoader {

WebEngine* engine()
{
    return Plugins::find<WebEngine>(QStringLiteral("quorva-webengine.so"));
}

} // namespace platform::WebEngineLoader
