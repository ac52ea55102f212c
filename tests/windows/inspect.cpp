// hollowmere-inspect: reads what an installed Windows file carries, through Windows' own calls,
// for the package checks under Wine (scripts/check-windows-packages). One line "name=value" for
// each fact, in UTF-8:
//   hollowmere-inspect shortcut FILE.lnk   target, arguments, working folder, icon, description
//   hollowmere-inspect version FILE.exe    the fixed version and the strings of its first language
//   hollowmere-inspect manifest FILE.exe   what Windows makes of its application manifest: the
//                                          settings, the run level, the systems it is made for and
//                                          the assemblies it depends on
// Exits 1 with the failed call on stderr when the file has no such data.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Asks Windows for the facts in one file and prints them as UTF-8 text. main picks shortcut,
// version or manifest by the first argument and returns that function's result as the exit code.
// Each passes its UTF-16 values through line(), which converts them here, and ends through
// failed() when a call it cannot do without fails. Facts are printed as they are read, so a run
// that fails late has already written some lines, and a caller must look at the exit code too.
std::string utf8(std::wstring_view text) {
  // WideCharToMultiByte treats a length of zero as an error, so empty text never reaches it.
  if (text.empty()) {
    return {};
  }
  // The first call only measures. The length is passed explicitly, so the count includes no
  // terminator and the string gets exactly the text's bytes.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

void line(std::string_view name, std::wstring_view value) {
  // A string_view need not end in a zero, so the name is printed by its length.
  std::printf("%.*s=%s\n", static_cast<int>(name.size()), name.data(), utf8(value).c_str());
}

// Callers pass GetLastError() as an argument, so the code is read before fprintf could change it.
int failed(const char* what, unsigned long code) {
  std::fprintf(stderr, "hollowmere-inspect: %s failed (0x%lx)\n", what, code);
  return 1;
}

int shortcut(const wchar_t* file) {
  if (const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(hr)) {
    return failed("CoInitializeEx", static_cast<unsigned long>(hr));
  }
  IShellLinkW* link = nullptr;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link));
  if (FAILED(hr)) {
    return failed("CoCreateInstance(ShellLink)", static_cast<unsigned long>(hr));
  }
  IPersistFile* persist = nullptr;
  hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
  // Both steps share hr: if the interface is missing, Load is skipped and the check below reports
  // that error. The loaded data belongs to the link object, so persist can be released at once.
  if (SUCCEEDED(hr)) {
    hr = persist->Load(file, STGM_READ);
    persist->Release();
  }
  if (FAILED(hr)) {
    link->Release();
    return failed("IPersistFile::Load", static_cast<unsigned long>(hr));
  }
  wchar_t text[INFOTIPSIZE] = {};
  // SLGP_RAWPATH gives the path as stored, with environment variables left unexpanded.
  link->GetPath(text, INFOTIPSIZE, nullptr, SLGP_RAWPATH);
  line("target", text);
  // The buffer is shared by all the fields. Emptying it first means that a call that writes
  // nothing yields an empty value, not the previous field's text.
  text[0] = L'\0';
  link->GetArguments(text, INFOTIPSIZE);
  line("arguments", text);
  text[0] = L'\0';
  link->GetWorkingDirectory(text, INFOTIPSIZE);
  line("working_directory", text);
  text[0] = L'\0';
  int icon = 0;
  link->GetIconLocation(text, INFOTIPSIZE, &icon);
  line("icon", std::wstring(text) + L"," + std::to_wstring(icon));
  text[0] = L'\0';
  link->GetDescription(text, INFOTIPSIZE);
  line("description", text);
  // The object must be released before COM is shut down for the thread.
  link->Release();
  ::CoUninitialize();
  return 0;
}

