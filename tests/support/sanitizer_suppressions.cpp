// SPDX-License-Identifier: Apache-2.0
// Sanitizer suppressions every test program is linked with.
// fontconfig keeps a cache for the life of the process, which the leak
// checker reports at exit.
// Qt is not built for the thread sanitizer: its own memory accesses are
// invisible, and what the sanitizer does see of it (the copies, allocations
// and frees it makes through intercepted calls on its pooled image and
// folder threads) races with nothing it can see being handed over. Those
// intercepted calls are ignored when Qt makes them. A `race:` entry for the
// Qt libraries would instead drop every report with a Qt frame anywhere in
// either stack, which includes all of our own code that runs under Qt's
// event loop (slots, timers, modal dialogs).
// One handover stays invisible: a functor a worker thread posts as a queued
// call is published through Qt's event queue, whose lock the sanitizer does
// not see, so its delivery (QObject::event) and its disposal (the queued
// call event's destructor) appear to race with its construction on the worker.
// A host that loads libDiscovery.so with dlopen adds two more uninstrumented
// parties: glib (Qt's event dispatcher allocates through it on Qt's threads)
// and the dynamic loader, which allocates and frees the dynamic TLS of a
// dlopened library on thread start and exit.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so\n"
         "called_from_lib:libQt6Gui.so\n"
         "called_from_lib:libQt6Widgets.so\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:ld-linux-x86-64.so.2\n"
         "race:QObject::event\n"
         "race:QMetaCallEvent::~QMetaCallEvent\n";
}
