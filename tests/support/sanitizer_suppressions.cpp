// Sanitizer suppressions every test program is linked with.
// fontconfig keeps a cache for the life of the process, which the leak
// checker reports at exit; Qt (not built for the thread sanitizer) converts
// and scans images and folders on its pooled threads, whose handovers the
// thread sanitizer cannot see. Our own code is checked in full.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libQt6Core.so\nrace:libQt6Gui.so\nrace:libQt6Widgets.so\n";
}
