// The scenes of the shared windows that open as screens of their own: the story pages (45, from
// the first page) and the bulletin board (36). AppDelegate::registerScenes calls this.
#pragma once

void registerShellScenes();
