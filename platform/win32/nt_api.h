#pragma once
// The few native calls that work relative to a held handle, found at run time in
// ntdll (the program imports only from the documented system DLLs).

#include <windows.h>
#include <winternl.h>

#include <string>

#include "platform/outcome.h"

namespace zk::win32 {

struct NtApi {
    using CreateFile = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                        PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
    using SetInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);
    using QueryVolumeInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);
    using QueryInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);
    using QueryObject = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    using StatusToError = ULONG(NTAPI*)(NTSTATUS);

    CreateFile createFile = nullptr;
    SetInformationFile setInformationFile = nullptr;
    QueryVolumeInformationFile queryVolumeInformationFile = nullptr;
    QueryInformationFile queryInformationFile = nullptr;  // not needed by Complete()
    QueryObject queryObject = nullptr;
    StatusToError statusToError = nullptr;
    bool wine = false;  // ntdll is Wine's

    bool Complete() const {
        return createFile && setInformationFile && queryVolumeInformationFile && queryObject &&
               statusToError;
    }
};

const NtApi& Nt();

// One of the native queries of what a handle opened, into `answer`; false when the
// system has no such call or gives no answer.
template <class Query, class Answer>
bool NtAsk(Query query, HANDLE h, ULONG infoClass, Answer& answer) {
    IO_STATUS_BLOCK io{};
    return query && query(h, &io, &answer, sizeof answer, infoClass) >= 0;
}

// A native status in the platform layer's convention, with the Win32 code for it.
Outcome FromStatus(NTSTATUS status);

// The name the system keeps for what the handle opened ("\??\C:\dir\file",
// "\Device\HarddiskVolume2\dir\file"); empty when it gives none.
std::wstring ObjectName(HANDLE h);

}  // namespace zk::win32