int version(const wchar_t* file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file, &ignored);
  if (size == 0) {
    return failed("GetFileVersionInfoSizeW", ::GetLastError());
  }
  std::vector<char> data(size);
  if (::GetFileVersionInfoW(file, 0, size, data.data()) == 0) {
    return failed("GetFileVersionInfoW", ::GetLastError());
  }
  void* value = nullptr;
  UINT length = 0;
  // VerQueryValueW returns pointers into data, so nothing here is freed and data must outlive each
  // use of value.
  if (::VerQueryValueW(data.data(), L"\\", &value, &length) == 0 ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return failed("VerQueryValueW(\\)", ::GetLastError());
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // Two 32-bit fields hold four 16-bit numbers, high half first: 0x00000006 and 0x00000000 print
  // as 0.6.0.0.
  line("fixed", std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                    std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                    std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                    std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
  // The value is a list of language and code page pairs, 4 bytes each, so a shorter one holds no
  // pair.
  if (::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) == 0 ||
      length < 4) {
    return failed("VerQueryValueW(Translation)", ::GetLastError());
  }
  const auto* translation = static_cast<const WORD*>(value);
  wchar_t block[16];
  // The string table is named by both numbers as eight hex digits: 0x0409 and 0x04b0 give
  // 040904b0.
  std::swprintf(block, 16, L"%04x%04x", translation[0], translation[1]);
  line("translation", block);
  for (const wchar_t* name :
       {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
        L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
    // A missing string is no failure: its line is printed with an empty value, so the set of names
    // stays the same for each file.
    const bool found = ::VerQueryValueW(data.data(), path.c_str(), &value, &length) != 0;
    line(utf8(name), found ? static_cast<const wchar_t*>(value) : L"");
  }
  return 0;
}

// Windows' layout of a compatibility element (mingw's header lacks its last member).
struct CompatibilityElement {
  GUID id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
  // This member makes an element 32 bytes long and aligned to 8; without it the size would be 20
  // and the array would be read at wrong offsets.
  ULONGLONG max_version_tested;
};
struct CompatibilityInformation {
  DWORD count;
  // Declared with one element, but count says how many follow in the buffer.
  CompatibilityElement elements[1];
};

int manifest(const wchar_t* file) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = file;
  // Resource 1 is where a program's own manifest lives.
  request.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE context = ::CreateActCtxW(&request);
  // CreateActCtxW reports failure with this value, not with null.
  if (context == INVALID_HANDLE_VALUE) {
    return failed("CreateActCtxW", ::GetLastError());
  }
  struct Setting {
    const wchar_t* space;
    const wchar_t* name;
  };
  // Windows looks a setting up by namespace and name together, so each is paired with the
  // namespace that defines it.
  for (const Setting& setting : {
           Setting{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
           Setting{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"},
           Setting{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"},
           Setting{L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"},
       }) {
    wchar_t value[256] = {};
    SIZE_T written = 0;
    if (::QueryActCtxSettingsW(0, context, setting.space, setting.name, value, 256, &written) ==
        0) {
      // A setting absent from the manifest makes the query fail; it is printed as empty and the
      // run goes on.
      value[0] = L'\0';
    }
    line(utf8(setting.name), value);
  }

  SIZE_T written = 0;
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
  if (::QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level,
                     sizeof level, &written) == 0) {
    return failed("QueryActCtxW(run level)", ::GetLastError());
  }
  const wchar_t* levels[] = {L"unspecified", L"asInvoker", L"highestAvailable",
                             L"requireAdministrator"};
  // The level comes from Windows and indexes a table of four, so a larger value prints as a
  // question mark: 1 gives asInvoker, 4 gives ?.
  line("runLevel", level.RunLevel < 4 ? levels[level.RunLevel] : L"?");
  line("uiAccess", level.UiAccess != 0 ? L"true" : L"false");

  // The queries below reuse this one buffer, so a pointer into it is good only until the next
  // query. A result that does not fit makes its query fail.
  std::vector<char> buffer(64 * 1024);
  if (::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                     buffer.data(), buffer.size(), &written) == 0) {
    return failed("QueryActCtxW(compatibility)", ::GetLastError());
  }
  const auto* compatibility = reinterpret_cast<const CompatibilityInformation*>(buffer.data());
  for (DWORD i = 0; i < compatibility->count; ++i) {
    if (compatibility->elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) {
      wchar_t id[64];
      ::StringFromGUID2(compatibility->elements[i].id, id, 64);
      line("supportedOS", id);
    }
  }

  if (::QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, buffer.data(),
                     buffer.size(), &written) == 0) {
    return failed("QueryActCtxW(detailed)", ::GetLastError());
  }
  // The count is copied out here because the loop overwrites the buffer it comes from.
  const DWORD assemblies =
      reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(buffer.data())
          ->ulAssemblyCount;
  // The first assembly is the program's own; the others are those it depends on.
  for (DWORD index = 2; index <= assemblies; ++index) {
    if (::QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext,
                       buffer.data(), buffer.size(), &written) == 0) {
      return failed("QueryActCtxW(assembly)", ::GetLastError());
    }
    const auto* assembly =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    line("dependency", assembly->lpAssemblyEncodedAssemblyIdentity);
  }
  ::ReleaseActCtx(context);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  // The wide command line keeps file names that the active code page cannot express.
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  // With any other number of arguments the command is empty and matches nothing, so argv[2] is
  // read only when it exists.
  const std::wstring_view what = argc == 3 ? argv[1] : L"";
  if (what == L"shortcut") {
    return shortcut(argv[2]);
  }
  if (what == L"version") {
    return version(argv[2]);
  }
  if (what == L"manifest") {
    return manifest(argv[2]);
  }
  std::fprintf(stderr, "usage: hollowmere-inspect shortcut|version|manifest FILE\n");
  return 2;
}
