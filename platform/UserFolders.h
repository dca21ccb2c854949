#pragma once
// The user's own folders, as the desktop names them.

#include <string>

namespace platform {

// The user's documents folder, with a trailing separator. Windows: the known
// folder Documents. Elsewhere what `xdg-user-dir DOCUMENTS` names: the
// XDG_DOCUMENTS_DIR of user-dirs.dirs in $XDG_CONFIG_HOME (~/.config), else
// the environment's, where it is a folder; else $HOME. Empty when there is
// no home either.
std::wstring DocumentsFolder();

// The folder of the user's own layouts, with a trailing separator, whether
// or not it is there. Windows: Ziroruze\Tracciati in %APPDATA% where that is
// an absolute path, else in the known folder RoamingAppData. Elsewhere
// ziroruze/tracciati in $XDG_DATA_HOME where that is an absolute path, else
// in ~/.local/share. Empty when there is no home either.
std::wstring LayoutsFolder();

}  // namespace platform
