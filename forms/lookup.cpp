/*
 * Turns a control's design name into a reference of the kind the caller needs. Each function asks
 * the window's lookup for that name's views and passes one pointer to a shared check, which prints
 * the missing kind and name to stderr and aborts on null, so callers never test the result.
 */
#include "forms/lookup.h"

#include <cstdio>
#include <cstdlib>

namespace zk {
namespace {

template <class T>
T& Must(T* found, std::string_view name, const char* kind) {
    if (!found) {
        // The precision bounds the print, since a string_view need not end in a zero.
        std::fprintf(stderr, "the window has no %s named %.*s\n", kind, int(name.size()),
                     name.data());
        std::abort();
    }
    return *found;
}

}  // namespace

Control& ControlNamed(ControlLookup& form, std::string_view name) {
    return Must(form.Find(name).control, name, "control");
}
Label& LabelNamed(ControlLookup& form, std::string_view name) {
    return Must(form.Find(name).label, name, "label");
}
ProgressBar& ProgressBarNamed(ControlLookup& form, std::string_view name) {
    return Must(form.Find(name).progressBar, name, "progress bar");
}
DriveList& DriveListNamed(ControlLookup& form, std::string_view name) {
    return Must(form.Find(name).driveList, name, "drive list");
}
DirList& DirListNamed(ControlLookup& form, std::string_view name) {
    return Must(form.Find(name).dirList, name, "folder list");
}
FileList& FileListNamed(ControlLookup& form, std::string_view name) {
    return Must(form.Find(name).fileList, name, "file list");
}

}  // namespace zk
