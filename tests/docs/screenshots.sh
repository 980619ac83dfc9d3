#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The screenshots of the user guide (docs/) and the tests that take them.
#
# Checks that every picture docs/*.md shows is in docs/images, that every
# picture in docs/images is shown and has a producing test below, and runs
# those tests (offscreen), each of which must leave its picture fresh in
# <build>/test-artifacts. With DISCOVERY_UPDATE_DOCS=1 the fresh pictures are
# copied into docs/images (only the ones that changed).
# The pictures of the Windows dialogs (*_windows) come from the Windows
# build's test programs (DISCOVERY_WINDOWS_BUILD_DIR, by default
# SOURCE_DIR/build/windows), run under Wine on a private Xvfb; without that
# build they are not regenerated.
#
# usage: screenshots.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
bin=$build/bin
artifacts=$build/test-artifacts
docs=$source/docs
update=${DISCOVERY_UPDATE_DOCS:-0}

# picture | test program | test filter | needs root (the device lab) | a Windows program
producers="
discovery_dialog_opened|discovery_dialog_tests|DiscoveryDialog.OpensWithTheLayoutTextsAndColumns|0
discovery_dialog_selected|discovery_dialog_tests|DiscoveryDialog.ControlsFollowTheStatesOfARun|0
discovery_dialog_selected_windows|discovery_dialog_tests|DiscoveryDialog.ControlsFollowTheStatesOfARun|0|1
discovery_dialog_lab_running|discovery_dialog_lab_test|DiscoveryDialogLab.RunStopSelectAndOkOverRealAgents|1
discovery_settings_closed|discovery_settings_dialog_test|SettingsDialogTest.OpenedListTakesSpaceArrowsAndClosesOnTab|0
discovery_settings_list_open|discovery_settings_dialog_test|SettingsDialogTest.OpenedListTakesSpaceArrowsAndClosesOnTab|0
manual_selection|manual_selection_dialog_test|ManualSelectionDialog.ShowsLanguageTextsAndLeavesAScreenshot|0
snmp_settings_plain|snmp_settings_dialog_test|SnmpSettingsDialogTest.PlainLayoutScreenshot|0
snmp_settings_community_full|snmp_settings_dialog_test|*CommunityLayouts.KeepTheirOrderAndAreSavedAsScreenshots*|0
snmp_settings_community_full_windows|snmp_settings_dialog_test|*CommunityLayouts.KeepTheirOrderAndAreSavedAsScreenshots/Full|0|1
snmp_settings_plain_windows|snmp_settings_dialog_test|SnmpSettingsDialogTest.PlainLayoutScreenshot|0|1
discovery_settings_opened_windows|discovery_settings_dialog_test|SettingsDialogTest.OpensWithTheListClosedAndLeavesAScreenshot|0|1
manual_selection_windows|manual_selection_dialog_test|ManualSelectionDialog.ShowsLanguageTextsAndLeavesAScreenshot|0|1
"
windows_build=${DISCOVERY_WINDOWS_BUILD_DIR:-$source/build/windows}
windows_state=$windows_build/docs-display
# Runs Windows test program $1 with gtest filter $2 under Wine on a private display.
run_windows() {
  "$source/scripts/wine-display.sh" start "$windows_state" || return 1
  "$source/scripts/wine-display.sh" run "$windows_state" "$source/scripts/wine-run.sh" "$windows_state/prefix" \
    "$windows_build/bin/$1.exe" --gtest_filter="$2" --gtest_brief=1
  local status=$?
  "$source/scripts/wine-display.sh" stop "$windows_state"
  return $status
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
producer_of() { grep "^$1|" <<<"$producers"; }

shown=$(grep -oh 'images/[A-Za-z0-9_.-]*\.png' "$docs"/*.md | sed 's|images/||; s|\.png$||' | sort -u)
for name in $shown; do
  [[ -n $(producer_of "$name") ]] || fail "docs show images/$name.png, which no test produces"
  [[ $update == 1 || -f $docs/images/$name.png ]] || fail "docs show images/$name.png, which is missing"
done
for file in "$docs"/images/*.png; do
  [[ -e $file ]] || continue
  name=$(basename "$file" .png)
  grep -qx "$name" <<<"$shown" || fail "docs/images/$name.png is shown nowhere in docs/"
  [[ -n $(producer_of "$name") ]] || fail "docs/images/$name.png has no producing test"
done

stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
sleep 1  # pictures written from now on are newer than the stamp
ran=""
for name in $shown; do
  IFS='|' read -r _ program filter root windows <<<"$(producer_of "$name")"
  [[ -n $program ]] || continue
  if [[ $root == 1 && $(id -u) -ne 0 ]]; then
    echo "note: images/$name.png needs the device lab (root); not regenerated"
    continue
  fi
  # A Windows program counts once the Windows build runs it (CTest lists its
  # cases), not merely because an old build of it lies there.
  if [[ $windows == 1 ]] && ! compgen -G "$windows_build/tests/*/*/${program}*_include.cmake" >/dev/null &&
    ! compgen -G "$windows_build/tests/*/${program}*_include.cmake" >/dev/null; then
    echo "note: images/$name.png needs $program in the Windows build ($windows_build); not regenerated"
    continue
  fi
  if ! grep -qxF "$program|$filter|$windows" <<<"$ran"; then
    ran+="$program|$filter|$windows"$'\n'
    if [[ $windows == 1 ]]; then
      echo "running $program.exe --gtest_filter=$filter under Wine"
      run_windows "$program" "$filter" >"$stamp.log" 2>&1 ||
        { cat "$stamp.log"; fail "$program.exe --gtest_filter=$filter failed"; }
    elif [[ ! -x $bin/$program ]]; then
      fail "$program is not built"
      continue
    else
      echo "running $program --gtest_filter=$filter"
      env QT_QPA_PLATFORM=offscreen MIBS= DISCOVERY_TEST_BIN_DIR="$bin" DISCOVERY_SOURCE_DIR="$source" \
        "$bin/$program" --gtest_filter="$filter" --gtest_brief=1 >"$stamp.log" 2>&1 ||
        { cat "$stamp.log"; fail "$program --gtest_filter=$filter failed"; }
    fi
  fi
  picture=$artifacts/$name.png
  [[ $windows == 1 ]] && picture=$windows_build/test-artifacts/$name.png
  if [[ ! $picture -nt $stamp ]]; then
    fail "$program --gtest_filter=$filter no longer takes $name.png"
  elif [[ $update == 1 ]] && ! cmp -s "$picture" "$docs/images/$name.png"; then
    mkdir -p "$docs/images"
    cp "$picture" "$docs/images/$name.png"
    echo "updated docs/images/$name.png"
  fi
done
rm -f "$stamp.log"
((failures == 0)) || { echo "$failures problem(s)"; exit 1; }
echo "every picture in docs/ is taken by a test"
