// The desktop's trash through GLib, which keeps to the freedesktop.org
// rules: the home trash for a file on the home folder's volume, else the
// trash at the top of the file's own volume.
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FaultHooks.h"
#include "platform/FileSystem.h"

namespace platform {
namespace {

bool DeviceOf(const std::string& path, dev_t& device) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    device = st.st_dev;
    return true;
}

std::string ParentOf(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    if (separator == std::string::npos) return ".";
    return separator == 0 ? "/" : path.substr(0, separator);
}

// The trash GLib chose for a file that stood at path on device: the one in
// the user's data folder, or the one at the top of the file's volume.
std::string TrashFor(const std::string& path, dev_t device) {
    dev_t home = 0;
    if (DeviceOf(g_get_home_dir(), home) && home == device) return std::string(g_get_user_data_dir()) + "/Trash";
    std::string top = ParentOf(path);
    for (dev_t above = 0; top != "/" && DeviceOf(ParentOf(top), above) && above == device;) top = ParentOf(top);
    const std::string uid = std::to_string(getuid());
    const std::string shared = (top == "/" ? "" : top) + "/.Trash/" + uid;
    struct stat st {};
    if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return shared;
    return (top == "/" ? "" : top) + "/.Trash-" + uid;
}

}  // namespace

bool MoveToTrash(const std::string& path, std::string& trash, SystemError& error) {
    dev_t device = 0;
    if (faults::Fails(Operation::Stat, path) || !DeviceOf(path, device)) {
        error = {Operation::Trash, path, LastError()};
        return false;
    }
    // The move takes the file out of its folder, as a deletion does.
    if (const std::error_code code = faults::Code(Operation::Delete, path)) {
        error = {Operation::Trash, path, code};
        return false;
    }
    GFile* file = g_file_new_for_path(path.c_str());
    GError* failure = nullptr;
    const bool moved = g_file_trash(file, nullptr, &failure) != FALSE;
    g_object_unref(file);
    if (!moved) {
        // GLib's reasons are its own, not system codes: no trash on this
        // volume, or none that could be made.
        error = {Operation::Trash, path, {ENOTSUP, std::system_category()}};
        g_error_free(failure);
        return false;
    }
    trash = TrashFor(path, device);
    return true;
}

bool TrashTakes(const std::string& path) {
    // GLib's own judgement of the trash it would choose: the home trash, a
    // trash at the top of the volume, or one the user may make there.
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS,
                                        nullptr, nullptr);
    g_object_unref(file);
    if (info == nullptr) return false;
    const bool takes = g_file_info_has_attribute(info, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH) &&
                       g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH) != FALSE;
    g_object_unref(info);
    return takes;
}

}  // namespace platform
