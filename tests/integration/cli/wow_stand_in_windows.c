// The game's stand-in for the Windows tests: writes its command line and its working folder, one
// UTF-8 line each, into started.txt beside itself, and exits. Built without the C runtime, a few
// kilobytes long, so that the sample client's Wow.exe can begin with it (realm/sample_client.hpp).
#include <windows.h>

// Room for any path or command line Windows gives (32,767 UTF-16 units) in UTF-8.
static wchar_t own_path[32768];
static wchar_t working_folder[32768];
static char text[4 * 32768 * 2 + 4];

// Appends `wide` and a line feed to text at `used`; gives the new length.
static int append_line(int used, const wchar_t* wide) {
  const int written = WideCharToMultiByte(CP_UTF8, 0, wide, -1, text + used,
                                          (int)sizeof text - used - 1, NULL, NULL);
  used += written > 0 ? written - 1 : 0;  // without the closing zero
  text[used] = '\n';
  return used + 1;
}

void start(void) {
  DWORD length = GetModuleFileNameW(NULL, own_path, 32768);
  while (length > 0 && own_path[length - 1] != L'\\') {
    --length;
  }
  const wchar_t record[] = L"started.txt";
  for (int i = 0; i < (int)(sizeof record / sizeof record[0]); ++i) {
    own_path[length + i] = record[i];
  }
  GetCurrentDirectoryW(32768, working_folder);
  int used = append_line(0, GetCommandLineW());
  used = append_line(used, working_folder);
  HANDLE file =
      CreateFileW(own_path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  WriteFile(file, text, (DWORD)used, &written, NULL);
  CloseHandle(file);
  ExitProcess(0);
}
