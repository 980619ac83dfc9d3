// SPDX-License-Identifier: Apache-2.0
// The SNMPv3 support library. The SNMP settings dialog offers SNMPv3 only
// when this library loads beside it; it provides nothing else.
extern "C" __attribute__((visibility("default"))) int DiscoverySnmpV3SupportVersion() { return 1; }
