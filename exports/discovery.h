// SPDX-License-Identifier: Apache-2.0
/* libDiscovery.so: network discovery of printers and multifunction devices,
 * and the SNMP settings of the hosts that talk to them.
 *
 * Hosts load the library with dlopen(DISCOVERY_LIBRARY_FILE, RTLD_NOW) and
 * look up these eighteen functions with dlsym, or link against it (pkg-config
 * "discovery", CMake package "Discovery"). Every function runs
 * on the calling thread (the host's user-interface thread), shows its dialog
 * modally and returns only after the dialog has closed. Nothing is handed back
 * directly: a discovery leaves the device list and the chosen device in the
 * user's settings file, and the SNMP settings dialog leaves its choices in the
 * host's settings store.
 *
 * Where a host reads the outcome of a discovery:
 *  - the file: $HOME/.config/discovery/discovery.ini; without HOME (or with
 *    an empty one) the home folder of the user's password entry;
 *  - the section: the login name, $USER; without USER (or with an empty one)
 *    the name of the user's password entry (root shells, services and
 *    `ip netns exec` often have no USER);
 *  - section and key names compare without letter case (A-Z as a-z); the keys
 *    "Last Selected IP", "Last Selected Name", "Last Selected Location",
 *    "Last Selected Model", "Last Selected SNMP Version", and per list row i
 *    "Address<i>", "Name<i>", "Location<i>", "Model<i>", "SNMP Version<i>".
 * OK replaces the user's section as a whole (only a module host's own
 * "SNMPCommunityName" is kept); Cancel and a refused call (result 0) leave
 * the file as it was, so the keys there may be an earlier discovery's. To
 * tell OK from Cancel, which both return 1, a host puts a key of its own into
 * its section before the call: after OK it is gone, after Cancel it is still
 * there (and the host removes it). Writers replace the file atomically (a new
 * file renamed over it) under an exclusive flock(2) on "<file>.lock".
 *
 * ABI of this platform:
 *  - C linkage, undecorated names; every integer argument and result is a
 *    32-bit signed int. Only the low byte of bSnmpV3 is significant.
 *  - Strings are NUL-terminated UTF-8, passed as const char*; where the
 *    library's Windows form took the host framework's string class, this form
 *    takes const char*. No function keeps a caller's pointer after it returns.
 *  - A printer handle (hDriver) points to the NUL-terminated name of a CUPS
 *    destination; the destination's options hold the printer data values
 *    (for example "SNMP Community"). An unknown destination is an invalid
 *    handle.
 *  - A window handle (hWndParent) is the native window ID of a Qt widget of
 *    the calling process (QWidget::winId()) cast to a pointer, or NULL. The
 *    dialog is owned by that widget's window and opens at its top-left corner;
 *    a NULL or unknown handle gives no owner and the point (0, 0).
 *  - PrinterAddressResult is a plain C struct returned by value; its address
 *    text lives in a fixed buffer inside the struct.
 *  - No function throws, and none ends the host's process: a function that
 *    must show a dialog in a process without a display (no X or Wayland
 *    display, no QT_QPA_PLATFORM=offscreen) returns its failure result. A
 *    process that already has a QCoreApplication that is not a QApplication
 *    is treated the same way.
 *  - The functions are not reentrant and share process-wide state; call them
 *    from one thread. A function that must show a dialog runs it on the
 *    thread of the process's QApplication (the host's, or the one the library
 *    made on its first dialog call); called on any other thread it returns
 *    its failure result. While a discovery dialog is open anywhere in the
 *    user's session, a second DoNetworkDiscovery returns 0.
 */
#ifndef DISCOVERY_DISCOVERY_H
#define DISCOVERY_DISCOVERY_H

