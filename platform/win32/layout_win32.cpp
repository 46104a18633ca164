#include "platform/win32/layout_win32.h"

#include <windows.h>
#include <winioctl.h>
#include <winternl.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/common/devices.h"
#include "platform/common/mountinfo.h"
#include "platform/common/struct_buffer.h"
#include "platform/win32/nt_api.h"
#include "platform/win32/win32_fault.h"
#include "platform/win32/owners_win32.h"

namespace zk::win32 {

namespace {

std::string Lower(const wchar_t* wide) {
    std::string out;
    for (; *wide; ++wide) out.push_back(static_cast<char>(*wide < 128 ? std::tolower(*wide) : '?'));
    return out;
}

// Bytes per cluster of the handle's volume; 0 when the system does not say.
std::uint64_t ClusterSize(HANDLE h) {
    struct SizeInformation {
        LARGE_INTEGER total, available;
        ULONG sectorsPerUnit, bytesPerSector;
    } size{};
    constexpr ULONG kFileFsSizeInformation = 3;
    if (!NtAsk(Nt().queryVolumeInformationFile, h, kFileFsSizeInformation, size)) return 0;
    return std::uint64_t{size.sectorsPerUnit} * size.bytesPerSector;
}

// The file's runs of clusters, as the file system hands them out; `runs` counts the
// holes too.
Outcome Retrieval(HANDLE h, std::uint64_t cluster, std::vector<Extent>& extents, std::size_t& runs) {
    STARTING_VCN_INPUT_BUFFER from{};
    from.StartingVcn.QuadPart = 0;
    const StructBuffer<RETRIEVAL_POINTERS_BUFFER> buffer(65536);
    const auto bytes = static_cast<DWORD>(buffer.size());
    for (;;) {
        DWORD got = 0;
        const BOOL ok = DeviceIoControl(h, FSCTL_GET_RETRIEVAL_POINTERS, &from, sizeof from,
                                        buffer.get(), bytes, &got, nullptr);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_HANDLE_EOF) return Outcome::Ok();  // no data on the volume at all
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return FromError(error);
        const RETRIEVAL_POINTERS_BUFFER* answer = buffer.get();
        if (got < offsetof(RETRIEVAL_POINTERS_BUFFER, Extents)) return Fail(Fault::Other, ERROR_INVALID_DATA);
        std::int64_t vcn = answer->StartingVcn.QuadPart;
        runs += answer->ExtentCount;
        for (DWORD i = 0; i < answer->ExtentCount; ++i) {
            const std::int64_t next = answer->Extents[i].NextVcn.QuadPart;
            const std::int64_t lcn = answer->Extents[i].Lcn.QuadPart;
            if (lcn >= 0 && next > vcn)  // -1: a hole, nothing on the disk
                extents.push_back({static_cast<std::uint64_t>(vcn) * cluster,
                                   static_cast<std::uint64_t>(lcn) * cluster,
                                   static_cast<std::uint64_t>(next - vcn) * cluster, 0});
            vcn = next;
        }
        if (error == ERROR_SUCCESS || answer->ExtentCount == 0) return Outcome::Ok();
        from.StartingVcn.QuadPart = vcn;
    }
}

std::string ReadAll(const wchar_t* path) {
    Handle h(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr));
    std::string text;
    if (!h) return text;
    char buffer[65536];
    DWORD got = 0;
    // The kernel's tables say their size is 0: read to the end.
    while (ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

// The host's own files as Wine reaches them: through its Unix root where this Wine
// has one, else through the drive that maps the host's root.
std::string ReadHost(const std::wstring& path) {
    std::string text = ReadAll((L"\\\\?\\unix" + path).c_str());
    if (text.empty()) text = ReadAll((L"Z:" + path).c_str());
    return text;
}

// The host's mount of the open file, through the descriptor that Wine holds for it: a
// drive letter is a link in the prefix to any host folder, so the file's Unix path
// may run through a mount that does not hold it; the descriptor cannot. Wine's server
// opens every file, so the host's "self" is the server, which keeps a descriptor for
// each open file. The descriptors whose file has the handle's length and time are
// looked at, and the kernel's note on each names its mount and inode. Zero when none
// is found, or the inode is on two mounts.
unsigned HostMountOfHandle(HANDLE h, const FILE_BASIC_INFO& basic, const FILE_STANDARD_INFO& standard) {
    struct InternalInformation {
        LARGE_INTEGER index;
    } internal{};
    constexpr ULONG kFileInternalInformation = 6;
    if (!NtAsk(Nt().queryInformationFile, h, kFileInternalInformation, internal)) return 0;
    const auto inode = static_cast<unsigned long long>(internal.index.QuadPart);
    const std::string stat = ReadHost(L"\\proc\\self\\stat");
    std::wstring pid;
    for (char c : stat) {
        if (c < '0' || c > '9') break;
        pid += static_cast<wchar_t>(c);
    }
    if (pid.empty()) return 0;
    std::wstring root = L"\\\\?\\unix";
    WIN32_FIND_DATAW found{};
    FindHandle find(FindFirstFileW((root + L"\\proc\\" + pid + L"\\fd\\*").c_str(), &found));
    if (!find) {
        root = L"Z:";
        find = FindHandle(FindFirstFileW((root + L"\\proc\\" + pid + L"\\fd\\*").c_str(), &found));
    }
    if (!find) return 0;
    unsigned mount = 0;
    do {
        const ULARGE_INTEGER size{{found.nFileSizeLow, found.nFileSizeHigh}};
        const ULARGE_INTEGER time{{found.ftLastWriteTime.dwLowDateTime, found.ftLastWriteTime.dwHighDateTime}};
        if (size.QuadPart != static_cast<ULONGLONG>(standard.EndOfFile.QuadPart) ||
            time.QuadPart != static_cast<ULONGLONG>(basic.LastWriteTime.QuadPart))
            continue;
        unsigned id = 0;
        unsigned long long ino = 0;
        const std::wstring note = root + L"\\proc\\" + pid + L"\\fdinfo\\" + found.cFileName;
        if (!ParseFdInfo(ReadAll(note.c_str()), id, ino) || ino != inode) continue;
        if (mount != 0 && mount != id) return 0;
        mount = id;
    } while (FindNextFileW(find.get(), &found));
    return mount;
}

// The host's /sys, through Wine's way to the host's files.
class HostSys final : public SysReader {
public:
    bool Read(const std::string& path, std::string& text) override {
        text = ReadHost(Wide(path));
        return !text.empty();
    }
    std::vector<std::string> List(const std::string& path) override {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        FindHandle find(FindFirstFileW((L"\\\\?\\unix" + Wide(path) + L"\\*").c_str(), &found));
        if (!find) find = FindHandle(FindFirstFileW((L"Z:" + Wide(path) + L"\\*").c_str(), &found));
        if (!find) return names;
        do {
            if (found.cFileName[0] == L'.') continue;
            std::string name;
            for (const wchar_t* c = found.cFileName; *c; ++c) name.push_back(static_cast<char>(*c < 128 ? *c : '?'));
            names.push_back(name);
        } while (FindNextFileW(find.get(), &found));
        return names;
    }

private:
    // /sys names are ASCII; slashes become the separators Wine maps back.
    static std::wstring Wide(const std::string& path) {
        std::wstring out;
        for (char c : path) out.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
        return out;
    }
};

// What the host's volume lies on: a loop device's backing file judged by the
// volume that holds it (its extents cannot be asked from here), a device-mapper
// target by its kind.
std::vector<Layout> HostBelow(const MountLine& m, const std::vector<MountLine>& mounts) {
    HostSys sys;
    std::vector<Layout> below;
    for (const DeviceLayer& d : DeviceLayers(m.major, m.minor, sys)) {
        Layout layer;
        if (!d.mapper.empty()) {
            layer.kind = d.mapper;
        } else if (const MountLine* holder = MountHolding(mounts, d.backingFile)) {
            layer.kind = holder->type;
            layer.dataJournal = HasOption(*holder, "data=journal");
            layer.below = HostBelow(*holder, mounts);
        }
        below.push_back(std::move(layer));
    }
    return below;
}

// Under Wine the file lies on a file system of the Linux host: its kind and options
// are in the host's mount table.
bool HostFileSystem(HANDLE h, const FILE_BASIC_INFO& basic, const FILE_STANDARD_INFO& standard,
                    Layout& layout) {
    HostSys sys;
    std::vector<MountLine> mounts;
    if (!ReadMountTable(sys, mounts)) return false;
    const MountLine* m = nullptr;
    if (const unsigned id = HostMountOfHandle(h, basic, standard)) m = MountWithId(mounts, id);
    if (!m) {
        // Without the descriptor's note, the mount that holds the file's Unix path.
        using UnixName = char*(CDECL*)(LPCWSTR);
        const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        const auto unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")));
        if (!unixName) return false;
        std::wstring name = ObjectName(h);
        if (name.rfind(L"\\??\\", 0) != 0) return false;
        name.erase(0, 4);
        char* unix = unixName(name.c_str());
        if (!unix) return false;
        const std::string path = unix;
        HeapFree(GetProcessHeap(), 0, unix);
        m = MountHolding(mounts, path);
    }
    if (!m) return false;
    layout.kind = m->type;
    layout.dataJournal = HasOption(*m, "data=journal");
    layout.swapped = MaySwap(*m, sys);
    layout.below = HostBelow(*m, mounts);
    return true;
}

}  // namespace

Outcome FileLayout(HANDLE h, Layout& layout, HostKind* host) {
    layout = Layout{};
    // Not GetFileInformationByHandle: the volume's serial it also gives costs Wine
    // a round trip to its mount manager, and only the attributes and length count here.
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))
        return FromLastError();
    layout.encoded = (basic.FileAttributes & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED)) != 0;

    const bool wine = Nt().wine;
    bool hosted = false;
    if (wine && host && host->found) {
        layout.kind = host->kind;
        layout.dataJournal = host->dataJournal;
        layout.swapped = host->swapped;
        layout.below = host->below;
        hosted = true;
    } else if (wine) {
        hosted = HostFileSystem(h, basic, standard, layout);
        if (hosted && host) *host = HostKind{true, layout.kind, layout.dataJournal, layout.swapped, layout.below};
    }
    if (!hosted) {
        wchar_t system[MAX_PATH + 1] = {};
        if (GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1))
            layout.kind = Lower(system);
    }

    // Wine gives the host's allocated size. ext2/3/4 (and fuse2fs) count whole blocks of at least
    // 1 KiB, and inline data in sectors: data that fills no whole block is not where
    // an overwrite of blocks goes. (Wine's cluster is always 4 KiB.)
    const std::uint64_t cluster = ClusterSize(h);
    auto unplaced = [&] {
        const auto length = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
        const auto allocated = static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
        const bool ext = layout.kind == "ext2" || layout.kind == "ext3" || layout.kind == "ext4" ||
                         layout.kind.starts_with("fuse.ext");
        if (hosted && ext && length > 0 && (allocated == 0 || allocated % 1024 != 0))
            layout.extents.push_back({0, 0, length, Extent::UnknownPlace});
        return Outcome::Ok();
    };
    if (cluster == 0) return unplaced();  // no place can be told
    std::size_t runs = 0;
    if (Outcome o = Retrieval(h, cluster, layout.extents, runs); !o) {
        layout.extents.clear();
        // A file system without the control gives no information; that is an answer.
        if (o.code == ERROR_INVALID_FUNCTION || o.code == ERROR_NOT_SUPPORTED ||
            o.code == ERROR_INVALID_PARAMETER)
            return unplaced();
        return o;
    }
    // Wine answers with one run at cluster 0 for any file of any Linux file system:
    // a stub, not a place (on NTFS cluster 0 is the boot sector).
    bool placeless = wine;
    for (const Extent& e : layout.extents) placeless = placeless && e.physical == 0;
    if (placeless) {
        layout.extents.clear();
        return unplaced();
    }
    layout.known = true;
    // Data but not a single run, not even a hole: NTFS keeps a small file inside its
    // record in the master file table, whose changes its log also holds.
    const auto length = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    if (runs == 0 && length > 0) layout.extents.push_back({0, 0, length, Extent::Inline});
    return Outcome::Ok();
}

}  // namespace zk::win32
