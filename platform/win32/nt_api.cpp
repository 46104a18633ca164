#include "platform/win32/nt_api.h"

#include "platform/common/struct_buffer.h"
#include "platform/win32/win32_fault.h"

namespace zk::win32 {

namespace {

template <typename F>
F Find(HMODULE module, const char* name) {
    // The signature is this file's own declaration of the entry point.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

NtApi Load() {
    NtApi api;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return api;
    api.createFile = Find<NtApi::CreateFile>(ntdll, "NtCreateFile");
    api.setInformationFile = Find<NtApi::SetInformationFile>(ntdll, "NtSetInformationFile");
    api.queryVolumeInformationFile =
        Find<NtApi::QueryVolumeInformationFile>(ntdll, "NtQueryVolumeInformationFile");
    api.queryInformationFile = Find<NtApi::QueryInformationFile>(ntdll, "NtQueryInformationFile");
    api.queryObject = Find<NtApi::QueryObject>(ntdll, "NtQueryObject");
    api.statusToError = Find<NtApi::StatusToError>(ntdll, "RtlNtStatusToDosError");
    // Wine's ntdll exports this name and Windows' own does not.
    api.wine = GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return api;
}

}  // namespace

const NtApi& Nt() {
    // Filled on the first call; the language makes other threads wait until it is done.
    static const NtApi api = Load();
    return api;
}

Outcome FromStatus(NTSTATUS status) {
    if (status >= 0) return Outcome::Ok();
    const NtApi& nt = Nt();
    const DWORD error = nt.statusToError ? nt.statusToError(status) : ERROR_GEN_FAILURE;
    // This code is the system's answer for a status that has no Win32 counterpart.
    return FromError(error == ERROR_MR_MID_NOT_FOUND ? ERROR_GEN_FAILURE : error);
}

std::wstring ObjectName(HANDLE h) {
    const NtApi& nt = Nt();
    if (!nt.queryObject) return {};
    constexpr ULONG kObjectNameInformation = 1;
    // The answer is the name's counted string, its characters after it.
    StructBuffer<UNICODE_STRING> buffer(4096);
    ULONG needed = 0;
    NTSTATUS s = nt.queryObject(h, kObjectNameInformation, buffer.get(),
                                static_cast<ULONG>(buffer.size()), &needed);
    if (s < 0 && needed > buffer.size()) {
        buffer.Resize(needed);
        s = nt.queryObject(h, kObjectNameInformation, buffer.get(),
                           static_cast<ULONG>(buffer.size()), &needed);
    }
    if (s < 0) return {};
    const UNICODE_STRING* name = buffer.get();
    if (!name->Buffer) return {};
    return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

}  // namespace zk::win32
