// SPDX-License-Identifier: Apache-2.0
// The public header of libDiscovery.so.1: the eighteen exported functions,
// their results and PrinterAddressResult, the whole interface a host is built
// against. Its comments are the API reference (HTML and manual pages in
// section 3, made by Doxygen).
/**
 * \mainpage libDiscovery: API reference for host developers
 *
 * The eighteen exported functions of libDiscovery.so.1, their arguments,
 * results, the dialogs they show and the settings they read and write:
 * \ref libDiscovery. The same text is in the manual page libDiscovery(3),
 * and `man EXPORT` opens it for each export.
 */
#ifndef DISCOVERY_DISCOVERY_H
#define DISCOVERY_DISCOVERY_H

#ifdef __cplusplus
extern "C" {
#endif

/**
 * \defgroup libDiscovery libDiscovery
 * \brief Network discovery of printers and their SNMP settings: the exports
 * of libDiscovery.so.1.
 *
 * libDiscovery.so finds printers and multifunction devices on the local
 * network by SNMP and lets the user pick one, and lets the user choose the
 * SNMP settings of the hosts that talk to them. Hosts load the library with
 * `dlopen(DISCOVERY_LIBRARY_FILE, RTLD_NOW)` and look up the eighteen
 * functions with `dlsym`, or link against it (pkg-config "discovery", CMake
 * package "Discovery"). Every function runs on the calling thread (the host's
 * user-interface thread), shows its dialog modally and returns only after the
 * dialog has closed. Nothing is handed back directly: a discovery leaves the
 * device list and the chosen device in the user's settings file, and the SNMP
 * settings dialog leaves its choices in the host's settings store (see
 * \ref stores).
 *
 * \section abi ABI of this platform
 *  - C linkage, undecorated names; every integer argument and result is a
 *    32-bit signed int. Only the low byte of `bSnmpV3` is significant.
 *  - Strings are NUL-terminated UTF-8, passed as `const char*`; where the
 *    library's Windows form took the host framework's string class, this form
 *    takes `const char*`. No function keeps a caller's pointer after it
 *    returns.
 *  - A printer handle (`hDriver`) points to the NUL-terminated name of a CUPS
 *    destination; the destination's options hold the printer data values
 *    (for example "SNMP Community"). An unknown destination is an invalid
 *    handle.
 *  - A window handle (`hWndParent`) is the native window ID of a Qt widget of
 *    the calling process (`QWidget::winId()`) cast to a pointer, or NULL. The
 *    dialog is owned by that widget's window and opens at its top-left
 *    corner; a NULL or unknown handle gives no owner and the point (0, 0).
 *  - PrinterAddressResult is a plain C struct returned by value; its address
 *    text lives in a fixed buffer inside the struct.
 *  - No function throws, and none ends the host's process: a function that
 *    must show a dialog in a process without a display (no X or Wayland
 *    display, no `QT_QPA_PLATFORM=offscreen`) returns its failure result. A
 *    process that already has a QCoreApplication that is not a QApplication
 *    is treated the same way.
 *  - The functions are not reentrant and share process-wide state (the
 *    application type, the SNMPv3 support flag and the loaded module file);
 *    call them from one thread. A function that must show a dialog runs it on
 *    the thread of the process's QApplication (the host's, or the one the
 *    library made on its first dialog call); called on any other thread it
 *    returns its failure result. While a discovery dialog is open anywhere in
 *    the user's session, a second DoNetworkDiscovery returns 0.
 *  - A module file (`lpszBinFilePath`) is the binary form of a host's module
 *    configuration: its module key, language library, products and checks.
 *    Each load goes into the one module configuration of the process and
 *    stays loaded for later calls.
 *
 * \section abi_windows On Windows: Discovery.dll
 * What differs from the above (the stores are then the system's own: the
 * registry and profile files, as the SDK's README tells):
 *  - The eighteen names are exported undecorated by a module-definition file,
 *    with the C calling convention (`__cdecl`; x64 has only one); a host links
 *    the import library (`libDiscovery.dll.a` for mingw, `Discovery.lib` for
 *    MSVC) or takes them with `LoadLibraryW` and `GetProcAddress`. The
 *    companion DLLs (language, cipher, SNMPv3 support, OpenSSL) lie beside
 *    Discovery.dll: load it by its full path with
 *    `LOAD_WITH_ALTERED_SEARCH_PATH`, or from the host's own folder.
 *  - Strings are in the process's ANSI code page, as the system's ANSI
 *    functions take them; `int` is 32 bits, pointers 64 bits.
 *  - A printer handle is the spooler's, from `OpenPrinter`; the value is
 *    read with `GetPrinterData`. A window handle is an `HWND` of the calling
 *    process; any other window gives no owner and the point (0, 0).
 *  - Any thread may call a function that shows a dialog; the dialog runs on
 *    that thread. In a process whose window station is not interactive (a
 *    service) it returns its failure result.
 *  - The discovery guard is a named mutex of the logon session.
 *
 * \section stores Where results and settings are stored
 * Two stores stand in for the host platform's own. Key paths below are the
 * texts of the English language library; a module can name other strings.
 *  - **Settings file**: `$HOME/.config/discovery/discovery.ini` (mode 0600);
 *    without `HOME` (or with an empty one) in the home folder of the user's
 *    password entry; `XDG_CONFIG_HOME` does not move it. Section and key
 *    names compare without letter case (A-Z as a-z); every write replaces the
 *    file atomically (a new file renamed over it) under an exclusive
 *    `flock(2)` on `discovery.ini.lock`.
 *  - **Registry hives**: the user's `$XDG_CONFIG_HOME/discovery/registry.db`
 *    (HKCU) and the machine's in `/var/lib/discovery` (HKLM). Key and value
 *    names compare without letter case; values are REG_DWORD or REG_SZ. The
 *    library opens keys and never creates them: a host's installer does
 *    (`discovery reg add`).
 *
 * \subsection stores_results The outcome of a discovery
 * Written by the discovery dialog's OK, in the settings file, section named
 * after the login name (`$USER`; without it, or with an empty one, the name
 * of the user's password entry, as in root shells, services and
 * `ip netns exec`), which is replaced as a whole:
 *  - `AddressN`, `NameN`, `LocationN`, `ModelN`, `SNMP VersionN` for each
 *    listed device, N = 0, 1, ... in list order; the version is "V1/V2" or
 *    "V3";
 *  - `Last Selected IP`, `Last Selected Name`, `Last Selected Location`,
 *    `Last Selected Model`, `Last Selected SNMP Version` for the chosen
 *    device, when one is chosen;
 *  - `SNMPCommunityName`, kept as it was, for hosts that keep a community.
 *
 * OK or Cancel: DoNetworkDiscovery and DoNetworkDiscoveryEx return 1
 * whichever button closed the dialog. Only OK writes the section; Cancel
 * and a refused call (0) leave the file as it was, so the keys found there
 * after them are an earlier discovery's. To tell OK from Cancel, a host puts
 * a key of its own into its section before the call (written as above:
 * under the lock, by a rename): after OK it is gone with the rest of the
 * section, after Cancel it is still there, and the host removes it.
 *
 * Device texts are written with line breaks and NULs as spaces and cut to
 * 259 bytes, so no device can add a line, key or section. When a run ends,
 * the addresses it found replace the string values "0", "1", ... (at most
 * 1028) of `HKCU\BASE\LastDiscovered`, in one transaction; BASE is
 * `Software\Discovery` for application types 141 and 163, and the string the
 * module's `DISCOVERY_REG_BASE` names for module hosts.
 *
 * \subsection stores_discovery Discovery settings
 * Read by the discovery dialog, written by its discovery settings dialog
 * (Advanced...): REG_DWORD `DoIpxDiscovery`, `DoIpDiscovery`,
 * `DoIpDiscoveryIPV4`, `DoIpDiscoveryIPV6`, `DoIpDiscoveryUseSubnet` (default
 * 1) and REG_SZ `DoIpDiscoveryRangeFrom`, `DoIpDiscoveryRangeTo`,
 * `DoIpDiscoveryIPV6RangeFrom`, `DoIpDiscoveryIPV6RangeTo` under
 * `HKCU\Software\Discovery\Settings` (`...\Family1` or `...\Family2` when
 * the module's product of priority 0 is of that family). Without the key the
 * defaults apply and nothing is written. `DoIpDiscoveryUseSubnet` is written
 * but not read: the dialog always opens searching the local subnet.
 *
 * Time-outs, read by a discovery: `TimeoutValue` in section
 * `[BroadcastTimeout]` of `/var/lib/discovery/DiscoveryTimeout.ini` (seconds
 * of a full broadcast pass, default 15), and REG_DWORD `TimeOut` (each
 * device request, in hundredths of a second, default 3 s) under
 * `HKLM\Software\Discovery\DeviceQuery` for types 141 and 163, or under the
 * HKCU key that the module's `RM3_REG_BASE` names for module hosts.
 *
 * \subsection stores_snmp SNMP settings
 * Read by the discovery dialog, written by the SNMP settings dialog (OK):
 * REG_DWORD `SNMPVersion` (1 SNMPv1/v2c, 3 SNMPv3, 13 both) and REG_SZ
 * `IDFilePath` and `LastSelectedIDFilePath` under
 * `HKCU\Software\Discovery\SNMP\HOST`, HOST named by the application type
 * or the module's key and `JOBWATCH_REG_PATH` string (for example
 * `RM-JobWatch`). Application types 141 and 163 and module keys `WIA`, `PD`
 * and `FAX` keep the same three values in section `[SNMP]` of the settings
 * file instead.
 *
 * The community name is `SNMPCommunityName` in the login name's section of
 * the settings file ("public" when none is stored); the discovery reads it
 * from there only. A module host whose module sets `SNMPCOMMNAME` to 1 and
 * keeps its settings in the registry also gets it in
 * `HKCU\RM3\HOST`, RM3 the string of the module's `RM3_REG_BASE`.
 *
 * An SNMPv3 ID file holds one sealed set of credentials: the host's own is
 * `~/DIR/DIR.id` (DIR its settings string, for example `JobWatchSNMPv3`), its
 * checkpoint copy `~/DIR/DIRLastselectedIDfile.id`; both mode 0600. They are
 * sealed with the key `$DISCOVERY_ID_KEY_FILE`, else
 * `/var/lib/discovery/idfile.key` when readable, else
 * `~/.config/discovery/idfile.key` (made on first use).
 *
 * The discovery guard is an advisory lock on a file in `$XDG_RUNTIME_DIR`
 * (or `/tmp/discovery-UID`) named by string 324 of the module's language
 * library.
 * @{
 */

/** \cond internal */
#if defined(_WIN32)
/* Discovery.dll exports its functions by a module-definition file, and a
   host calls them through its import library or GetProcAddress: functions
   need no dllimport. They use the C calling convention (__cdecl; x64 has only
   one). */
#define DISCOVERY_EXPORT
#define DISCOVERY_CALL __cdecl
#elif defined(__GNUC__)
#define DISCOVERY_EXPORT __attribute__((visibility("default")))
#define DISCOVERY_CALL
#else
#define DISCOVERY_EXPORT
#define DISCOVERY_CALL
#endif
/** \endcond */

/** \name Library, types and constants
 * @{ */

/**
 * \brief The file name of the library for dlopen: its SONAME.
 *
 * The eighteen functions, their arguments, results and PrinterAddressResult
 * are its ABI; a change to any of them that an existing host would notice
 * changes this name.
 */
#if defined(_WIN32)
#define DISCOVERY_LIBRARY_FILE "Discovery.dll"
#else
#define DISCOVERY_LIBRARY_FILE "libDiscovery.so.1"
#endif

/** Application type of a host described by its module file. */
#define DISCOVERY_APP_TYPE_MODULE (-1)

/** Size of the address text buffer of PrinterAddressResult (259 characters and the NUL). */
#define DISCOVERY_ADDRESS_TEXT_SIZE 260

/** \brief The result of GetPrinterAddress and GetPrinterAddressEx, returned by value. */
typedef struct PrinterAddressResult {
  char strAddress[DISCOVERY_ADDRESS_TEXT_SIZE]; /**< NUL-terminated address text; always empty */
  int nResult;                                  /**< 1 when the call was carried out, else 0 */
} PrinterAddressResult;

/** A printer handle: points to the NUL-terminated name of a CUPS destination. */
typedef void* DiscoveryPrinterHandle;
/** A window handle: `(void*)QWidget::winId()` of a widget of the calling process, or NULL. */
typedef void* DiscoveryWindowHandle;

/** @} */

/** \name Results of the driver-host functions
 * The results of DoNetworkDiscoveryPDEx, DoNetworkDiscoveryFaxEx,
 * CallSNMPSettingsDlgPDEx1, CallSNMPSettingsDlgFaxEx1 and
 * CallSNMPSettingsDlgFaxEx.
 * @{ */
/** The call was carried out. */
#define LD_ERROR_SUCCESS 0
/** The printer handle is null or names a destination the CUPS server does not know. */
#define LD_ERROR_DRIVER_NULL (-546)
/** A path or port argument is null, the module file could not be loaded, the printer data could not be read
 * (also when the CUPS server does not answer), or no dialog can be shown in this process. */
#define LD_ERROR_OTHER_VALUE (-600)
/** @} */

/** \name Discovery dialog
 * @{ */

/**
 * \brief Runs the discovery dialog for a host of application type `nAppType`.
 *
 * Both arguments are stored as the process's application type and SNMPv3
 * support flag first, also when the call is refused next. Only application
 * types 141, 163 and -1 (a module host; the module file loaded by an earlier
 * call decides its products and stores) are accepted. The call takes the
 * discovery guard of the user's session, runs the dialog without an owner
 * window and returns when it has closed.
 *
 * \param nAppType application type of the host: 141, 163 or
 *        DISCOVERY_APP_TYPE_MODULE (-1).
 * \param bSnmpV3 non-zero (low byte) when the host supports SNMP v1, v2c and
 *        v3 at once.
 * \retval 1 the dialog ran and closed, with OK or Cancel (\ref stores_results
 *         says how a host tells them apart).
 * \retval 0 refused, nothing shown: another application type, another
 *         discovery dialog open in the user's session, or no dialog can be
 *         shown in this process (no display, another thread).
 *
 * \par Dialog
 * The discovery dialog: Start, Stop, the device list, Manual Selection,
 * Advanced... (the discovery settings dialog) and SNMP Settings.
 * \par Reads
 * The discovery settings, the time-outs, the host's SNMP settings, its ID
 * file and the community name (\ref stores_discovery, \ref stores_snmp).
 * \par Writes
 * On OK the device list and the chosen device in the login name's section of
 * the settings file; when a run ends `HKCU\BASE\LastDiscovered`
 * (\ref stores_results). The dialogs it opens write the discovery settings
 * and the SNMP settings; its Cancel leaves the stored selection as it was and
 * puts the host's ID file (and so its checkpoint copy) and the community name
 * back as they were when the dialog opened.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscovery(int nAppType, int bSnmpV3);

/**
 * \brief Loads a module file and runs the discovery dialog for that host.
 *
 * Runs DoNetworkDiscovery(-1, flag), the flag on exactly when the module's
 * check "SNMP" is "v1:v2:v3" (compared with letter case).
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \retval 1 the dialog ran and closed, with OK or Cancel (\ref stores_results
 *         says how a host tells them apart).
 * \retval 0 the module file is NULL or could not be loaded (the application
 *         type and flag are then unchanged), or DoNetworkDiscovery refused.
 *
 * \par Dialog
 * The discovery dialog, as DoNetworkDiscovery.
 * \par Reads, Writes
 * As DoNetworkDiscovery for a module host.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryEx(const char* lpszBinFilePath);

/** @} */

/** \name Preparation calls: load the module file, show nothing
 * @{ */

/**
 * \brief Loads a module file for later calls.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param lpszLangDir the host's language folder; must not be NULL, not read
 *        further.
 * \retval 1 the module file loaded; the application type is now -1.
 * \retval 0 `lpszLangDir` is NULL, or the module file is NULL or could not be
 *         loaded.
 *
 * \par Reads
 * The module file only. Shows no dialog and writes nothing.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryInstallerEx(const char* lpszBinFilePath, const char* lpszLangDir);

/**
 * \brief Loads a module file for later calls.
 *
 * \param reserved1 not read.
 * \param reserved2 not read.
 * \param lpszBinFilePath the host's module file (binary form).
 * \retval 1 the module file loaded; the application type is now -1.
 * \retval 0 the module file is NULL or could not be loaded.
 *
 * \par Reads
 * The module file only. Shows no dialog and writes nothing.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryRhEx(void* reserved1, void* reserved2,
                                                           const char* lpszBinFilePath);

/**
 * \brief Kept for older installer hosts: does nothing.
 * \retval 1 always.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryInstaller(void);

/**
 * \brief Kept for older hosts: does nothing.
 * \retval 1 always.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryRh(void);

/**
 * \brief Kept for older fax hosts: does nothing.
 * \retval 0 always.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryFax(void);

/** @} */

/** \name Driver-host discovery calls: checks and module load, no dialog
 * @{ */

/**
 * \brief Checks a printer driver's arguments and printer handle and loads its
 * module file; shows no dialog.
 *
 * The checks run in this order: the null arguments, `hDriver`, then the
 * printer data, and then the module file is loaded. The printer data check
 * reads the printer's community value, named by the module's check
 * "COMMUNITY_NAME" (of the module loaded before this call) or else
 * "SNMP Community"; a printer without that value passes. The application type
 * is unchanged on return.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param lpszPortName the printer's port name; must not be NULL, not read
 *        further.
 * \param hDriver the printer handle.
 * \param lpszIniFilePath the host's INI file; must not be NULL, not read
 *        further.
 * \retval LD_ERROR_OTHER_VALUE `lpszBinFilePath`, `lpszIniFilePath` or
 *         `lpszPortName` is NULL; or the printer data cannot be read.
 * \retval LD_ERROR_DRIVER_NULL `hDriver` is NULL, or names a destination the
 *         CUPS server does not know.
 * \retval LD_ERROR_SUCCESS the checks passed, also when the module file
 *         cannot be loaded.
 *
 * \par Reads
 * The printer's options through CUPS and the module file. Writes nothing.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryPDEx(const char* lpszBinFilePath, const char* lpszPortName,
                                                           DiscoveryPrinterHandle hDriver, const char* lpszIniFilePath);

/**
 * \brief As DoNetworkDiscoveryPDEx, without the INI path.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param lpszPortName the printer's port name; must not be NULL, not read
 *        further.
 * \param hDriver the printer handle.
 * \retval LD_ERROR_OTHER_VALUE `lpszBinFilePath` or `lpszPortName` is NULL;
 *         or the printer data cannot be read.
 * \retval LD_ERROR_DRIVER_NULL `hDriver` is NULL, or names a destination the
 *         CUPS server does not know.
 * \retval LD_ERROR_SUCCESS the checks passed, also when the module file
 *         cannot be loaded.
 *
 * \par Reads
 * The printer's options through CUPS and the module file. Writes nothing.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL DoNetworkDiscoveryFaxEx(const char* lpszBinFilePath, const char* lpszPortName,
                                                            DiscoveryPrinterHandle hDriver);

/** @} */

/** \name SNMP settings dialog
 * @{ */

/**
 * \brief Runs the SNMP settings dialog for a host of application type
 * `nAppType`.
 *
 * The dialog opens at the screen point (150, 150) without an owner window.
 * The process's application type is not changed.
 *
 * \param nAppType application type of the host whose settings are shown.
 * \param bSnmpV3 non-zero (low byte): the dialog offers SNMPv1/v2c and
 *        SNMPv3 at once as a third choice.
 * \retval 1 the dialog was closed with OK.
 * \retval 0 it was closed otherwise, or no dialog can be shown in this
 *         process (no display, another thread).
 *
 * \par Dialog
 * The SNMP settings dialog: version, SNMPv3 by ID file or by user name and
 * passwords, and the community name for hosts that keep one.
 * \par Reads
 * The host's SNMP settings, its ID file and the community name
 * (\ref stores_snmp).
 * \par Writes
 * On OK the host's SNMP settings and, where the host keeps one, the
 * community name; with SNMPv3 also the host's own ID file (sealed from the
 * typed credentials, or a copy of the picked one) and its checkpoint copy
 * when there is none yet (\ref stores_snmp). Cancel writes nothing.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL CallSNMPSettingsDlg(int nAppType, int bSnmpV3);

/**
 * \brief Loads a module file and runs the SNMP settings dialog for that host.
 *
 * The application type becomes -1, then the result is
 * CallSNMPSettingsDlg(-1, flag), the flag as for DoNetworkDiscoveryEx.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param lpszLangDir the host's language folder; must not be NULL, not read
 *        further.
 * \retval 1 the dialog was closed with OK.
 * \retval 0 `lpszLangDir` is NULL, the module file is NULL or could not be
 *         loaded, the dialog was closed otherwise, or no dialog can be shown.
 *
 * \par Dialog
 * The SNMP settings dialog at (150, 150), as CallSNMPSettingsDlg.
 * \par Reads, Writes
 * As CallSNMPSettingsDlg for the module host.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL CallSNMPSettingsDlgEx(const char* lpszBinFilePath, const char* lpszLangDir);

/**
 * \brief As CallSNMPSettingsDlgEx, the dialog owned by a host window.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param hWndParent the owner window; the dialog opens at its top-left
 *        corner, at (0, 0) without an owner when NULL or unknown.
 * \param lpszLangDir the host's language folder; must not be NULL, not read
 *        further.
 * \retval 1 the dialog was closed with OK.
 * \retval 0 `lpszLangDir` is NULL, the module file is NULL or could not be
 *         loaded, the dialog was closed otherwise, or no dialog can be shown.
 *
 * \par Dialog
 * The SNMP settings dialog, as CallSNMPSettingsDlg.
 * \par Reads, Writes
 * As CallSNMPSettingsDlg for the module host.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL CallSNMPSettingsDlgEx1(const char* lpszBinFilePath,
                                                           DiscoveryWindowHandle hWndParent, const char* lpszLangDir);

/** @} */

/** \name Driver-host SNMP settings
 * @{ */

/**
 * \brief Checks a printer driver's arguments and printer handle, loads its
 * module file and runs the SNMP settings dialog for that host.
 *
 * The checks run in this order: the null arguments, `hDriver`, the printer
 * data (as for DoNetworkDiscoveryPDEx), the module file. Then the
 * application type becomes -1 and the dialog runs owned by `hWndParent`,
 * offering both SNMP versions at once when the module's check "SNMP" is
 * "v1:v2:v3".
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param hDriver the printer handle.
 * \param hWndParent the owner window; the dialog opens at its top-left
 *        corner, at (0, 0) without an owner when NULL or unknown.
 * \param lpszIniFilePath the host's INI file; must not be NULL, not read
 *        further.
 * \retval LD_ERROR_OTHER_VALUE `lpszBinFilePath` or `lpszIniFilePath` is
 *         NULL; the printer data cannot be read; the module file cannot be
 *         loaded; or no dialog can be shown in this process.
 * \retval LD_ERROR_DRIVER_NULL `hDriver` is NULL, or names a destination the
 *         CUPS server does not know.
 * \retval LD_ERROR_SUCCESS the dialog ran, whichever button closed it.
 *
 * \par Dialog
 * The SNMP settings dialog, as CallSNMPSettingsDlg.
 * \par Reads
 * The printer's options through CUPS, the module file, and then as
 * CallSNMPSettingsDlg for the module host.
 * \par Writes
 * As CallSNMPSettingsDlg for the module host.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL CallSNMPSettingsDlgPDEx1(const char* lpszBinFilePath,
                                                             DiscoveryPrinterHandle hDriver,
                                                             DiscoveryWindowHandle hWndParent,
                                                             const char* lpszIniFilePath);

/**
 * \brief As CallSNMPSettingsDlgPDEx1 without the INI path; the dialog never
 * offers both SNMP versions at once.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param hDriver the printer handle.
 * \param hWndParent the owner window; the dialog opens at its top-left
 *        corner, at (0, 0) without an owner when NULL or unknown.
 * \retval LD_ERROR_OTHER_VALUE `lpszBinFilePath` is NULL; the printer data
 *         cannot be read; the module file cannot be loaded; or no dialog can
 *         be shown in this process.
 * \retval LD_ERROR_DRIVER_NULL `hDriver` is NULL, or names a destination the
 *         CUPS server does not know.
 * \retval LD_ERROR_SUCCESS the dialog ran, whichever button closed it.
 *
 * \par Dialog
 * The SNMP settings dialog, as CallSNMPSettingsDlg.
 * \par Reads, Writes
 * As CallSNMPSettingsDlgPDEx1.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL CallSNMPSettingsDlgFaxEx1(const char* lpszBinFilePath,
                                                              DiscoveryPrinterHandle hDriver,
                                                              DiscoveryWindowHandle hWndParent);

/**
 * \brief As CallSNMPSettingsDlgFaxEx1 with no owner window and no placement
 * point: the dialog places itself.
 *
 * \param lpszBinFilePath the host's module file (binary form).
 * \param hDriver the printer handle.
 * \retval LD_ERROR_OTHER_VALUE `lpszBinFilePath` is NULL; the printer data
 *         cannot be read; the module file cannot be loaded; or no dialog can
 *         be shown in this process.
 * \retval LD_ERROR_DRIVER_NULL `hDriver` is NULL, or names a destination the
 *         CUPS server does not know.
 * \retval LD_ERROR_SUCCESS the dialog ran, whichever button closed it.
 *
 * \par Dialog
 * The SNMP settings dialog, as CallSNMPSettingsDlg.
 * \par Reads, Writes
 * As CallSNMPSettingsDlgPDEx1.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL CallSNMPSettingsDlgFaxEx(const char* lpszBinFilePath,
                                                             DiscoveryPrinterHandle hDriver);

/** @} */

/** \name Printer address (older hosts)
 * @{ */

/**
 * \brief Kept for older hosts: answers an empty address.
 *
 * \param str not read.
 * \param n not read.
 * \return an empty strAddress and nResult 1.
 * \retval 1 in nResult, always.
 */
DISCOVERY_EXPORT PrinterAddressResult DISCOVERY_CALL GetPrinterAddress(const char* str, int n);

/**
 * \brief Loads a module file, then answers as GetPrinterAddress.
 *
 * \param str not read.
 * \param n not read.
 * \param lpszBinFilePath the host's module file (binary form).
 * \return an empty strAddress and nResult as below.
 * \retval 1 in nResult: the module file loaded; the application type is now
 *         -1.
 * \retval 0 in nResult: the module file is NULL or could not be loaded.
 *
 * \par Reads
 * The module file only. Shows no dialog and writes nothing.
 */
DISCOVERY_EXPORT PrinterAddressResult DISCOVERY_CALL GetPrinterAddressEx(const char* str, int n,
                                                                         const char* lpszBinFilePath);

/** @} */

/** \name Controller compatibility
 * @{ */

/**
 * \brief Asks the device at an address over SNMP whether it is a compatible
 * controller.
 *
 * The device is asked with SNMPv1 GETs (community "public", a time-out of 3
 * seconds) for its sysObjectID and controller model. Shows nothing.
 *
 * \param strPortAddress an IPv4 or IPv6 address text.
 * \retval 12 the device is a compatible controller.
 * \retval 11 it is not, or it did not answer (after the time-out).
 * \retval 0 `strPortAddress` is NULL.
 *
 * \par Reads
 * No setting; the model texts of the default language library. Writes
 * nothing.
 */
DISCOVERY_EXPORT int DISCOVERY_CALL IsControllerCompatible(const char* strPortAddress);

/** @} */

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* DISCOVERY_DISCOVERY_H */