#ifdef __cplusplus
extern "C" {
#endif

/* The file name of the library for dlopen: its SONAME. The eighteen functions
 * below, their arguments, results and PrinterAddressResult are its ABI; a
 * change to any of them that an existing host would notice changes this name. */
#define DISCOVERY_LIBRARY_FILE "libDiscovery.so.1"

#if defined(__GNUC__)
#define DISCOVERY_EXPORT __attribute__((visibility("default")))
#else
#define DISCOVERY_EXPORT
#endif

/* Results of the driver-host functions (families 3 and 5 below). */
#define LD_ERROR_SUCCESS 0          /* the call was carried out */
#define LD_ERROR_DRIVER_NULL (-546) /* the printer handle is null or invalid */
#define LD_ERROR_OTHER_VALUE (-600) /* a path or port argument is null, the module file could not be
                                       loaded, the printer data could not be read, or no dialog can be
                                       shown in this process */

/* Application type of a host described by its module configuration file. */
#define DISCOVERY_APP_TYPE_MODULE (-1)

/* Size of the address text buffer of PrinterAddressResult (259 + NUL). */
#define DISCOVERY_ADDRESS_TEXT_SIZE 260

typedef struct PrinterAddressResult {
  char strAddress[DISCOVERY_ADDRESS_TEXT_SIZE]; /* NUL-terminated address text; "" today */
  int nResult;
} PrinterAddressResult;

typedef void* DiscoveryPrinterHandle; /* points to a CUPS destination name */
typedef void* DiscoveryWindowHandle;  /* (void*)QWidget::winId(), or NULL */

/* --- Discovery dialog ---------------------------------------------------- */

/* Runs the discovery dialog for application type nAppType (141, 163 or -1;
 * any other type returns 0 at once). Both arguments are stored as the
 * process's application type and SNMPv3 support flag first, also when the
 * call is refused. Returns 1 after the dialog closed (OK or Cancel: see
 * above for telling them apart), 0 when refused (type, another discovery
 * open, no display). */
DISCOVERY_EXPORT int DoNetworkDiscovery(int nAppType, int bSnmpV3);

/* Loads the module file lpszBinFilePath (binary form) and runs
 * DoNetworkDiscovery(-1, flag), the flag on exactly when the module's "SNMP"
 * value is "v1:v2:v3". 0 when the file cannot be loaded. */
DISCOVERY_EXPORT int DoNetworkDiscoveryEx(const char* lpszBinFilePath);

/* --- Preparation calls: load the module file, show nothing --------------- */

/* 1 when lpszLangDir is not NULL and the module file loaded (the application
 * type becomes -1); else 0. lpszLangDir is not read further. */
DISCOVERY_EXPORT int DoNetworkDiscoveryInstallerEx(const char* lpszBinFilePath, const char* lpszLangDir);
/* 1 when the module file loaded (the application type becomes -1); else 0.
 * The first two arguments are not read. */
DISCOVERY_EXPORT int DoNetworkDiscoveryRhEx(void* reserved1, void* reserved2, const char* lpszBinFilePath);
DISCOVERY_EXPORT int DoNetworkDiscoveryInstaller(void); /* 1 */
DISCOVERY_EXPORT int DoNetworkDiscoveryRh(void);        /* 1 */
DISCOVERY_EXPORT int DoNetworkDiscoveryFax(void);       /* 0 */

/* --- Driver-host discovery calls: checks and module load, no dialog ------ */

/* LD_ERROR_OTHER_VALUE when lpszBinFilePath, lpszIniFilePath or lpszPortName
 * is NULL; then LD_ERROR_DRIVER_NULL when hDriver is NULL; then the printer
 * data check (LD_ERROR_DRIVER_NULL for an unknown destination,
 * LD_ERROR_OTHER_VALUE when it cannot be read); else LD_ERROR_SUCCESS, also
 * when the module file cannot be loaded. The application type is unchanged
 * on return. */
DISCOVERY_EXPORT int DoNetworkDiscoveryPDEx(const char* lpszBinFilePath, const char* lpszPortName,
                                            DiscoveryPrinterHandle hDriver, const char* lpszIniFilePath);
/* As DoNetworkDiscoveryPDEx, without the INI path. */
DISCOVERY_EXPORT int DoNetworkDiscoveryFaxEx(const char* lpszBinFilePath, const char* lpszPortName,
                                             DiscoveryPrinterHandle hDriver);

/* --- SNMP settings dialog ------------------------------------------------ */

/* Runs the SNMP settings dialog for application type nAppType at (150, 150),
 * both SNMP versions allowed when bSnmpV3 is set. 1 when closed with OK,
 * else 0. The process's application type is not changed. */
DISCOVERY_EXPORT int CallSNMPSettingsDlg(int nAppType, int bSnmpV3);
/* 0 when lpszLangDir is NULL or the module file cannot be loaded; else the
 * application type becomes -1 and the result is CallSNMPSettingsDlg(-1, flag)
 * (flag as for DoNetworkDiscoveryEx). */
DISCOVERY_EXPORT int CallSNMPSettingsDlgEx(const char* lpszBinFilePath, const char* lpszLangDir);
/* As CallSNMPSettingsDlgEx, the dialog owned by hWndParent and opened at its
 * top-left corner ((0, 0) without one). */
DISCOVERY_EXPORT int CallSNMPSettingsDlgEx1(const char* lpszBinFilePath, DiscoveryWindowHandle hWndParent,
                                            const char* lpszLangDir);

/* --- Driver-host SNMP settings ------------------------------------------- */

/* LD_ERROR_OTHER_VALUE when lpszBinFilePath or lpszIniFilePath is NULL; then
 * LD_ERROR_DRIVER_NULL when hDriver is NULL; then the printer data check;
 * then LD_ERROR_OTHER_VALUE when the module file cannot be loaded or no
 * dialog can be shown. Else the application type becomes -1, the dialog runs
 * owned by hWndParent and the result is LD_ERROR_SUCCESS whichever button
 * closed it. */
DISCOVERY_EXPORT int CallSNMPSettingsDlgPDEx1(const char* lpszBinFilePath, DiscoveryPrinterHandle hDriver,
                                              DiscoveryWindowHandle hWndParent, const char* lpszIniFilePath);
/* As CallSNMPSettingsDlgPDEx1 without the INI path; the dialog never offers
 * both SNMP versions at once (its both-allowed flag is off). */
DISCOVERY_EXPORT int CallSNMPSettingsDlgFaxEx1(const char* lpszBinFilePath, DiscoveryPrinterHandle hDriver,
                                               DiscoveryWindowHandle hWndParent);
/* As CallSNMPSettingsDlgFaxEx1 with no owner window and no placement point. */
DISCOVERY_EXPORT int CallSNMPSettingsDlgFaxEx(const char* lpszBinFilePath, DiscoveryPrinterHandle hDriver);

/* --- Printer address (older hosts) --------------------------------------- */

/* Returns strAddress "" and nResult 1. Neither argument is read. */
DISCOVERY_EXPORT PrinterAddressResult GetPrinterAddress(const char* str, int n);
/* strAddress "" and nResult 0 when the module file cannot be loaded; else the
 * application type becomes -1 and the result is GetPrinterAddress's. */
DISCOVERY_EXPORT PrinterAddressResult GetPrinterAddressEx(const char* str, int n, const char* lpszBinFilePath);

/* --- Controller compatibility -------------------------------------------- */

/* Asks the device at strPortAddress (an IPv4 or IPv6 address text) over SNMP
 * and returns 12 when it is a compatible controller, 11 when it is not or
 * does not answer (after the request time-out), 0 when strPortAddress is
 * NULL. Shows nothing. */
DISCOVERY_EXPORT int IsControllerCompatible(const char* strPortAddress);

#ifdef __cplusplus
}
#endif

#endif /* DISCOVERY_DISCOVERY_H */
