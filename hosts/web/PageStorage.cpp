// IndexedDB copies of the writable folder through emscripten's IDBFS: at most one runs at a time,
// and a write made meanwhile asks for one more. The page's loader counts finished copies
// (Module.glimPersisted) so tests know when a save has reached the browser's storage.
#include "hosts/web/PageStorage.h"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include "engine/platform/FileUtils.h"

namespace gx::web {

void persistFiles() {
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.glimPersisting) {
            Module.glimPersistAgain = true;
            return;
        }
        Module.glimPersisting = true;
        const copy = function() {
            FS.syncfs(
                false, function(error) {
                    if (error) console.error('glim: the saves did not reach the browser storage: ' + error);
                    if (Module.glimPersistAgain) {
                        Module.glimPersistAgain = false;
                        copy();
                        return;
                    }
                    Module.glimPersisting = false;
                    Module.glimPersisted = (Module.glimPersisted || 0) + 1;
                });
        };
        copy();
    });
}

void persistEveryWrite() {
    FileUtils::getInstance().setAfterWriteHook([](const std::string&) { persistFiles(); });
}

}  // namespace gx::web
