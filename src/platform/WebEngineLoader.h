#pragma once

// The loading of Qt WebEngine's plugin (quorva-webengine.so, see WebEngine.h and Plugins.h), beside
// the executable. The engine alone would weigh more than the rest of the program's start together,
// and only the assistance window shows a web page: it is loaded the first time a page is shown,
// never at the start.

namespace platform {

class WebEngine;

namespace WebEngineLoader {

// The engine, loaded at the first call and never unloaded (it cannot be shut down and started again
// in one process); null when it cannot be loaded (the loader's reason goes to the log). A failed
// load is not tried again.
WebEngine* engine();

} // namespace WebEngineLoader
} // namespace platform
